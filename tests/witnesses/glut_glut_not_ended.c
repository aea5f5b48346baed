// Shows: glutInit again after a main loop returned, each time with a window and a loop that returns, dies in its third cycle in each of 5 runs measured: X answers a request it cannot have been sent (BadRequest or BadLength here, BadIDChoice elsewhere) and Xlib ends the process with status 1; the first initialisation's window is drawn and its loop returns.
#include <GL/freeglut.h>

#include "witness.h"

static const int cycles = 10;

static void display(void) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

static void leave(int value) {
    (void)value;
    glutLeaveMainLoop();
}

// One initialisation: a window, drawn, read back, and a loop that returns.
static int session(char* program) {
    int one = 1;
    char* args[] = {program, NULL};
    glutInit(&one, args);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    display();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glutTimerFunc(30, leave, 0);
    glutMainLoop();
    return pixel[0] == 64 && pixel[1] == 128 && pixel[2] == 191;
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    const int drawn = session(argv[0]);
    if (mode == 'l') return drawn && glutGet(GLUT_INIT_STATE) == 0 ? 0 : 1;
    witness_fault("glutInit again after the main loop returned, up to 10 cycles");
    for (int cycle = 2; cycle <= cycles; ++cycle) session(argv[0]);
    witness_survived();
}
