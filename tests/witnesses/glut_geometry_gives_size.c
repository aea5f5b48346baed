// Shows: glutInit with -geometry abc, which XParseGeometry reads as giving no width and no height, still makes the size freeglut's two unset locals: with zeros left on the stack, glutCreateWindow asks X for a 0 x 0 window and X's BadValue ends the process with status 1; -geometry 64x48 makes a 64 x 48 window.
#include <GL/freeglut.h>

#include "witness.h"

// Leaves zeros where glutInit's frame will be, so that what it reads unset
// is the same on every run.
static __attribute__((noinline)) void zero_the_stack(void) {
    volatile char below[65536];
    memset((char*)below, 0, sizeof below);
}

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
    char geometry_option[] = "-geometry";
    char unparsed[] = "abc";
    char sized[] = "64x48";
    char* args[] = {argv[0], geometry_option, mode == 'f' ? unparsed : sized, NULL};
    int count = 3;
    zero_the_stack();
    glutInit(&count, args);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    if (mode == 'f') witness_fault("glutCreateWindow after -geometry abc");
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    glutTimerFunc(100, leave, 0);
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    glutMainLoop();
    if (mode == 'f') witness_survived();
    return width == 64 && height == 48 ? 0 : 1;
}
