// The windows the module made and destroyed, and which window numbers
// freeglut can be handed to destroy or to make a subwindow in.  A number
// freeglut does not know is harmless there: it ignores it.  What would free
// memory twice or crash is a window it has queued for destruction and a
// menu's own window.  freeglut cannot be asked either: it still finds a
// window it has only queued for destruction, and tells whether it knows a
// number only by selecting it, which warns through the program's own
// handler when it does not.  So these rest on what the module made and
// destroyed, changed only by the methods that make and destroy windows and
// menus and by freeglut's close callback of the module's windows.
#ifndef TARSEL_GLUT_LIVE_WINDOWS_H
#define TARSEL_GLUT_LIVE_WINDOWS_H

#include <optional>

namespace tarsel_glut {

// The window just made, current with its context, inside `parent` (0 for a
// top-level window); it gets the module's close callback.
void window_made(int window, int parent);

// freeglut destroys a window's subwindows with it.
void window_destroyed(int window);

// Whether a window the module made is open and not destroyed.
bool any_made_window_open();

// Whether `inner` is a subwindow of `outer` at any depth, by the parents the
// module knows.
bool lies_inside(int inner, int outer);

// The X window of a window the module made, through which X tells its size
// without the window being selected; none for any other window.
std::optional<unsigned long> x_window_of(int window);

// freeglut numbers the current menu's own window among the windows, next
// after the newest one; a window the host made and left current counts as
// seen.  freeglut closes a menu's window with the menu.
void menu_window_made();
void menu_window_destroyed(int menu);

enum class Forbidden { no, queued, menu };

// Why freeglut must not be handed `window` to destroy or to hold a subwindow.
Forbidden why_forbidden(int window);

// After a loop that returned, which de-initialised freeglut: every window is gone.
void forget_windows();

}  // namespace tarsel_glut

#endif
