// States in which freeglut 3.4 ends the process instead of reporting an error:
// with no current window its window calls print "called with no current window
// defined" and exit with status 1, and glutSetColor, glutGetColor and
// glutGet(GLUT_FULL_SCREEN) crash; glutMainLoop exits when no window exists.  The native methods
// test the state first, raise a runtime error naming the GLUT function and what is missing, and
// skip the call.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut_std.h>

#include <vector>

#include "module.h"

namespace tarsel_glut {

// Top-level windows made by _createWindow and not destroyed by _destroyWindow;
// subwindows live inside them, so GLUT's loop needs one of these.
inline std::vector<int> top_level_windows;

inline bool has_current_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0) return true;
    tarsel_runtime_error(threadenv, tsl_threadenv_getsym(threadenv, "NoCurrentWindow"), function,
                         "no current window");
    return false;
}

// A current window exists; so does one that the module made and still holds.
inline bool has_window(tsl_threadenv_t* threadenv, const char* function) {
    if (glutGetWindow() != 0 || !top_level_windows.empty()) return true;
    tarsel_runtime_error(threadenv, tsl_threadenv_getsym(threadenv, "NoWindow"), function,
                         "no window");
    return false;
}

}  // namespace tarsel_glut

#endif
