// The states in which freeglut or X would end, crash or hang the process
// instead of reporting an error.  Each kind has one row in preconditions.def and one
// check here; a check that fails raises the row's error kind with the GLUT
// function's name and what is wrong, and its caller skips the call and still
// answers in its usual form.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "live_windows.h"
#include "menu_probe.h"
#include "module.h"
#include "registry.h"

struct _XDisplay;  // Xlib's connection

namespace tarsel_glut {

enum class Precondition {
#define GLUT_PRECONDITION(check, kind, methods, when, why) check,
#include "preconditions.def"
#undef GLUT_PRECONDITION
};

#define GLUT_REFUSAL_TEXT(check, name, format) inline constexpr char name##_text[] = format;
#include "refusal_texts.def"
#undef GLUT_REFUSAL_TEXT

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
[[gnu::cold, gnu::noinline, gnu::format(printf, 4, 5)]] inline void refuse_formatted(
    tsl_threadenv_t* threadenv, Precondition check, const char* function, const char* format, ...) {
    va_list values;
    va_start(values, format);
    tsl::raise_vformatted(threadenv, precondition_kinds[static_cast<int>(check)], function, format,
                          values);
    va_end(values);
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
    refuse(threadenv, Precondition::has_current_window, function, no_current_window_text);
    return false;
}

// Subwindows live inside top-level windows, so any window the module holds
// means a top-level one; a current window may also be one made outside it.
inline bool has_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0 || !registry.windows.empty()) return true;
    refuse(threadenv, Precondition::has_window, function, no_window_text);
    return false;
}

inline bool loop_not_running(tsl_threadenv_t* threadenv, const char* function) {
    if (!registry.loop_running) return true;
    refuse(threadenv, Precondition::loop_not_running, function, loop_running_text);
    return false;
}

inline bool no_menu_in_use(tsl_threadenv_t* threadenv, const char* function) {
    if (!menu_in_use()) return true;
    refuse(threadenv, Precondition::no_menu_in_use, function, menu_in_use_text);
    return false;
}

// ---- Windows, menus and the loop ----------------------------------------------

inline bool is_live_window(tsl_threadenv_t* threadenv, const char* function, int window) {
    switch (forbidden_window(window)) {
        case Forbidden::no:
            return true;
        case Forbidden::queued:
            refuse_formatted(threadenv, Precondition::is_live_window, function, queued_window_text,
                             window);
            break;
        case Forbidden::menu:
            refuse_formatted(threadenv, Precondition::is_live_window, function, menu_window_text,
                             window);
            break;
    }
    return false;
}

// Adding `submenu` to the current menu must not make a menu its own submenu.
inline bool no_submenu_cycle(tsl_threadenv_t* threadenv, const char* function, int submenu) {
    const int current = glutGetMenu();
    if (current == 0 || !holds_menu(submenu, current)) return true;
    refuse_formatted(threadenv, Precondition::no_submenu_cycle, function, submenu_cycle_text,
                     current);
    return false;
}

// ---- Values that freeglut, X and GLX cannot take --------------------------------

// X carries a window's width and height in 16 bits and answers a size of 0
// with an error that ends the process.
inline constexpr long long max_width = 65535;
// The renderer reads pixels back from a taller window outside its storage.
inline constexpr long long max_height = 32768;
// The first swap of a window ends the process once its pixels, with each
// side rounded up to 64, reach this many: 4 bytes each make 2^32 bytes.
inline constexpr long long swap_sides_rounding = 64;
inline constexpr long long max_swapped_pixels = (1LL << 30) - 1;

inline long long rounded_side(long long side) {
    return (side + swap_sides_rounding - 1) / swap_sides_rounding * swap_sides_rounding;
}

inline bool drawable(long long width, long long height) {
    return width >= 1 && width <= max_width && height >= 1 && height <= max_height &&
           rounded_side(width) * rounded_side(height) <= max_swapped_pixels;
}

inline bool window_size_fits(tsl_threadenv_t* threadenv, const char* function, long long width,
                             long long height) {
    if (drawable(width, height)) return true;
    const auto check = Precondition::window_size_fits;
    if (width < 1 || width > max_width) {
        refuse_formatted(threadenv, check, function, width_out_of_range_text, width, max_width);
    } else if (height < 1 || height > max_height) {
        refuse_formatted(threadenv, check, function, height_out_of_range_text, height, max_height);
    } else {
        refuse_formatted(threadenv, check, function, too_many_pixels_text, width, height,
                         rounded_side(width) * rounded_side(height), swap_sides_rounding,
                         max_swapped_pixels);
    }
    return false;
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

// The X window of a window just made, which freeglut has made current with
// its context; and the width or height X gives such an X window, -1 when X
// knows none, as once the host destroyed it.
unsigned long made_x_window();
long long x_window_extent(unsigned long x_window, GLenum state);

// The parent's width or height as X has it: of a window the module made, or
// of the current window; -1 for any other, which only selecting it would
// tell.
inline long long parent_extent(int parent, GLenum state) {
    const auto made = registry.windows.find(parent);
    if (made != registry.windows.end()) return x_window_extent(made->second.x_window, state);
    return parent == glutGetWindow() ? glutGet(state) : -1;
}

// freeglut's placement of a subwindow along one axis, in its int arithmetic:
// a negative position counts from the parent's far side, a negative extent
// is the room left, and a span that comes out reversed is turned round; with
// negative positions allowed, only a negative extent counts from the far side.
struct Span {
    int offset;
    int extent;
};

inline int wrapped(long long value) { return static_cast<int>(static_cast<unsigned>(value)); }

inline Span placed(int parent, int offset, int extent, bool negative_allowed) {
    if (negative_allowed) {
        if (extent < 0) extent = wrapped(1LL * parent + extent);
        return {offset, extent};
    }
    if (offset < 0) {
        offset = wrapped(1LL * parent + offset);
        if (extent > 0) offset = wrapped(1LL * offset - extent);
    }
    if (extent < 0) extent = wrapped(1LL * parent - offset + extent);
    if (extent < 0) {
        offset = wrapped(1LL * offset + extent);
        extent = wrapped(-1LL * extent);
    }
    return {offset, extent};
}

// freeglut places a subwindow by the parent's size as its loop last saw it:
// 0 until the loop has shown the parent, then the size X gives it.  A size
// relative to the parent must fit by both.
inline bool subwindow_size_fits(tsl_threadenv_t* threadenv, const char* function, int parent, int x,
                                int y, int width, int height) {
    if (width >= 0 && height >= 0) return window_size_fits(threadenv, function, width, height);
    const long long parent_width = parent_extent(parent, GLUT_WINDOW_WIDTH);
    const long long parent_height = parent_extent(parent, GLUT_WINDOW_HEIGHT);
    if (parent_width < 0 || parent_height < 0) {
        refuse_formatted(threadenv, Precondition::window_size_fits, function,
                         relative_to_unknown_text, width, height, parent);
        return false;
    }
    const bool negative_allowed = glutGet(GLUT_ALLOW_NEGATIVE_WINDOW_POSITION) != 0;
    for (const bool shown : {false, true}) {
        const Span across = placed(shown ? parent_width : 0, x, width, negative_allowed);
        const Span down = placed(shown ? parent_height : 0, y, height, negative_allowed);
        if (drawable(across.extent, down.extent)) continue;
        if (shown) {
            refuse_formatted(threadenv, Precondition::window_size_fits, function,
                             placed_in_shown_text, width, height, x, y, across.extent, down.extent,
                             parent_width, parent_height);
        } else {
            refuse_formatted(threadenv, Precondition::window_size_fits, function,
                             placed_in_unshown_text, width, height, x, y, across.extent,
                             down.extent);
        }
        return false;
    }
    return true;
}

// freeglut's own choice of a frame-buffer configuration for the mode, which
// its query of whether a mode is possible also makes.
inline bool config_chosen(unsigned mode) {
    glutInitDisplayMode(mode);
    return glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
}

// freeglut ends the process when it finds no frame-buffer configuration as
// it opens a window or menu.  It chooses one for the mode; failing that it
// tries the mode again once as double-buffered if it is single-buffered, once
// without multisampling and once without sRGB (the bit that also asks for an
// auxiliary buffer), each from the mode itself.  The first menu since
// glutInit is chosen for a fixed RGB double-buffered mode of freeglut's own
// before those retries, and makes the context all menus share by the
// program's mode: a colour-index mode then fails, as that context cannot be
// made on an RGB configuration.
inline bool window_config_found(unsigned mode, bool first_menu) {
    if (first_menu && (mode & GLUT_INDEX) != 0) return false;
    if (config_chosen(first_menu ? GLUT_DOUBLE | GLUT_RGB : mode)) return true;
    if ((mode & GLUT_DOUBLE) == 0 && config_chosen(mode | GLUT_DOUBLE)) return true;
    if ((mode & GLUT_MULTISAMPLE) != 0 && config_chosen(mode & ~GLUT_MULTISAMPLE)) return true;
    return (mode & GLUT_SRGB) != 0 && config_chosen(mode & ~GLUT_SRGB);
}

inline bool display_mode_possible(tsl_threadenv_t* threadenv, const char* function,
                                  bool first_menu = false) {
    const auto mode = static_cast<unsigned>(glutGet(GLUT_INIT_DISPLAY_MODE));
    const bool found = window_config_found(mode, first_menu);
    glutInitDisplayMode(mode);
    if (found) return true;
    refuse_formatted(threadenv, Precondition::display_mode_possible, function, no_visual_text,
                     mode);
    return false;
}

// The longest property X takes in one request: its extended request length of
// 4194303 words less the 28 bytes of the request itself.
inline constexpr std::size_t max_title_bytes = 16777184;

inline bool title_fits(tsl_threadenv_t* threadenv, const char* function, const char* title) {
    const std::size_t length = std::strlen(title);
    if (length <= max_title_bytes) return true;
    refuse_formatted(threadenv, Precondition::title_fits, function, title_too_long_text, length,
                     max_title_bytes);
    return false;
}

}  // namespace tarsel_glut

#endif
