// The states in which OpenGL would crash the process.  The wrappers that meet
// one test it after converting their arguments, raise the error of its row of
// preconditions.def naming the OpenGL function and what is wrong, and skip the
// call.
#ifndef TARSEL_GL_PRECONDITIONS_H
#define TARSEL_GL_PRECONDITIONS_H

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

// glBegin and glEnd, as the wrappers call them, mark where OpenGL answers no
// queries about the arrays.
void beginning_primitive();
void ending_primitive();

// No enabled client array is read through a null pointer: no tarsel method
// but edgeFlagPointer can give an array storage.
bool client_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function);

}  // namespace gl_preconditions

#endif
