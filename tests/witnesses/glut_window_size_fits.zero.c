// Shows: a subwindow 0 wide (as one 65536 wide reaches X, in 16 bits) makes X answer BadValue, and Xlib's handler ends the process with status 1; 1 wide, it is made.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    const int parent = glutCreateWindow("parent");
    glutDisplayFunc(witness_display);
    if (mode == 'f') witness_fault("a subwindow 0 wide");
    const int child = glutCreateSubWindow(parent, 0, 0, mode == 'f' ? 0 : 1, 10);
    glutDisplayFunc(witness_display);
    glFinish();
    if (mode == 'f') witness_survived();
    return child != 0 && glutGet(GLUT_WINDOW_WIDTH) == 1 ? 0 : 1;
}
