// Shows: glutMainLoop with no window made prints "glutMainLoop called with no windows created" and ends the process with status 1; with one window, a timer that leaves the loop makes glutMainLoop return.
#include <GL/freeglut.h>

#include "witness.h"

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void leave(int value) {
    (void)value;
    glutLeaveMainLoop();
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    if (mode == 'f') {
        witness_fault("glutMainLoop with no window");
        glutMainLoop();
        witness_survived();
    }
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    glutTimerFunc(10, leave, 0);
    glutMainLoop();
    return 0;
}
