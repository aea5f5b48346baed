// The module's own calls of Xlib and GLX (x11.cpp), so that the files that
// define methods never see Xlib's macros.
#ifndef TARSEL_GLUT_X11_H
#define TARSEL_GLUT_X11_H

#include <GL/gl.h>

#include "tsl_native.h"

struct _XDisplay;  // Xlib's connection

namespace tarsel_glut {

// Opens the display that glutInit will open: the one named, else DISPLAY's.
// The connection is held until GLUT has its own, so that a server that resets
// when its last client leaves does not reset in between.  Null once refused.
_XDisplay* open_display(tsl_threadenv_t* threadenv, const char* function, const char* name);
void close_display(_XDisplay* display);

// freeglut sets the first window's size from -geometry whatever Xlib parsed.
bool geometry_gives_size(tsl_threadenv_t* threadenv, const char* function, const char* geometry);

// After a destroy left freeglut with no current window, the destroyed
// window's context may still be current: GL calls would then reach a
// drawable X has freed.
void release_gl_context();

// The X window of the current GL context, as of a window just made, which
// freeglut has made current with its context; its connection is kept for
// x_window_extent.  And the width or height X gives such an X window, -1
// when X knows none, as once the host destroyed it.
unsigned long current_x_window();
long long x_window_extent(unsigned long x_window, GLenum state);

}  // namespace tarsel_glut

#endif
