// Shows: glutSolidSphere with -5 slices prints "Failed to allocate memory in fghGenerateSphere" and ends the process with status 1; with 256 slices and 256 stacks (65282 vertices) it draws.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    glutInitWindowSize(64, 64);
    glutCreateWindow("sphere");
    glutDisplayFunc(witness_display);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    if (mode == 'f') witness_fault("a sphere of -5 slices");
    glutSolidSphere(0.8, mode == 'f' ? -5 : 256, mode == 'f' ? 4 : 256);
    if (mode == 'f') witness_survived();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] == 255 ? 0 : 1;
}
