// What the other files need of the menus (menus.cpp).
#ifndef TARSEL_GLUT_MENUS_H
#define TARSEL_GLUT_MENUS_H

namespace tarsel_glut {

// freeglut's menu status callback while there is a menu-status receiver: it
// notes a closing menu and hands the event to the receiver.
void watch_menu_status(int status, int x, int y);

// After a loop that returned, which de-initialised freeglut: every menu is gone.
void forget_menus();

}  // namespace tarsel_glut

#endif
