#include "live_windows.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <map>
#include <vector>

#include "x11.h"

namespace tarsel_glut {

namespace {

struct MadeWindow {
    int parent;
    unsigned long x_window;
};

// Windows made by _createWindow and createWindow (5 arguments) and not
// destroyed or closed since.
std::map<int, MadeWindow> made_windows;

// Windows the module destroyed, with their subwindows, which freeglut still
// finds until its loop closes them, all together: the first close of one of
// the module's windows empties it.  True for a window the module made, which
// has its close callback.
std::map<int, bool> destroyed_windows;

// The window of each of the module's menus, and the highest window number
// the module has seen, which the next menu's window follows.
std::map<int, int> menu_windows;
int highest_window = 0;

// freeglut calls it with the window and its context made current as it frees
// them, and then makes current again only a window that was current before:
// the context is released, or GL calls would reach the freed drawable.
// freeglut closes every window queued for destruction in one pass, so none
// of them is found any more.
void made_window_closed() {
    made_windows.erase(glutGetWindow());
    destroyed_windows.clear();
    release_gl_context();
}

// freeglut frees its windows as the process exits, calling their close
// callbacks; a host that unloads the module first takes them away with it.
// Destroyed before the records, which are defined before it; freeglut ends
// the process on any window call once it is no longer initialised.
struct CloseCallbacksWithdrawn {
    CloseCallbacksWithdrawn() = default;
    CloseCallbacksWithdrawn(const CloseCallbacksWithdrawn&) = delete;
    CloseCallbacksWithdrawn& operator=(const CloseCallbacksWithdrawn&) = delete;
    ~CloseCallbacksWithdrawn() {
        if (glutGet(GLUT_INIT_STATE) == 0) return;
        const int current = glutGetWindow();
        const auto withdraw = [](int window) {
            glutSetWindow(window);
            glutCloseFunc(nullptr);
        };
        for (const auto& [window, made] : made_windows) withdraw(window);
        for (const auto& [window, made] : destroyed_windows) {
            if (made) withdraw(window);
        }
        if (current != 0) glutSetWindow(current);
    }
} close_callbacks_withdrawn;

}  // namespace

void window_made(int window, int parent) {
    const unsigned long x_window = current_x_window();
    if (window != 0) {
        made_windows[window] = {parent, x_window};
        destroyed_windows.erase(window);
        highest_window = std::max(highest_window, window);
    }
    glutCloseFunc(made_window_closed);
}

void window_destroyed(int window) {
    destroyed_windows[window] = made_windows.erase(window) != 0;
    std::vector<int> children;
    for (const auto& [child, made] : made_windows) {
        if (made.parent == window) children.push_back(child);
    }
    for (int child : children) window_destroyed(child);
}

bool any_made_window_open() { return !made_windows.empty(); }

bool lies_inside(int inner, int outer) {
    for (auto at = made_windows.find(inner); at != made_windows.end() && at->second.parent != 0;
         at = made_windows.find(at->second.parent)) {
        if (at->second.parent == outer) return true;
    }
    return false;
}

std::optional<unsigned long> x_window_of(int window) {
    const auto made = made_windows.find(window);
    if (made == made_windows.end()) return std::nullopt;
    return made->second.x_window;
}

void menu_window_made() {
    highest_window = std::max(highest_window, glutGetWindow()) + 1;
    menu_windows[glutGetMenu()] = highest_window;
}

void menu_window_destroyed(int menu) { menu_windows.erase(menu); }

Forbidden why_forbidden(int window) {
    if (destroyed_windows.count(window)) return Forbidden::queued;
    const bool menus = std::any_of(menu_windows.begin(), menu_windows.end(),
                                   [window](const auto& made) { return made.second == window; });
    return menus ? Forbidden::menu : Forbidden::no;
}

void forget_windows() {
    made_windows.clear();
    destroyed_windows.clear();
    menu_windows.clear();
    highest_window = 0;
}

}  // namespace tarsel_glut
