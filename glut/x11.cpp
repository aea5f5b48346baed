// The module's own calls of Xlib, GLX and OpenGL, apart from the files that
// define methods, which then never see Xlib's macros.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "preconditions.h"

namespace tarsel_glut {

namespace {

const char* const display_option = "-display";
const char* const geometry_option = "-geometry";

}  // namespace

// freeglut's two options with a value end the process when the value is
// missing; of the -display options the last names the display.
_XDisplay* display_opens(tsl_threadenv_t* threadenv, const char* function, int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool names_display = std::strcmp(argv[i], display_option) == 0;
        if (!names_display && std::strcmp(argv[i], geometry_option) != 0) continue;
        if (++i == argc) {
            refuse_formatted(threadenv, Precondition::command_line_complete, function,
                             "%s ends the command line without a value", argv[i - 1]);
            return nullptr;
        }
        if (names_display) name = argv[i];
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        refuse_formatted(threadenv, Precondition::display_opens, function,
                         "cannot open display \"%s\"", XDisplayName(name));
    }
    return display;
}

void close_display(_XDisplay* display) { XCloseDisplay(display); }

void release_gl_context() {
    if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, None, nullptr);
}

void ask_max_window_extent() {
    if (window_extent_asked) return;
    window_extent_asked = true;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const long long drawn = std::min(viewport[0], viewport[1]);
    if (drawn > 0) max_window_extent = std::min(drawn, max_x_extent);
}

}  // namespace tarsel_glut
