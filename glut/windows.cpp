// Windows, overlays and the main loop.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

#include "display_loss.h"
#include "live_windows.h"
#include "menus.h"
#include "method.h"
#include "receiver_calls.h"
#include "trampolines.h"
#include "x11.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

// While glutMainLoop runs: freeglut answers no question about its own loop.
bool loop_running = false;

// GLUT's main loop ends the process at a window without a display callback;
// subwindows get this one, which dispatches nothing.
void subwindow_display() {}

// The 15 window callbacks, for GLUT's current window.
void register_callbacks() {
#define GLUT_WINDOW_CALLBACK(name, statics, key, missing, lookup, trace, registration, ...) \
    registration(name);
#define GLUT_CALLBACK(...)
#include "callbacks.def"
#undef GLUT_CALLBACK
#undef GLUT_WINDOW_CALLBACK
}

// ---- Checks -------------------------------------------------------------------

// Subwindows live inside top-level windows, so any window the module holds
// means a top-level one; a current window may also be one made outside it.
bool has_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0 || any_made_window_open()) return true;
    refuse(threadenv, Precondition::has_window, function, no_window_text);
    return false;
}

bool loop_not_running(tsl_threadenv_t* threadenv, const char* function) {
    if (!loop_running) return true;
    refuse(threadenv, Precondition::loop_not_running, function, loop_running_text);
    return false;
}

bool is_live_window(tsl_threadenv_t* threadenv, const char* function, int window) {
    switch (why_forbidden(window)) {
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

// X carries a window's width and height in 16 bits and answers a size of 0
// with an error that ends the process.
constexpr long long max_width = 65535;
// The renderer reads pixels back from a taller window outside its storage.
constexpr long long max_height = 32768;
// The first swap of a window ends the process once its pixels, with each
// side rounded up to 64, reach this many: 4 bytes each make 2^32 bytes.
constexpr long long swap_sides_rounding = 64;
constexpr long long max_swapped_pixels = (1LL << 30) - 1;

long long rounded_side(long long side) {
    return (side + swap_sides_rounding - 1) / swap_sides_rounding * swap_sides_rounding;
}

bool drawable(long long width, long long height) {
    return width >= 1 && width <= max_width && height >= 1 && height <= max_height &&
           rounded_side(width) * rounded_side(height) <= max_swapped_pixels;
}

bool window_size_fits(tsl_threadenv_t* threadenv, const char* function, long long width,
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
bool initial_size_fits(tsl_threadenv_t* threadenv, const char* function, int width, int height) {
    return width <= 0 || height <= 0 || window_size_fits(threadenv, function, width, height);
}

// The size freeglut will give a new top-level window, set by initWindowSize
// or by `-geometry` on the command line, whose value freeglut stores unparsed
// ("abc" leaves whatever was there); freeglut reports -1 for both while it
// keeps its default size.
bool next_window_size_fits(tsl_threadenv_t* threadenv, const char* function) {
    const int width = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    return (width == -1 && height == -1) || window_size_fits(threadenv, function, width, height);
}

// The parent's width or height as X has it: of a window the module made, or
// of the current window; -1 for any other, which only selecting it would
// tell.
long long parent_extent(int parent, GLenum state) {
    if (const auto x_window = x_window_of(parent)) return x_window_extent(*x_window, state);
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

int wrapped(long long value) { return static_cast<int>(static_cast<unsigned>(value)); }

Span placed(int parent, int offset, int extent, bool negative_allowed) {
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
bool subwindow_size_fits(tsl_threadenv_t* threadenv, const char* function, int parent, int x, int y,
                         int width, int height) {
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

// The longest property X takes in one request: its extended request length of
// 4194303 words less the 28 bytes of the request itself.
constexpr std::size_t max_title_bytes = 16777184;

bool title_fits(tsl_threadenv_t* threadenv, const char* function, const char* title) {
    const std::size_t length = std::strlen(title);
    if (length <= max_title_bytes) return true;
    refuse_formatted(threadenv, Precondition::title_fits, function, title_too_long_text, length,
                     max_title_bytes);
    return false;
}

}  // namespace

#include "window_calls.def"

// freeglut keeps the first window's settings before glutInit too, and serves
// getWindow (0) and the overlay methods (which do nothing).
GLUT_PREINIT_METHOD(GLUT_Metaglut_initDisplayMode_1, "glutInitDisplayMode", nil) {
    check_args(threadenv, argv, "GLUT_GLUT_initDisplayMode_1", {integer});
    glutInitDisplayMode(static_cast<unsigned>(number_arg(argv, 0)));
    return tsl::nil();
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_initWindowPosition_2, "glutInitWindowPosition", nil) {
    check_args(threadenv, argv, "GLUT_GLUT_initPosition_2", {integer, integer});
    glutInitWindowPosition(number_arg(argv, 0), number_arg(argv, 1));
    return tsl::nil();
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_initWindowSize_2, "glutInitWindowSize", nil) {
    check_args(threadenv, argv, "GLUT_GLUT_initSize_2", {integer, integer});
    if (!initial_size_fits(threadenv, function, number_arg(argv, 0), number_arg(argv, 1)))
        return tsl::nil();
    glutInitWindowSize(number_arg(argv, 0), number_arg(argv, 1));
    return tsl::nil();
}

GLUT_METHOD(GLUT_Metaglut__mainLoop_0, "glutMainLoop", nil) {
    if (!loop_not_running(threadenv, function) || !has_window(threadenv, function))
        return tsl::nil();
    loop_running = true;
    watch_display();
    glutMainLoop();
    loop_running = false;
    const char* lost = display_lost();
    // A loop that returns has de-initialised freeglut: its windows, menus and
    // timers are gone.
    forget_windows();
    forget_menus();
    end_glut();
    if (lost) {
        tsl::raise_formatted(threadenv, "DisplayLost", function,
                             "the connection to display %s was lost", lost);
    }
    return tsl::nil();
}

// A module not yet bound answers nil before anything else, uninitialised or not.
GLUT_PREINIT_METHOD(GLUT_Metaglut__createWindow_1, "glutCreateWindow", nil) {
    if (!glut_threadenv || !glut_obj || !glut_initialised(threadenv, function)) return tsl::nil();
    const char* title = string_arg(threadenv, argv, 0, "GLUT_Metaglut__createWindow_1");
    if (!title) return tsl::nil();
    if (!title_fits(threadenv, function, title) || !next_window_size_fits(threadenv, function) ||
        !display_mode_possible(threadenv, function))
        return tsl::nil();
    const int window = glutCreateWindow(title);
    window_made(window, 0);
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    std::printf("GLUT_Metaglut_createWindow_1(): %d\n", window);
    register_callbacks();
    return tsl::fill(slot, hwindow_class, tsl::signed_payload(window));
}

// A rejected parent still gives its payload's number, as every window
// method reads one; the window check decides whether it names a window.
GLUT_METHOD(GLUT_Metaglut_createWindow_5, "glutCreateSubWindow", window) {
    tsl_object_t* slot = tsl::push_value(threadenv, hwindow_class, 0);
    check_args(threadenv, argv, "GLUT_Metaglut_createWindow_5",
               {hwindow_class, integer, integer, integer, integer});
    const int parent = number_arg(argv, 0);
    if (!is_live_window(threadenv, function, parent) ||
        !subwindow_size_fits(threadenv, function, parent, number_arg(argv, 1), number_arg(argv, 2),
                             number_arg(argv, 3), number_arg(argv, 4)) ||
        !display_mode_possible(threadenv, function))
        return slot;
    const int window = glutCreateSubWindow(parent, number_arg(argv, 1), number_arg(argv, 2),
                                           number_arg(argv, 3), number_arg(argv, 4));
    if (window != 0) {
        window_made(window, parent);
        glutDisplayFunc(subwindow_display);
    }
    return tsl::fill(slot, hwindow_class, tsl::signed_payload(window));
}

GLUT_METHOD(GLUT_Metaglut__destroyWindow_1, "glutDestroyWindow", nil) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyWindow_1", {hwindow_class});
    const int window = number_arg(argv, 0);
    if (!is_live_window(threadenv, function, window)) return tsl::nil();
    std::printf("GLUT_Metaglut_destroyWindow_1(%d)\n", window);
    // freeglut forgets a current window it destroys, but keeps a current
    // subwindow of it, and makes that current again as its loop frees them:
    // the window goes as the current one instead.  Its context stays current
    // until released.
    if (lies_inside(glutGetWindow(), window)) glutSetWindow(window);
    glutDestroyWindow(window);
    if (glutGetWindow() == 0) release_gl_context();
    window_destroyed(window);
    return tsl::nil();
}

GLUT_METHOD(GLUT_Metaglut_postRedisplay_1, "glutPostWindowRedisplay", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_postRedisplay_1", {hwindow_class});
    // This only marks the window: its display callback runs later, from the loop, and the current
    // window stays as it was.
    glutPostWindowRedisplay(number_arg(argv, 0));
    return self;
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_getWindow_0, "glutGetWindow", window) {
    return push_handle(threadenv, hwindow_class, glutGetWindow());
}

GLUT_METHOD(GLUT_Metaglut_setWindow_1, "glutSetWindow", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_setWindow_1", {hwindow_class});
    std::printf("GLUT_Metaglut_setWindow_1(%d)\n", number_arg(argv, 0));
    glutSetWindow(number_arg(argv, 0));
    return self;
}

GLUT_METHOD(GLUT_Metaglut__setWindowTitle_1, "glutSetWindowTitle", receiver) {
    const char* title = string_arg(threadenv, argv, 0, "GLUT_Metaglut__setWindowTitle_1");
    if (title && has_current_window(threadenv, function) &&
        title_fits(threadenv, function, title)) {
        glutSetWindowTitle(title);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut__setIconTitle_1, "glutSetIconTitle", receiver) {
    const char* title = string_arg(threadenv, argv, 0, "GLUT_Metaglut__setIconTitle_1");
    if (title && has_current_window(threadenv, function) &&
        title_fits(threadenv, function, title)) {
        glutSetIconTitle(title);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut_positionWindow_2, "glutPositionWindow", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_positionWindow_2", {integer, integer});
    if (has_current_window(threadenv, function))
        glutPositionWindow(number_arg(argv, 0), number_arg(argv, 1));
    return self;
}

GLUT_METHOD(GLUT_Metaglut_reshapeWindow_2, "glutReshapeWindow", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_reshapeWindow_2", {integer, integer});
    if (has_current_window(threadenv, function) &&
        window_size_fits(threadenv, function, number_arg(argv, 0), number_arg(argv, 1)))
        glutReshapeWindow(number_arg(argv, 0), number_arg(argv, 1));
    return self;
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_useLayer_1, "glutUseLayer", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_useLayer_1", {integer});
    glutUseLayer(static_cast<GLenum>(number_arg(argv, 0)));
    return self;
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_postOverlayRedisplay_1, "glutPostWindowOverlayRedisplay",
                    receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_postOverlayRedisplay_1", {hwindow_class});
    glutPostWindowOverlayRedisplay(number_arg(argv, 0));
    return self;
}
