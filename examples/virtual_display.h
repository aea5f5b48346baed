#ifndef TARSEL_EXAMPLES_VIRTUAL_DISPLAY_H
#define TARSEL_EXAMPLES_VIRTUAL_DISPLAY_H

namespace demo {

// With no DISPLAY, starts Xvfb on a free display, sets DISPLAY and stops the
// server when the process exits.  Returns false when Xvfb cannot be started.
bool ensure_display();

}  // namespace demo

#endif
