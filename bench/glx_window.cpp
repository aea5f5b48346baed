/*
 * Opens an X display, maps a double-buffered window on it and makes a GLX context current, which
 * the destructor later releases. The handles sit in untyped fields and are cast back there.
 */
#include "glx_window.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <stdexcept>

namespace tarsel::bench {

GlxWindow::GlxWindow(int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    display_ = display;
    // None ends the list; 24 is the least depth size accepted, not an exact one.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) throw std::runtime_error("no double-buffered RGBA visual with a depth buffer");
    const Window root = RootWindow(display, visual->screen);
    // A window whose visual differs from its parent's needs a colormap made for that visual, or X
    // answers BadMatch.
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    window_ = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, visual->depth, InputOutput,
                            visual->visual, CWColormap, &set);
    XMapWindow(display, window_);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    if (!context || !glXMakeCurrent(display, window_, context)) {
        throw std::runtime_error("cannot make a GLX context current");
    }
    context_ = context;
}

// The context is released before it is destroyed, and the display closes last because the other
// calls go through it.
GlxWindow::~GlxWindow() {
    auto* display = static_cast<Display*>(display_);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, static_cast<GLXContext>(context_));
    XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

}  // namespace tarsel::bench
