// What OpenGL keeps of the client state that the wrappers hand it: which
// client arrays are enabled, which have storage, the client attribute stack,
// and the arrays whose addresses OpenGL keeps.
//
// OpenGL keeps the client state per context, and answers queries of it except
// between glBegin and glEnd, where it sets GL_INVALID_OPERATION instead.  So
// the state here is read back from the current context wherever OpenGL
// answers (resync): by the checks of glDrawArrays and glArrayElement outside a
// pair, and on entering a pair, by glBegin and by a glCallList that may open
// one.  Inside the pair the snapshot is followed with the commands the
// wrappers see.  A tarsel program changes the client state only through the
// wrappers; the commands that do are never compiled into display lists,
// except glEnable and glDisable, which Mesa accepts for the client arrays
// too.  Mesa ignores them between glBegin and glEnd (a pair a display list
// opened included), but not while a list is being compiled.  A switch of the
// current context inside a pair is the one change the snapshot cannot see.
//
// The shapes of freeglut point the vertex, normal and texture coordinate
// arrays at storage they free, and disable those arrays again: an array has
// storage only with a buffer object bound to it, or for the edge flags, when
// OpenGL's pointer is the address of the tarsel array last given through
// edgeFlagPointer and still kept.
#ifndef TARSEL_GL_CLIENT_STATE_H
#define TARSEL_GL_CLIENT_STATE_H

#include <GL/gl.h>

#include "tsl_native.h"

namespace client_state {

// One bit per client array, in the order of the table in client_state.cpp.
using Arrays = unsigned;

// The arrays that may be enabled: an array enabled between glBegin and glEnd
// counts, as a call the module does not see (a GLU quadric, a freeglut
// character) may have ended the pair.
extern Arrays enabled;
// The arrays that have storage.
extern Arrays backed;
// Between glBegin and glEnd, as OpenGL executes them.
extern bool pair_open;
// GL_COMPILE or GL_COMPILE_AND_EXECUTE while a display list is compiled; else 0.
extern GLenum compiling;
// Set once a client array has been enabled, or found enabled: until then
// entering a pair asks OpenGL nothing.
extern bool arrays_seen;

constexpr Arrays edge_flag_array = 1u << 5;

// Reads enabled and backed from the current context; with none, OpenGL
// answers that nothing is enabled.  Only where OpenGL answers, outside a pair.
void resync();
// On entering a pair: the snapshot the pair then follows.
inline void snapshot() {
    if (arrays_seen && !pair_open) resync();
}

// The arrays enabled without storage; the first one's name, for a refusal.
inline Arrays without_storage() { return enabled & ~backed; }
const char* first_name(Arrays arrays);

// The client array's bit, or 0 for any other capability; the arrays' enums
// all lie in one range, which holds few other capabilities.
Arrays array_bit(GLenum capability);
inline bool may_be_array(GLenum capability) {
    return capability - GL_VERTEX_ARRAY <= GL_SECONDARY_COLOR_ARRAY - GL_VERTEX_ARRAY;
}

// ---- The commands that change what is tracked ---------------------------------
// Each is told of an OpenGL call just before it is made.

void record_pair(bool opens);
inline void begin(GLenum mode) {
    // Mesa begins nothing for a mode past the adjacency ones, GL_PATCHES included.
    if (mode > GL_TRIANGLE_STRIP_ADJACENCY) return;
    if (compiling) record_pair(true);
    if (compiling == GL_COMPILE) return;
    snapshot();
    pair_open = true;
}
inline void end() {
    if (compiling) record_pair(false);
    if (compiling != GL_COMPILE) pair_open = false;
}

void enable_array(GLenum capability, bool on);
// glEnable and glDisable take the client arrays too.
inline void enable(GLenum capability) {
    if (may_be_array(capability)) enable_array(capability, true);
}
inline void disable(GLenum capability) {
    if (may_be_array(capability)) enable_array(capability, false);
}
void call_list(GLuint list);
void new_list(GLuint list, GLenum mode);
void end_list();
void delete_lists(GLuint list, GLsizei range);

void enable_client_state(GLenum array);
void disable_client_state(GLenum array);
void push_client_attrib(GLbitfield mask);
void pop_client_attrib();
void render_mode(GLenum mode);

// These keep the array the OpenGL call is given, a record of the argument
// vector `argv`, for as long as OpenGL may use its address.
void edge_flag_pointer(const tsl_object_t* argv, GLsizei stride, const GLboolean* flags);
void select_buffer(const tsl_object_t* argv, GLsizei size, GLuint* buffer);
void feedback_buffer(const tsl_object_t* argv, GLsizei size, GLenum type, GLfloat* buffer);

}  // namespace client_state

#endif
