// Shows: a menu that is its own submenu, opened by a real right-button press, recurses through itself inside freeglut until the stack overflows (SIGSEGV); with another menu as the submenu it opens, the submenu opens beside the entry as the pointer moves onto it, and the process goes on.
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

static void move(int x, int y) {
    XTestFakeMotionEvent(input, -1, x, y, 0);
    XFlush(input);
}

// Entries are 27 pixels high: the pointer moves down from the press onto
// the second entry, a pixel a step, as a hand moves it.
static void step(int value) {
    if (value == 0) {
        if (mode == 'f') witness_fault("the menu that is its own submenu opens under the pointer");
        move(100, 100);
        XTestFakeButtonEvent(input, 3, True, 0);
        XFlush(input);
    } else if (value <= 50) {
        move(100 + value / 5, 100 + value);
    } else if (value == 51) {
        if (mode == 'f') witness_survived();
        XTestFakeButtonEvent(input, 3, False, 0);
        move(250, 250);
        XTestFakeButtonEvent(input, 1, True, 0);
        XTestFakeButtonEvent(input, 1, False, 0);
        XFlush(input);
    } else {
        exit(0);
    }
    glutTimerFunc(value == 0 ? 500 : 20, step, value + 1);
}

int main(int argc, char** argv) {
    mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    input = XOpenDisplay(NULL);
    if (!input) return 1;
    // A run that ended with the button held leaves it held, and then no
    // press of it reaches a window.
    XTestFakeButtonEvent(input, 3, False, 0);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(300, 300);
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    const int other = glutCreateMenu(pick);
    glutAddMenuEntry("x", 2);
    const int menu = glutCreateMenu(pick);
    glutAddMenuEntry("one", 1);
    glutAddSubMenu("sub", mode == 'f' ? menu : other);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    glutTimerFunc(500, step, 0);
    glutMainLoop();
    return 1;
}
