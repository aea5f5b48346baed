// The states in which OpenGL would crash the process.  The wrappers that meet
// one test it after converting their arguments; a check that fails raises the
// error of its row of preconditions.def, naming the OpenGL function and what
// is wrong, and the wrapper skips the call.
#ifndef TARSEL_GL_PRECONDITIONS_H
#define TARSEL_GL_PRECONDITIONS_H

#include "client_state.h"
#include "tsl_native.h"

namespace gl_preconditions {

// ---- Client arrays --------------------------------------------------------------
// OpenGL reads the enabled client arrays through their pointers, and of them
// a tarsel program can give storage only to the edge flags.  The check reads
// the current context's record (client_state.h).

void refuse_unbacked(tsl_threadenv_t* threadenv, const char* function, client_state::Arrays arrays);

// How a function reads the arrays: glArrayElement through a null pointer,
// glDrawArrays nothing through one.
enum NullPointers : bool { skips_null_pointers = false, reads_null_pointers = true };

inline bool client_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function,
                                       NullPointers null_pointers_read) {
    const client_state::Arrays unbacked = client_state::without_storage(null_pointers_read);
    if (!unbacked) return true;
    refuse_unbacked(threadenv, function, unbacked);
    return false;
}

// ---- Texture sizes ----------------------------------------------------------------

// A width and height within OpenGL's maximum texture size (with room for a
// border of 1), as the query answers it.  Between glBegin and glEnd, where
// OpenGL takes no texture and answers no query, and with no current context,
// where it does nothing with the call, the query is unanswered and the call goes on.
bool texture_fits(tsl_threadenv_t* threadenv, const char* function, GLsizei width, GLsizei height,
                  GLint border);

}  // namespace gl_preconditions

#endif
