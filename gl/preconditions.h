// The states in which OpenGL would crash the process.  The wrappers that meet
// one test it after converting their arguments; a check that fails raises the
// error of its row of preconditions.def, naming the OpenGL function and what
// is wrong, and the wrapper skips the call.
#ifndef TARSEL_GL_PRECONDITIONS_H
#define TARSEL_GL_PRECONDITIONS_H

#include "client_state.h"
#include "tsl_native.h"
#include "tsl_texture_size.h"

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

// ---- Lists called from a pair of the list being compiled ----------------------
// Only while a list is compiled, with a glBegin of its own open for a call,
// or with calls made in one for a deletion, is anything followed.

void refuse_list_reach(tsl_threadenv_t* threadenv, const char* function,
                       const client_state::ListReach& reach);

inline bool list_calls_resolve(tsl_threadenv_t* threadenv, const char* function, GLuint list) {
    if (!client_state::call_followed_at_end()) return true;
    const client_state::ListReach reach = client_state::reach_of_call(list);
    if (reach.fault == client_state::ListFault::none) return true;
    refuse_list_reach(threadenv, function, reach);
    return false;
}

inline bool deleted_lists_uncalled(tsl_threadenv_t* threadenv, const char* function, GLuint list,
                                   GLsizei range) {
    if (!client_state::calls_followed_at_end()) return true;
    const client_state::ListReach reach = client_state::reach_after_deleting(list, range);
    if (reach.fault == client_state::ListFault::none) return true;
    refuse_list_reach(threadenv, function, reach);
    return false;
}

// ---- Texture sizes ----------------------------------------------------------------
// A size that Mesa survives, whatever else the call holds: every call below
// the bound goes to OpenGL, which records its own errors.

void refuse_texture(tsl_threadenv_t* threadenv, const char* function, GLsizei width,
                    GLsizei height);

inline bool texture_fits(tsl_threadenv_t* threadenv, const char* function, GLsizei width,
                         GLsizei height) {
    if (!tsl::texture_ends_process(width, height)) return true;
    refuse_texture(threadenv, function, width, height);
    return false;
}

}  // namespace gl_preconditions

#endif
