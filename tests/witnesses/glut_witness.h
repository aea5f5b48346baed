/* What the GLUT witnesses share: freeglut initialised as a program with no
 * options of its own, its loop returning when left, and the callbacks every
 * window needs. */
#ifndef TARSEL_GLUT_WITNESS_H
#define TARSEL_GLUT_WITNESS_H

#include <GL/freeglut.h>

#include "witness.h"

static inline void witness_glut_init(char* program) {
    int one = 1;
    char* args[] = {program, NULL};
    glutInit(&one, args);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

/* freeglut's loop ends the process at a window without a display callback. */
static inline void witness_display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static inline void witness_leave(int value) {
    (void)value;
    glutLeaveMainLoop();
}

#endif
