// Leaving GLUT's loop when its X server goes away.  Xlib's own handling of a
// lost connection prints that it broke and exits the process; libX11 1.7 and
// later let a program replace that exit, and then ignore every later request
// on the connection, so freeglut's loop runs on, drawing nothing, until it is
// told to return.
#ifndef TARSEL_GLUT_DISPLAY_LOSS_H
#define TARSEL_GLUT_DISPLAY_LOSS_H

namespace tarsel_glut {

// As the loop starts: freeglut's connection, the one of the current GL
// context, is watched until display_lost.  With no context current it cannot
// be told apart, and a loss ends the process as Xlib would.
void watch_display();

// As the loop has returned: the name of the display whose connection was
// lost while it ran, or null; the watch ends.
const char* display_lost();

}  // namespace tarsel_glut

#endif
