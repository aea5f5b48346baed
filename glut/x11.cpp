#include "x11.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <limits>

#include "preconditions.h"

namespace tarsel_glut {

_XDisplay* open_display(tsl_threadenv_t* threadenv, const char* function, const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) {
        refuse_formatted(threadenv, Precondition::display_opens, function,
                         "cannot open display \"%s\"", XDisplayName(name));
    }
    return display;
}

// Unless XParseGeometry gives both, freeglut stores as the size two locals
// it never set.  A position is stored only where given, and moved from the
// far edge only by the size, so the size is all that must be there.  freeglut
// keeps the size as ints: 4294967295 becomes -1, and -1 by -1 reads as its
// default size while X is asked for 65535 by 65535.
bool geometry_gives_size(tsl_threadenv_t* threadenv, const char* function, const char* geometry) {
    if (!geometry) return true;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    const int given = XParseGeometry(geometry, &x, &y, &width, &height);
    const bool has_width = (given & WidthValue) != 0;
    const bool has_height = (given & HeightValue) != 0;
    if (!has_width || !has_height) {
        refuse_formatted(threadenv, Precondition::geometry_gives_size, function,
                         "-geometry %s gives no %s", geometry,
                         has_width    ? "height"
                         : has_height ? "width"
                                      : "width and no height");
        return false;
    }
    constexpr unsigned largest = std::numeric_limits<int>::max();
    if (width <= largest && height <= largest) return true;
    refuse_formatted(threadenv, Precondition::geometry_gives_size, function,
                     "-geometry %s gives a size above %u", geometry, largest);
    return false;
}

void close_display(_XDisplay* display) { XCloseDisplay(display); }

void release_gl_context() {
    if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, None, nullptr);
}

namespace {

// freeglut's connection, which its windows' contexts are current on.
Display* glut_display = nullptr;
bool x_refused = false;

int note_x_error(Display*, XErrorEvent*) {
    x_refused = true;
    return 0;
}

}  // namespace

unsigned long current_x_window() {
    glut_display = glXGetCurrentDisplay();
    return glXGetCurrentDrawable();
}

// Xlib's default handler ends the process on an error; the program's own
// handler is put back as it was.
long long x_window_extent(unsigned long x_window, GLenum state) {
    Display* display = glut_display;
    if (!display || x_window == 0) return -1;
    XSync(display, False);
    x_refused = false;
    const XErrorHandler program_handler = XSetErrorHandler(note_x_error);
    XWindowAttributes attributes{};
    const Status answered = XGetWindowAttributes(display, x_window, &attributes);
    XSetErrorHandler(program_handler);
    if (!answered || x_refused) return -1;
    return state == GLUT_WINDOW_WIDTH ? attributes.width : attributes.height;
}

}  // namespace tarsel_glut
