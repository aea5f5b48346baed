// Whether freeglut has a pop-up menu open.  Its public API cannot say, and
// the one public way to hear of it, a menu status callback, makes freeglut
// change its current menu as each menu opens and closes.  freeglut's own
// lookup of the open menu, which libglut exports, reads the flags it sets and
// clears together with its count of open menus, the count its menu functions
// end the process on.
#ifndef TARSEL_GLUT_MENU_PROBE_H
#define TARSEL_GLUT_MENU_PROBE_H

struct SFG_Menu;
extern "C" SFG_Menu* fgGetActiveMenu(void);

namespace tarsel_glut {

inline bool menu_in_use() { return fgGetActiveMenu() != nullptr; }

}  // namespace tarsel_glut

#endif
