// Shows: a window destroyed twice before the loop has closed it is freed twice as the loop closes it, which ends the process with SIGSEGV; destroyed once, the loop closes it and returns.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    glutCreateWindow("kept");
    glutDisplayFunc(witness_display);
    const int gone = glutCreateWindow("gone");
    glutDisplayFunc(witness_display);
    glutDestroyWindow(gone);
    if (mode == 'f') glutDestroyWindow(gone);
    glutTimerFunc(50, witness_leave, 0);
    if (mode == 'f') witness_fault("the loop closes a window destroyed twice");
    glutMainLoop();
    if (mode == 'f') witness_survived();
    return 0;
}
