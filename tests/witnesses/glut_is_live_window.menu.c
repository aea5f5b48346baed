// Shows: a menu's own window (numbered after the newest window) destroyed under its menu is freed a second time with the menu as the loop returns, which ends the process with SIGSEGV; left to its menu, the loop returns.
#include "glut_witness.h"

static void picked(int value) { (void)value; }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    const int window = glutCreateWindow("the menu's parent");
    glutDisplayFunc(witness_display);
    glutCreateMenu(picked);
    glutAddMenuEntry("entry", 1);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    if (mode == 'f') {
        witness_fault("destroying the menu's own window");
        glutDestroyWindow(window + 1);
    }
    glutTimerFunc(50, witness_leave, 0);
    glutMainLoop();
    if (mode == 'f') witness_survived();
    return 0;
}
