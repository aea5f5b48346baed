#include "preconditions.h"

#include <GL/freeglut.h>

namespace tarsel_glut {

namespace {

// freeglut's own choice of a frame-buffer configuration for the mode, which
// its query of whether a mode is possible also makes.
bool config_chosen(unsigned mode) {
    glutInitDisplayMode(mode);
    return glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
}

// freeglut ends the process when it finds no frame-buffer configuration as
// it opens a window or menu.  It chooses one for the mode; failing that it
// tries the mode again once as double-buffered if it is single-buffered, once
// without multisampling and once without sRGB (the bit that also asks for an
// auxiliary buffer), each from the mode itself.  The first menu since
// glutInit is chosen for a fixed RGB double-buffered mode of freeglut's own
// before those retries, and makes the context all menus share by the
// program's mode: a colour-index mode then fails, as that context cannot be
// made on an RGB configuration.
bool window_config_found(unsigned mode, bool first_menu) {
    if (first_menu && (mode & GLUT_INDEX) != 0) return false;
    if (config_chosen(first_menu ? GLUT_DOUBLE | GLUT_RGB : mode)) return true;
    if ((mode & GLUT_DOUBLE) == 0 && config_chosen(mode | GLUT_DOUBLE)) return true;
    if ((mode & GLUT_MULTISAMPLE) != 0 && config_chosen(mode & ~GLUT_MULTISAMPLE)) return true;
    return (mode & GLUT_SRGB) != 0 && config_chosen(mode & ~GLUT_SRGB);
}

}  // namespace

bool refuse_no_current_window(tsl_threadenv_t* threadenv, const char* function) {
    refuse(threadenv, Precondition::has_current_window, function, no_current_window_text);
    return false;
}

bool display_mode_possible(tsl_threadenv_t* threadenv, const char* function, bool first_menu) {
    const auto mode = static_cast<unsigned>(glutGet(GLUT_INIT_DISPLAY_MODE));
    const bool found = window_config_found(mode, first_menu);
    glutInitDisplayMode(mode);
    if (found) return true;
    refuse_formatted(threadenv, Precondition::display_mode_possible, function, no_visual_text,
                     mode);
    return false;
}

}  // namespace tarsel_glut
