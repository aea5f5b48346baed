/* A menu with no entries opened by a real right-button press, as an attached
 * menu or as the submenu of an entry the pointer moves onto: freeglut sizes a
 * menu only as its entries change, so one that never had an entry opens 0
 * high.  The legal side sizes it at once, adding an entry and removing it
 * again, as the module does for every menu it makes. */
#ifndef TARSEL_EMPTY_MENU_WITNESS_H
#define TARSEL_EMPTY_MENU_WITNESS_H

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "glut_witness.h"

static Display* input;
static int as_submenu;

static void pick(int value) { (void)value; }

static void move_to(int x, int y) {
    XTestFakeMotionEvent(input, -1, x, y, 0);
    XFlush(input);
}

static void click(unsigned button, int x, int y) {
    move_to(x, y);
    XTestFakeButtonEvent(input, button, True, 0);
    XTestFakeButtonEvent(input, button, False, 0);
    XFlush(input);
}

/* A right click at (100, 100) opens the menu there and leaves it open; for
 * the submenu the pointer then moves onto its entry, the second.  No button
 * is held as the process ends: a button left pressed on the server would
 * keep later programs' presses from opening menus.  A click outside closes
 * what opened. */
static void step(int value) {
    switch (value) {
        case 0:
            XTestFakeButtonEvent(input, 3, False, 0);
            XTestFakeButtonEvent(input, 1, False, 0);
            if (!as_submenu) witness_fault("an empty attached menu opened");
            click(3, 100, 100);
            glutTimerFunc(300, step, 1);
            break;
        case 1:
            if (as_submenu) {
                witness_fault("an empty submenu reached from its entry");
                for (int i = 1; i <= 10; ++i) move_to(100 + i, 100 + 45 * i / 10);
            }
            glutTimerFunc(500, step, 2);
            break;
        case 2:
            click(1, 250, 250);
            glutTimerFunc(300, witness_leave, 0);
            break;
    }
}

static int empty_menu(int sized) {
    const int menu = glutCreateMenu(pick);
    if (sized) {
        glutAddMenuEntry("", 0);
        glutRemoveMenuItem(1);
    }
    return menu;
}

static int run_empty_menu(int argc, char** argv, int submenu) {
    const int sized = witness_mode(argc, argv) == 'l';
    as_submenu = submenu;
    witness_glut_init(argv[0]);
    input = XOpenDisplay(NULL);
    /* Menus open where they should only in a window at the screen's origin. */
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(300, 300);
    glutCreateWindow("witness");
    glutDisplayFunc(witness_display);
    if (as_submenu) {
        const int empty = empty_menu(sized);
        glutCreateMenu(pick);
        glutAddMenuEntry("one", 1);
        glutAddSubMenu("sub", empty);
        glutAddMenuEntry("three", 3);
    } else {
        empty_menu(sized);
    }
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    glutTimerFunc(500, step, 0);
    glutMainLoop();
    if (!sized) witness_survived();
    return 0;
}

#endif
