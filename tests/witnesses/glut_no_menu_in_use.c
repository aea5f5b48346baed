// Shows: glutAddMenuEntry while a menu opened by a real right-button press is open prints "Menu manipulation not allowed while menus in use." and ends the process with status 1; once a click outside has closed the menu, the same call adds the entry.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "witness.h"

static Display* input;
static int mode;

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void pick(int value) { (void)value; }

static void click(unsigned button, int x, int y) {
    XTestFakeMotionEvent(input, -1, x, y, 0);
    XTestFakeButtonEvent(input, button, True, 0);
    XTestFakeButtonEvent(input, button, False, 0);
    XFlush(input);
}

// The menu opens at the press and stays open after the release there.
static void step(int value) {
    switch (value) {
        case 0:
            click(3, 100, 100);
            glutTimerFunc(500, step, 1);
            break;
        case 1:
            if (mode == 'f') {
                witness_fault("glutAddMenuEntry while the menu is open");
                glutAddMenuEntry("late", 2);
                witness_survived();
            }
            click(1, 250, 250);
            glutTimerFunc(500, step, 2);
            break;
        case 2:
            glutAddMenuEntry("late", 2);
            exit(glutGet(GLUT_MENU_NUM_ITEMS) == 2 ? 0 : 1);
    }
}

int main(int argc, char** argv) {
    mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    input = XOpenDisplay(NULL);
    if (!input) return 1;
    // A run that ended with a button held leaves it held, and then no press
    // of it reaches a window.
    XTestFakeButtonEvent(input, 3, False, 0);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(300, 300);
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    glutCreateMenu(pick);
    glutAddMenuEntry("one", 1);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    glutTimerFunc(500, step, 0);
    glutMainLoop();
    return 1;
}
