// The states in which freeglut would end, crash or hang the process instead
// of reporting an error.  Each kind has one row in preconditions.def and one
// check here; a check that fails raises the row's error kind with the GLUT
// function's name and what is wrong, and its caller skips the call and still
// answers in its usual form.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut_std.h>

#include <cstdio>

#include "module.h"
#include "registry.h"

namespace tarsel_glut {

enum class Precondition {
#define GLUT_PRECONDITION(check, kind, methods, when, why) check,
#include "preconditions.def"
#undef GLUT_PRECONDITION
};

inline constexpr const char* precondition_kinds[] = {
#define GLUT_PRECONDITION(check, kind, methods, when, why) kind,
#include "preconditions.def"
#undef GLUT_PRECONDITION
};

[[gnu::cold, gnu::noinline]] inline void refuse(tsl_threadenv_t* threadenv,
                                                Precondition precondition, const char* function,
                                                const char* what) {
    const char* kind = precondition_kinds[static_cast<int>(precondition)];
    tarsel_runtime_error(threadenv, tsl_threadenv_getsym(threadenv, kind), function, what);
}

// A refusal whose text names a window or menu number.  The text lives on the
// stack: a raise that unwinds skips destructors.
[[gnu::cold, gnu::noinline]] inline void refuse_numbered(tsl_threadenv_t* threadenv,
                                                         Precondition precondition,
                                                         const char* function, const char* format,
                                                         int number) {
    char what[64];
    std::snprintf(what, sizeof what, format, number);
    refuse(threadenv, precondition, function, what);
}

inline bool has_current_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0) return true;
    refuse(threadenv, Precondition::has_current_window, function, "no current window");
    return false;
}

// Subwindows live inside top-level windows, so any window the module holds
// means a top-level one; a current window may also be one made outside it.
inline bool has_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0 || !registry.windows.empty()) return true;
    refuse(threadenv, Precondition::has_window, function, "no window");
    return false;
}

inline bool loop_not_running(tsl_threadenv_t* threadenv, const char* function) {
    if (!registry.loop_running) return true;
    refuse(threadenv, Precondition::loop_not_running, function, "the main loop is already running");
    return false;
}

inline bool no_menu_in_use(tsl_threadenv_t* threadenv, const char* function) {
    if (registry.open_menus == 0) return true;
    refuse(threadenv, Precondition::no_menu_in_use, function, "a menu is in use");
    return false;
}

inline bool is_live_window(tsl_threadenv_t* threadenv, const char* function, int window) {
    if (is_made_window(window)) return true;
    refuse_numbered(threadenv, Precondition::is_live_window, function, "window %d does not exist",
                    window);
    return false;
}

// Adding `submenu` to the current menu must not make a menu its own submenu.
inline bool no_submenu_cycle(tsl_threadenv_t* threadenv, const char* function, int submenu) {
    const int current = glutGetMenu();
    if (current == 0 || !holds_menu(submenu, current)) return true;
    refuse_numbered(threadenv, Precondition::no_submenu_cycle, function,
                    "menu %d would contain itself", current);
    return false;
}

}  // namespace tarsel_glut

#endif
