// Shows: the first swap of a window 32705 x 32705 (each side rounded up to 64 makes 2^30 pixels of 4 bytes) ends the process in xcb's assertion (SIGABRT); at 32704 x 32704 the window is made and swapped, though the renderer draws nothing into it.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    const int side = mode == 'f' ? 32705 : 32704;
    glutInitWindowSize(side, side);
    glutCreateWindow("large");
    glClear(GL_COLOR_BUFFER_BIT);
    if (mode == 'f') witness_fault("swapping a window 32705 x 32705");
    glutSwapBuffers();
    glFinish();
    if (mode == 'f') witness_survived();
    return glutGet(GLUT_WINDOW_WIDTH) == side && glutGet(GLUT_WINDOW_HEIGHT) == side ? 0 : 1;
}
