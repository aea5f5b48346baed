// Xlib's handlers of a lost connection, for display_loss.h.
#include "display_loss.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace tarsel_glut {

namespace {

Display* watched = nullptr;
XIOErrorHandler previous_handler = nullptr;
bool lost = false;
char lost_name[128];

// Xlib calls this first, then the connection's exit handler.  A connection
// not freeglut's gets the handler there was before, which may exit.
int note_lost(Display* display) {
    if (display != watched) return previous_handler(display);
    lost = true;
    std::snprintf(lost_name, sizeof lost_name, "%s", DisplayString(display));
    return 0;
}

// In place of Xlib's exit.  A loop told to return by default exits the
// process once freeglut has de-initialised.
void leave_loop(Display*, void*) {
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutLeaveMainLoop();
}

}  // namespace

void watch_display() {
    lost = false;
    watched = glXGetCurrentDisplay();
    if (!watched) return;
    previous_handler = XSetIOErrorHandler(note_lost);
    XSetIOErrorExitHandler(watched, leave_loop, nullptr);
}

// freeglut has closed its connection by now.
const char* display_lost() {
    if (watched) XSetIOErrorHandler(previous_handler);
    watched = nullptr;
    return lost ? lost_name : nullptr;
}

}  // namespace tarsel_glut
