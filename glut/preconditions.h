// The states in which freeglut or X would end, crash or hang the process
// instead of reporting an error.  Each kind has one row in preconditions.def and one
// check, in the file that calls it or, when several do, declared here; a
// check that fails raises the row's error kind with the GLUT function's name
// and what is wrong, and its caller skips the call and still answers in its
// usual form.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut_std.h>

#include "module.h"
#include "tsl_preconditions.h"

namespace tarsel_glut {

struct Precondition {
#define GLUT_PRECONDITION TSL_PRECONDITION_ROW
#include "preconditions.def"
#undef GLUT_PRECONDITION
};

#define GLUT_REFUSAL_TEXT(check, name, format) inline constexpr char name##_text[] = format;
#include "refusal_texts.def"
#undef GLUT_REFUSAL_TEXT

// Refuses for want of a current window; false.
[[gnu::cold]] bool refuse_no_current_window(tsl_threadenv_t* threadenv, const char* function);

// Inline, as the methods that need a current window are called every frame:
// the test costs what freeglut's own does, the refusal a call.
inline bool has_current_window(tsl_threadenv_t* threadenv, const char* function) {
    return glutGetWindow() != 0 || refuse_no_current_window(threadenv, function);
}

// freeglut ends the process when it finds no frame-buffer configuration for
// the display mode as it opens a window or menu.
bool display_mode_possible(tsl_threadenv_t* threadenv, const char* function,
                           bool first_menu = false);

// The client arrays freeglut points at a shape's own storage as it draws it.
enum class ShapeArrays { vertices_and_normals, with_texture_coordinates };

// While a display list compiles, Mesa copies every enabled client array that
// a shape's draw reads into the list, through a null pointer too, which
// crashes the process; the arrays freeglut gives the shape are its own.
bool list_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function,
                              ShapeArrays given);

}  // namespace tarsel_glut

#endif
