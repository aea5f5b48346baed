// Shows: glutSwapBuffers with no current window prints that it was "called with no current window defined" and ends the process with status 1; with a window current it swaps.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    if (mode == 'f') {
        witness_fault("glutSwapBuffers with no current window");
        glutSwapBuffers();
        witness_survived();
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    const int window = glutCreateWindow("current");
    glutDisplayFunc(witness_display);
    glutSwapBuffers();
    glFinish();
    return glutGetWindow() == window ? 0 : 1;
}
