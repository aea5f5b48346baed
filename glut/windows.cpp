// Windows, overlays and the main loop.
#include <cstdio>

#include "display_loss.h"
#include "method.h"
#include "receiver_calls.h"
#include "trampolines.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

// GLUT's main loop ends the process at a window without a display callback;
// subwindows get this one, which dispatches nothing.
void subwindow_display() {}

// freeglut calls it with the window and its context made current as it frees
// them, and then makes current again only a window that was current before:
// the context is released, or GL calls would reach the freed drawable.
void made_window_closed() {
    window_closed(glutGetWindow());
    release_gl_context();
}

// The window just made is the current one.
void note_made_window(int window, int parent) {
    window_made(window, parent, made_x_window());
    glutCloseFunc(made_window_closed);
}

// freeglut frees its windows as the process exits, calling their close
// callbacks; a host that unloads the module first takes them away with it.
// Destroyed before the registry, which is defined before it; freeglut ends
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
        for (const auto& [window, made] : registry.windows) withdraw(window);
        for (const auto& [window, made] : registry.destroyed_windows) {
            if (made) withdraw(window);
        }
        if (current != 0) glutSetWindow(current);
    }
} close_callbacks_withdrawn;

// Whether `inner` is a subwindow of `outer` at any depth, by the parents the
// module knows.
bool lies_inside(int inner, int outer) {
    for (auto at = registry.windows.find(inner);
         at != registry.windows.end() && at->second.parent != 0;
         at = registry.windows.find(at->second.parent)) {
        if (at->second.parent == outer) return true;
    }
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
    if (!initial_size_fits(threadenv, "glutInitWindowSize", number_arg(argv, 0),
                           number_arg(argv, 1)))
        return tsl::nil();
    glutInitWindowSize(number_arg(argv, 0), number_arg(argv, 1));
    return tsl::nil();
}

GLUT_METHOD(GLUT_Metaglut__mainLoop_0, "glutMainLoop", nil) {
    if (!loop_not_running(threadenv, "glutMainLoop") || !has_window(threadenv, "glutMainLoop"))
        return tsl::nil();
    registry.loop_running = true;
    watch_display();
    glutMainLoop();
    const char* lost = display_lost();
    end_glut();
    if (lost) {
        tsl::raise_formatted(threadenv, "DisplayLost", "glutMainLoop",
                             "the connection to display %s was lost", lost);
    }
    return tsl::nil();
}

// A module not yet bound answers nil before anything else, uninitialised or not.
GLUT_PREINIT_METHOD(GLUT_Metaglut__createWindow_1, "glutCreateWindow", nil) {
    if (!glut_threadenv || !glut_obj || !glut_initialised(threadenv, "glutCreateWindow"))
        return tsl::nil();
    const char* title = string_arg(threadenv, argv, 0, "GLUT_Metaglut__createWindow_1");
    if (!title) return tsl::nil();
    if (!title_fits(threadenv, "glutCreateWindow", title) ||
        !next_window_size_fits(threadenv, "glutCreateWindow") ||
        !display_mode_possible(threadenv, "glutCreateWindow"))
        return tsl::nil();
    const int window = glutCreateWindow(title);
    note_made_window(window, 0);
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    std::printf("GLUT_Metaglut_createWindow_1(): %d\n", window);
    registerCallbacks();
    return tsl::fill(slot, hwindow_class, tsl::signed_payload(window));
}

// A rejected parent still gives its payload's number, as every window
// method reads one; the window check decides whether it names a window.
GLUT_METHOD(GLUT_Metaglut_createWindow_5, "glutCreateSubWindow", window) {
    tsl_object_t* slot = tsl::push_value(threadenv, hwindow_class, 0);
    check_args(threadenv, argv, "GLUT_Metaglut_createWindow_5",
               {hwindow_class, integer, integer, integer, integer});
    const int parent = number_arg(argv, 0);
    if (!is_live_window(threadenv, "glutCreateSubWindow", parent) ||
        !subwindow_size_fits(threadenv, "glutCreateSubWindow", parent, number_arg(argv, 1),
                             number_arg(argv, 2), number_arg(argv, 3), number_arg(argv, 4)) ||
        !display_mode_possible(threadenv, "glutCreateSubWindow"))
        return slot;
    const int window = glutCreateSubWindow(parent, number_arg(argv, 1), number_arg(argv, 2),
                                           number_arg(argv, 3), number_arg(argv, 4));
    if (window != 0) {
        note_made_window(window, parent);
        glutDisplayFunc(subwindow_display);
    }
    return tsl::fill(slot, hwindow_class, tsl::signed_payload(window));
}

GLUT_METHOD(GLUT_Metaglut__destroyWindow_1, "glutDestroyWindow", nil) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyWindow_1", {hwindow_class});
    const int window = number_arg(argv, 0);
    if (!is_live_window(threadenv, "glutDestroyWindow", window)) return tsl::nil();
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
    if (title && has_current_window(threadenv, "glutSetWindowTitle") &&
        title_fits(threadenv, "glutSetWindowTitle", title)) {
        glutSetWindowTitle(title);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut__setIconTitle_1, "glutSetIconTitle", receiver) {
    const char* title = string_arg(threadenv, argv, 0, "GLUT_Metaglut__setIconTitle_1");
    if (title && has_current_window(threadenv, "glutSetIconTitle") &&
        title_fits(threadenv, "glutSetIconTitle", title)) {
        glutSetIconTitle(title);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut_positionWindow_2, "glutPositionWindow", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_positionWindow_2", {integer, integer});
    if (has_current_window(threadenv, "glutPositionWindow"))
        glutPositionWindow(number_arg(argv, 0), number_arg(argv, 1));
    return self;
}

GLUT_METHOD(GLUT_Metaglut_reshapeWindow_2, "glutReshapeWindow", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_reshapeWindow_2", {integer, integer});
    if (has_current_window(threadenv, "glutReshapeWindow") &&
        window_size_fits(threadenv, "glutReshapeWindow", number_arg(argv, 0), number_arg(argv, 1)))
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
