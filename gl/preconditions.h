// The states in which OpenGL would crash the process.  The wrappers that meet
// one test it after converting their arguments, raise the error of its row of
// preconditions.def naming the OpenGL function and what is wrong, and skip the
// call.
#ifndef TARSEL_GL_PRECONDITIONS_H
#define TARSEL_GL_PRECONDITIONS_H

#include <GL/gl.h>

#include "tsl_native.h"

namespace gl_preconditions {

enum class Precondition {
#define GL_PRECONDITION(check, ...) check,
#include "preconditions.def"
#undef GL_PRECONDITION
};

// Raises the row's error kind with the function's name and what is wrong.
void refuse(tsl_threadenv_t* threadenv, Precondition precondition, const char* function,
            const char* what);

// ---- Client arrays --------------------------------------------------------------
// OpenGL reads every enabled client array through its pointer, and of them a
// tarsel program can give storage only to the edge flags.

// Set once a client array is enabled through the wrappers: until then none
// can be, and nothing needs asking.
inline bool client_arrays_used = false;

void note_enabled(GLenum capability);

// No enabled client array would be read through a null pointer.  Between
// glBegin and glEnd, and with no current context, OpenGL answers no query;
// once a client array has been enabled, a call there is refused too.
bool client_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function);

}  // namespace gl_preconditions

#endif
