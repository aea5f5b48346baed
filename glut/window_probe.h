// Whether freeglut knows a window number.  freeglut has no such query, but
// glutSetWindow only warns of a number it does not know; a warning handler
// of the module's own catches that warning while it asks.
#ifndef TARSEL_GLUT_WINDOW_PROBE_H
#define TARSEL_GLUT_WINDOW_PROBE_H

#include <GL/freeglut.h>

#include <cstdarg>

#include "registry.h"

namespace tarsel_glut {

enum class Known { yes, no, unanswered };

inline bool probe_warned = false;
inline void note_probe_warning(const char*, va_list) { probe_warned = true; }

// Selecting a window is undone by selecting the current one again; with no
// window current it cannot be undone, so then freeglut is not asked.
inline Known freeglut_window(int window) {
    const int current = glutGetWindow();
    if (window == current && window != 0) return Known::yes;
    if (current == 0) return Known::unanswered;
    probe_warned = false;
    glutInitWarningFunc(note_probe_warning);
    glutSetWindow(window);
    glutInitWarningFunc(nullptr);
    if (probe_warned) return Known::no;
    glutSetWindow(current);
    return Known::yes;
}

// freeglut numbers a menu's own window among the windows: a new menu's
// window is the newest one, past any the host made since the module last
// saw a number.
inline void menu_window_made() {
    int newest = registry.highest_window + 1;
    while (freeglut_window(newest + 1) == Known::yes) ++newest;
    registry.menu_windows.insert(newest);
    registry.highest_window = newest;
}

// A window freeglut still finds may be one the module has destroyed, which
// freeglut closes only in its loop, or a menu's window; one the host made is
// as live as the module's own.  Unasked, only the module's own count.
inline bool window_is_live(int window) {
    if (registry.destroyed_windows.count(window) || registry.menu_windows.count(window))
        return false;
    switch (freeglut_window(window)) {
        case Known::yes:
            return true;
        case Known::no:
            return false;
        case Known::unanswered:
            break;
    }
    return is_made_window(window);
}

}  // namespace tarsel_glut

#endif
