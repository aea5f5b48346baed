// The opt-in mode in which OpenGL's errors raise: with TARSEL_GL_ERRORS set
// to "raise" (or "1") when the package is initialised, every wrapper but
// getError, and every pixel method, reads glGetError after its OpenGL call
// and raises "GLError" for each error, naming the OpenGL function and the
// error, or "NoGLContext" when no GL context is current and the call reached
// nothing.  Inside a pair, and while a display list is made, the errors wait
// for the glEnd or glEndList that ends it.  Off, a call pays one test of a
// flag and asks nothing.
#ifndef TARSEL_GL_ERRORS_H
#define TARSEL_GL_ERRORS_H

#include "tsl_native.h"

namespace gl_errors {

inline bool raising = false;

// Reads TARSEL_GL_ERRORS; called by the package initialiser.
void read_setting();

[[gnu::cold, gnu::noinline]] void raise_pending(tsl_threadenv_t* const* threadenv,
                                                const char* function);
[[gnu::cold, gnu::noinline]] void raise_one(tsl_threadenv_t* threadenv, const char* function,
                                            unsigned error);

// After `function`'s OpenGL call.  threadenv comes by address: where it
// waits in a stack slot, only the call that raises reads it back.
inline void check(tsl_threadenv_t* const& threadenv, const char* function) {
    if (__builtin_expect(raising, false)) raise_pending(&threadenv, function);
}

// An error the method has read already.
inline void raise_read(tsl_threadenv_t* threadenv, const char* function, unsigned error) {
    if (raising) raise_one(threadenv, function, error);
}

}  // namespace gl_errors

#endif
