// Shows: a window 8 x 32769 is made and cleared, but reading back its bottom row ends the process with SIGSEGV inside the renderer; at 8 x 32768 the bottom row reads back cleared.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    const int height = mode == 'f' ? 32769 : 32768;
    glutInitWindowSize(8, height);
    glutCreateWindow("tall");
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    if (mode == 'f') witness_fault("reading back the bottom row of a window 8 x 32769");
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (mode == 'f') witness_survived();
    return glutGet(GLUT_WINDOW_HEIGHT) == height && pixel[0] == 255 && pixel[1] == 0 ? 0 : 1;
}
