// Shows: a display callback that calls glutMainLoop, run again by each nested loop, recurses until the stack overflows: still recursing after 10 s, it dies of SIGSEGV at about 12 s; the loop entered once from main runs the display callback and returns when a timer leaves it.
#include <GL/freeglut.h>

#include "witness.h"

static int nested = 0;
static int displays = 0;

static void display(void) {
    ++displays;
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    if (!nested) return;
    glutPostRedisplay();
    glutMainLoop();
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
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    nested = mode == 'f';
    if (nested) witness_fault("glutMainLoop from the display callback of a running loop");
    glutTimerFunc(200, leave, 0);
    glutMainLoop();
    if (mode == 'f') witness_survived();
    return displays > 0 ? 0 : 1;
}
