// The states in which freeglut or X would end, crash or hang the process
// instead of reporting an error.  Each kind has one row in preconditions.def and one
// check here; a check that fails raises the row's error kind with the GLUT
// function's name and what is wrong, and its caller skips the call and still
// answers in its usual form.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "module.h"
#include "registry.h"
#include "window_probe.h"

struct _XDisplay;  // Xlib's connection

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
    tsl::raise_error(threadenv, precondition_kinds[static_cast<int>(precondition)], function, what);
}

// A refusal whose text is formatted, as of a window or menu number or a count.
template <class... Values>
[[gnu::cold]] inline void refuse_formatted(tsl_threadenv_t* threadenv, Precondition check,
                                           const char* function, const char* format,
                                           Values... values) {
    tsl::raise_formatted(threadenv, precondition_kinds[static_cast<int>(check)], function, format,
                         values...);
}

// ---- GLUT itself ------------------------------------------------------------

// The thread pointer of the operating-system thread whose package initialiser
// ran last, 0 before any has run: the thread every method must come from.
inline uintptr_t glut_owner = 0;

// glut_owner while freeglut is initialised, and 0 otherwise, which no
// thread's pointer is: one compare tells both.  Only that thread writes it.
inline uintptr_t glut_thread = 0;

// Set for good once freeglut has been de-initialised: it cannot be
// initialised again in the same process.
inline bool glut_has_ended = false;

inline uintptr_t this_thread() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

inline bool glut_usable() { return this_thread() == glut_thread; }

// For methods whose freeglut functions need no glutInit.
inline bool on_owner_thread() { return glut_owner == 0 || this_thread() == glut_owner; }

// freeglut is de-initialised, as after a main loop that returned: its
// windows, menus and timers are gone, every method that needs glutInit
// refuses from now on, and no package initialiser starts it again.
inline void end_glut() {
    glut_ended();
    glut_thread = 0;
    glut_has_ended = true;
}

inline constexpr char other_thread[] = "GLUT was initialised on another thread";
inline constexpr char uninitialised[] = "GLUT is not initialised";

// What a refused method answers in place of its usual result.
enum class Answer { receiver, nil, integer, real, window, menu };

[[gnu::cold, gnu::noinline]] inline tsl_object_t* refuse_unusable(tsl_threadenv_t* threadenv,
                                                                  tsl_object_t* self,
                                                                  const char* function,
                                                                  Answer answer) {
    if (on_owner_thread()) {
        refuse(threadenv, Precondition::glut_initialised, function, uninitialised);
    } else {
        refuse(threadenv, Precondition::on_glut_thread, function, other_thread);
    }
    switch (answer) {
        case Answer::receiver:
            return self;
        case Answer::nil:
            break;
        case Answer::integer:
            return push_integer(threadenv, 0);
        case Answer::real:
            return tsl::push_value(threadenv, float_class, tsl::float_bits_payload(0.0f));
        case Answer::window:
            return push_handle(threadenv, hwindow_class, 0);
        case Answer::menu:
            return push_handle(threadenv, hmenu_class, 0);
    }
    return tsl::nil();
}

// For a method that reaches freeglut uninitialised only on some paths; its
// caller is on the owner's thread already.
inline bool glut_initialised(tsl_threadenv_t* threadenv, const char* function) {
    if (glut_thread != 0) return true;
    refuse(threadenv, Precondition::glut_initialised, function, uninitialised);
    return false;
}

// A package initialiser on another thread than the one GLUT is initialised
// on changes nothing.
inline bool on_glut_thread(tsl_threadenv_t* threadenv, const char* function) {
    if (glut_thread == 0 || glut_usable()) return true;
    refuse(threadenv, Precondition::on_glut_thread, function, other_thread);
    return false;
}

inline bool glut_not_ended(tsl_threadenv_t* threadenv, const char* function) {
    if (!glut_has_ended) return true;
    refuse(threadenv, Precondition::glut_not_ended, function,
           "GLUT's main loop has returned, and freeglut cannot start again in this process");
    return false;
}

// What glutInit reads of the VM's command line: the last -display and the
// last -geometry, null where there is none.
struct GlutOptions {
    const char* display = nullptr;
    const char* geometry = nullptr;
};

// freeglut ends the process at -display or -geometry without a value.
bool command_line_complete(tsl_threadenv_t* threadenv, const char* function, int argc, char** argv,
                           GlutOptions& options);

// Opens the display that glutInit will open: the one named, else DISPLAY's.
// The connection is held until GLUT has its own, so that a server that resets
// when its last client leaves does not reset in between.  Null once refused.
_XDisplay* display_opens(tsl_threadenv_t* threadenv, const char* function, const char* name);
void close_display(_XDisplay* display);

// freeglut sets the first window's size from -geometry whatever Xlib parsed.
bool geometry_gives_size(tsl_threadenv_t* threadenv, const char* function, const char* geometry);

// After a destroy left freeglut with no current window, the destroyed
// window's context may still be current: GL calls would then reach a
// drawable X has freed.
void release_gl_context();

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

// ---- Windows, menus and the loop ----------------------------------------------

inline bool is_live_window(tsl_threadenv_t* threadenv, const char* function, int window) {
    if (window_is_live(window)) return true;
    refuse_formatted(threadenv, Precondition::is_live_window, function, "window %d does not exist",
                     window);
    return false;
}

// Adding `submenu` to the current menu must not make a menu its own submenu.
inline bool no_submenu_cycle(tsl_threadenv_t* threadenv, const char* function, int submenu) {
    const int current = glutGetMenu();
    if (current == 0 || !holds_menu(submenu, current)) return true;
    refuse_formatted(threadenv, Precondition::no_submenu_cycle, function,
                     "menu %d would contain itself", current);
    return false;
}

// ---- Values that freeglut, X and GLX cannot take --------------------------------

// freeglut indexes a shape's vertices with 16 bits: past this many it warns
// that the indices wrap, and far past it fails to allocate or takes minutes.
inline constexpr long long max_shape_vertices = 65535;

// How freeglut builds a shape from its two counts, as measured: the counts
// for which it builds nothing, and the vertices it makes otherwise.
struct Mesh {
    const char* first;  // GLUT's names of the counts
    const char* second;
    bool (*builds)(long long first, long long second);
    long long (*vertices)(long long first, long long second);
};

inline constexpr Mesh sphere_mesh{
    "slices", "stacks",
    [](long long slices, long long stacks) { return slices != 0 && stacks >= 2; },
    [](long long slices, long long stacks) { return slices * (stacks - 1) + 2; }};
inline constexpr Mesh cone_mesh{
    "slices", "stacks",
    [](long long slices, long long stacks) { return slices != 0 && stacks >= 1; },
    [](long long slices, long long stacks) { return slices * (stacks + 2) + 1; }};
inline constexpr Mesh torus_mesh{
    "sides", "rings", [](long long sides, long long rings) { return sides >= 2 && rings >= 2; },
    [](long long sides, long long rings) { return sides * rings; }};

// A negative first count of a shape that gets built ends the process in
// freeglut's allocation.
inline bool shape_fits(tsl_threadenv_t* threadenv, const char* function, const Mesh& mesh,
                       int first, int second) {
    if (!mesh.builds(first, second)) return true;
    if (first < 0) {
        refuse_formatted(threadenv, Precondition::shape_fits, function,
                         "%s must be 0 or more, not %d", mesh.first, first);
        return false;
    }
    const long long vertices = mesh.vertices(first, second);
    if (vertices <= max_shape_vertices) return true;
    refuse_formatted(threadenv, Precondition::shape_fits, function,
                     "%d %s and %d %s make %lld vertices, more than %lld", first, mesh.first,
                     second, mesh.second, vertices, max_shape_vertices);
    return false;
}

// X carries a window's width and height in 16 bits and rejects 0.
inline constexpr long long max_x_extent = 65535;

// The largest width and height the renderer draws: OpenGL's largest viewport,
// asked of the first window's fresh context, where a query can neither fail
// nor disturb a program's state.  Until then the least that OpenGL 4.5 allows.
inline long long max_window_extent = 16384;
inline bool window_extent_asked = false;

void ask_max_window_extent();

inline bool in_extent_range(long long extent) { return extent >= 1 && extent <= max_window_extent; }

inline bool extent_fits(tsl_threadenv_t* threadenv, const char* function, const char* dimension,
                        int extent) {
    if (in_extent_range(extent)) return true;
    refuse_formatted(threadenv, Precondition::window_size_fits, function, "%s %d must be 1 to %lld",
                     dimension, extent, max_window_extent);
    return false;
}

inline bool window_size_fits(tsl_threadenv_t* threadenv, const char* function, int width,
                             int height) {
    return extent_fits(threadenv, function, "width", width) &&
           extent_fits(threadenv, function, "height", height);
}

// freeglut ignores the pair when a width or height is 0 or less, and keeps
// its default size.
inline bool initial_size_fits(tsl_threadenv_t* threadenv, const char* function, int width,
                              int height) {
    return width <= 0 || height <= 0 || window_size_fits(threadenv, function, width, height);
}

// The size freeglut will give a new top-level window, set by initWindowSize
// or by `-geometry` on the command line, whose value freeglut stores unparsed
// ("abc" leaves whatever was there); freeglut reports -1 for both while it
// keeps its default size.
inline bool next_window_size_fits(tsl_threadenv_t* threadenv, const char* function) {
    const int width = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    return (width == -1 && height == -1) || window_size_fits(threadenv, function, width, height);
}

// The width or height that GLUT_WINDOW_WIDTH or GLUT_WINDOW_HEIGHT reports
// for `window`; the current window stays as it was.
inline int window_extent(int window, GLenum state) {
    const int current = glutGetWindow();
    glutSetWindow(window);
    const int extent = glutGet(state);
    if (current != 0) glutSetWindow(current);
    return extent;
}

// freeglut makes a negative subwindow width the room left in the parent,
// parent width - x + width, and uses its size; until the parent has been
// shown it takes the parent as 0 wide.  Both readings must fit.
inline bool subwindow_extent_fits(tsl_threadenv_t* threadenv, const char* function,
                                  const char* dimension, int extent, const char* axis, int offset,
                                  int parent, GLenum parent_state) {
    if (extent >= 0) return extent_fits(threadenv, function, dimension, extent);
    const long long parent_extent = window_extent(parent, parent_state);
    const long long shown = parent_extent - offset + extent;
    const long long unshown = 0LL - offset + extent;
    if (!in_extent_range(shown < 0 ? -shown : shown)) {
        refuse_formatted(threadenv, Precondition::window_size_fits, function,
                         "%s %d at %s %d makes %lld in a parent %lld in size, not 1 to %lld",
                         dimension, extent, axis, offset, shown, parent_extent, max_window_extent);
        return false;
    }
    if (!in_extent_range(unshown < 0 ? -unshown : unshown)) {
        refuse_formatted(threadenv, Precondition::window_size_fits, function,
                         "%s %d at %s %d makes %lld until the parent is shown, not 1 to %lld",
                         dimension, extent, axis, offset, unshown, max_window_extent);
        return false;
    }
    return true;
}

inline bool subwindow_size_fits(tsl_threadenv_t* threadenv, const char* function, int parent, int x,
                                int y, int width, int height) {
    return subwindow_extent_fits(threadenv, function, "width", width, "x", x, parent,
                                 GLUT_WINDOW_WIDTH) &&
           subwindow_extent_fits(threadenv, function, "height", height, "y", y, parent,
                                 GLUT_WINDOW_HEIGHT);
}

inline bool mode_possible(unsigned mode) {
    glutInitDisplayMode(mode);
    return glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
}

// freeglut ends the process when no frame-buffer configuration fits the
// display mode of a new window or menu.  Its own query asks for more than
// window creation needs: creation also succeeds when the mode is possible
// without multisampling, or without the first auxiliary buffer (measured over
// every mode of bits 0 to 9, each with and without bit 12, and over each
// higher bit).  The first menu since glutInit makes the context all menus
// share, in a fixed RGBA mode of freeglut's own; only a colour-index mode
// then fails, as its context cannot be made on that configuration.
inline bool display_mode_possible(tsl_threadenv_t* threadenv, const char* function,
                                  bool fixed_mode = false) {
    const auto mode = static_cast<unsigned>(glutGet(GLUT_INIT_DISPLAY_MODE));
    const bool possible = fixed_mode
                              ? (mode & GLUT_INDEX) == 0
                              : mode_possible(mode) || mode_possible(mode & ~GLUT_MULTISAMPLE) ||
                                    mode_possible(mode & ~GLUT_AUX);
    if (!fixed_mode) glutInitDisplayMode(mode);
    if (possible) return true;
    refuse_formatted(threadenv, Precondition::display_mode_possible, function,
                     "no visual has display mode 0x%X", mode);
    return false;
}

// The longest property X takes in one request: its extended request length of
// 4194303 words less the 28 bytes of the request itself.
inline constexpr std::size_t max_title_bytes = 16777184;

inline bool title_fits(tsl_threadenv_t* threadenv, const char* function, const char* title) {
    const std::size_t length = std::strlen(title);
    if (length <= max_title_bytes) return true;
    refuse_formatted(threadenv, Precondition::title_fits, function,
                     "a title of %zu bytes is longer than %zu", length, max_title_bytes);
    return false;
}

}  // namespace tarsel_glut

#endif
