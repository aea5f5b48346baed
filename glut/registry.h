// What the module knows of GLUT's windows, menus and loop, for the checks of
// preconditions.h.  freeglut cannot be asked these: it still finds a window
// it has only queued for destruction, keeps no record of menu cycles,
// answers no question about its own loop (menu_probe.h asks it whether a
// menu is open), and can be asked whether it knows a window only by
// selecting it, which warns through the program's own warning handler when
// it does not.  Only the methods that make and destroy windows and menus, the
// loop, freeglut's close callback of the module's windows and the menu
// callbacks change it.
#ifndef TARSEL_GLUT_REGISTRY_H
#define TARSEL_GLUT_REGISTRY_H

#include <algorithm>
#include <map>
#include <vector>

namespace tarsel_glut {

struct Registry {
    // Windows made by _createWindow and createWindow (5 arguments) and not
    // destroyed or closed since: the parent (0 for a top-level window) and
    // the X window, through which X tells the size without the window being
    // selected.
    struct MadeWindow {
        int parent;
        unsigned long x_window;
    };
    std::map<int, MadeWindow> windows;
    // Windows the module destroyed, with their subwindows, which freeglut
    // still finds until its loop closes them, all together: the first close
    // of one of the module's windows empties it.  True for a window the
    // module made, which has its close callback.
    std::map<int, bool> destroyed_windows;
    // The window of each of the module's menus, and the highest window
    // number the module has seen, which the next menu's window follows.
    std::map<int, int> menu_windows;
    int highest_window = 0;
    // Menus made by _createMenu and not destroyed since, with the submenu of
    // each entry in order (0 for a plain entry).
    std::map<int, std::vector<int>> menus;
    bool loop_running = false;
    // GLUT's current menu as the program left it: what freeglut makes current
    // again after a pick.
    int program_menu = 0;
    // From the moment a menu closes with a status callback registered until
    // freeglut is done with it: the menu that closes, whose entries and
    // submenus freeglut still reads for the pick.  From then, or from the
    // pick's callback with no status callback, the menu freeglut makes
    // current again afterwards.  Destroying either, or removing an entry of
    // the first, would leave freeglut reading freed memory, so that waits in
    // `deferred` until freeglut is done.
    int closing_menu = 0;
    int restored_menu = 0;
    struct MenuChange {
        int menu;
        int entry;  // 0: destroy the menu
    };
    std::vector<MenuChange> deferred;
    // freeglut makes the context all menus share with the first menu.
    bool menu_context_made = false;
};

inline Registry registry;

inline void window_made(int window, int parent, unsigned long x_window) {
    if (window == 0) return;
    registry.windows[window] = {parent, x_window};
    registry.destroyed_windows.erase(window);
    registry.highest_window = std::max(registry.highest_window, window);
}

// freeglut destroys a window's subwindows with it.
inline void window_destroyed(int window) {
    registry.destroyed_windows[window] = registry.windows.erase(window) != 0;
    std::vector<int> children;
    for (const auto& [child, made] : registry.windows) {
        if (made.parent == window) children.push_back(child);
    }
    for (int child : children) window_destroyed(child);
}

inline bool is_made_window(int window) { return registry.windows.count(window) != 0; }

inline void menu_made(int menu) {
    if (menu == 0) return;
    registry.menus[menu];
    registry.menu_context_made = true;
}

// freeglut removes the entries that led to a destroyed menu, and closes its
// window with it.
inline void menu_destroyed(int menu) {
    registry.menus.erase(menu);
    registry.menu_windows.erase(menu);
    for (auto& [owner, entries] : registry.menus)
        entries.erase(std::remove(entries.begin(), entries.end(), menu), entries.end());
}

inline void entry_added(int menu, int submenu) {
    auto found = registry.menus.find(menu);
    if (found != registry.menus.end()) found->second.push_back(submenu);
}

// Entry numbers count from 1; freeglut ignores any other.
inline void entry_changed(int menu, int entry, int submenu) {
    auto found = registry.menus.find(menu);
    if (found == registry.menus.end()) return;
    std::vector<int>& entries = found->second;
    if (entry >= 1 && entry <= static_cast<int>(entries.size())) entries[entry - 1] = submenu;
}

inline void entry_removed(int menu, int entry) {
    auto found = registry.menus.find(menu);
    if (found == registry.menus.end()) return;
    std::vector<int>& entries = found->second;
    if (entry >= 1 && entry <= static_cast<int>(entries.size()))
        entries.erase(entries.begin() + (entry - 1));
}

// True when `inner` is `outer` or is reached through its submenus.
inline bool holds_menu(int outer, int inner) {
    if (outer == inner) return true;
    auto found = registry.menus.find(outer);
    if (found == registry.menus.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [inner](int submenu) { return submenu != 0 && holds_menu(submenu, inner); });
}

// A loop that returns has de-initialised freeglut: every window, menu and
// timer is gone.
inline void glut_ended() { registry = Registry{}; }

}  // namespace tarsel_glut

#endif
