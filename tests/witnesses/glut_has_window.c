// Shows: glutMainLoop with no window made prints "glutMainLoop called with no windows created" and ends the process with status 1; with one window, a timer that leaves the loop makes glutMainLoop return.
#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    if (mode == 'f') {
        witness_fault("glutMainLoop with no window");
        glutMainLoop();
        witness_survived();
    }
    glutCreateWindow("witness");
    glutDisplayFunc(witness_display);
    glutTimerFunc(10, witness_leave, 0);
    glutMainLoop();
    return 0;
}
