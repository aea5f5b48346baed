// Which window numbers freeglut can be handed to destroy or to make a
// subwindow in.  A number freeglut does not know is harmless there: it
// ignores it.  What would free memory twice or crash is a window it has
// queued for destruction and a menu's own window.  freeglut cannot be asked
// either, nor whether it knows a number without a warning through the
// program's handler, so these rest on what the module made and destroyed.
#ifndef TARSEL_GLUT_LIVE_WINDOWS_H
#define TARSEL_GLUT_LIVE_WINDOWS_H

#include <GL/freeglut.h>

#include <algorithm>

#include "registry.h"

namespace tarsel_glut {

// freeglut numbers a menu's own window among the windows, next after the
// newest one; a window the host made and left current counts as seen.
inline void menu_window_made() {
    registry.highest_window = std::max(registry.highest_window, glutGetWindow()) + 1;
    registry.menu_windows[glutGetMenu()] = registry.highest_window;
}

// freeglut's close callback of a window the module made, whoever destroyed
// it: freeglut closes every window queued for destruction in one pass, so
// none of them is found any more.
inline void window_closed(int window) {
    registry.windows.erase(window);
    registry.destroyed_windows.clear();
}

enum class Forbidden { no, queued, menu };

inline Forbidden forbidden_window(int window) {
    if (registry.destroyed_windows.count(window)) return Forbidden::queued;
    const bool menus = std::any_of(registry.menu_windows.begin(), registry.menu_windows.end(),
                                   [window](const auto& made) { return made.second == window; });
    return menus ? Forbidden::menu : Forbidden::no;
}

}  // namespace tarsel_glut

#endif
