// What OpenGL keeps of the client state that the wrappers hand it: which
// client arrays are enabled, which have storage, the client attribute stack,
// the render mode, an open pair, the display list being compiled, and the
// arrays whose addresses OpenGL keeps.
//
// OpenGL keeps all of it per context, so there is one record per context,
// found by the current context (gl/context.h) and made the first time a
// context is met.  A record is exact for what passed through the wrappers and
// is read back from OpenGL only where something else may have changed it: on
// first sight of a context, after commands made while a pair may have been
// open, and before refusing a draw (freeglut's shapes enable and disable
// arrays the wrappers never see).  OpenGL answers no query between glBegin
// and glEnd, and whether it accepted a glBegin cannot be asked without
// disturbing it, so a begin counts as a pair that may be open: inside one the
// record is followed, never read, and every command OpenGL may have ignored
// or taken is counted the way that is safe either way (an enabled array stays
// enabled, an array given stays kept beside the one it may replace).
//
// An array has storage only with a buffer object bound to it, or for the edge
// flags, when OpenGL's pointer is the address of a tarsel array given through
// edgeFlagPointer in that context and still kept.
#ifndef TARSEL_GL_CLIENT_STATE_H
#define TARSEL_GL_CLIENT_STATE_H

#include <GL/gl.h>

#include "context.h"
#include "tsl_native.h"

namespace client_state {

// One bit per client array, in the order of the table in client_state.cpp.
using Arrays = unsigned;

// The first array's name, for a refusal.
const char* first_name(Arrays arrays);

// Whether OpenGL may be between glBegin and glEnd, or compiling a display
// list, in the current context: then it answers no query, or compiles it.
bool may_be_in_pair_or_list();

// The client array's bit, or 0 for any other capability; the arrays' enums
// all lie in one range, which holds few other capabilities.
Arrays array_bit(GLenum capability);
inline bool may_be_array(GLenum capability) {
    return capability - GL_VERTEX_ARRAY <= GL_SECONDARY_COLOR_ARRAY - GL_VERTEX_ARRAY;
}

// ---- The current context's record ----------------------------------------------

// What the wrappers of glBegin, glEnd, glDrawArrays and glArrayElement read
// of a context's record, inline while the context stays current.
struct InlineRecord {
    // A glBegin was made and no glEnd since: OpenGL may be in a pair.
    bool open = false;
    // Commands were made that OpenGL may have ignored, or the context is new:
    // OpenGL's own answers are read at the next call outside a pair.
    bool stale = true;
    // GL_COMPILE or GL_COMPILE_AND_EXECUTE while a display list is compiled; else 0.
    GLenum compiling = 0;
    // A glBegin was compiled into that list and no glEnd since.
    bool list_pair_open = false;
    // The arrays that may be enabled, and those that surely have storage.
    Arrays enabled = 0, backed = 0;
};

// What stands for a record with no current context, where OpenGL does
// nothing: always stale, so that a begin takes the path that finds none.
inline InlineRecord no_context;
// The record last found, and its context's key.
inline const void* found_context = nullptr;
inline InlineRecord* found = &no_context;
// Finds or makes the record of a context other than the last one.
InlineRecord* find_other(const void* context);
// The current context's record, or no_context.
inline InlineRecord* record_here() {
    const void* context = gl_context::current();
    return context == found_context ? found : find_other(context);
}

// The arrays enabled without storage in the current context that a draw
// would read, read back from OpenGL first where the record may be stale and
// OpenGL answers; none with no current context, where OpenGL draws nothing.
// glArrayElement reads an array through a null pointer; glDrawArrays reads
// nothing through one, only through a pointer somewhere (at storage a
// freeglut shape freed, say), though between glBegin and glEnd, where OpenGL
// answers no query, and while a display list is being compiled, which copies
// the arrays, every enabled array without storage counts.
Arrays read_without_storage(bool null_pointers_read);
inline Arrays without_storage(bool null_pointers_read) {
    const InlineRecord* p = record_here();
    if (!p->stale && !p->enabled) return 0;
    return read_without_storage(null_pointers_read);
}

// ---- The commands that change what is tracked ---------------------------------
// Each is told of an OpenGL call just before it is made, in the current context.

void begin_in_list_or_stale();
void begin_past_adjacency(GLenum mode);
void end_in_list();

inline void begin(GLenum mode) {
    // Mesa begins nothing for a mode past the adjacency ones, GL_PATCHES
    // included, though it compiles a pair of GL_PATCHES into a list.
    if (mode > GL_TRIANGLE_STRIP_ADJACENCY) return begin_past_adjacency(mode);
    InlineRecord* p = record_here();
    if (p->compiling || p->stale) return begin_in_list_or_stale();
    p->open = true;
}
inline void end() {
    InlineRecord* p = record_here();
    if (p->compiling) return end_in_list();
    p->open = false;
}

void enable_array(GLenum capability, bool on);
// glEnable and glDisable take the client arrays too.
inline void enable(GLenum capability) {
    if (may_be_array(capability)) enable_array(capability, true);
}
inline void disable(GLenum capability) {
    if (may_be_array(capability)) enable_array(capability, false);
}
// ---- Lists called from a pair of the list being compiled ---------------------
// Ending a list, OpenGL follows every list called while a glBegin of the list
// itself was open, and through them every list they call, recursing: a list
// that does not exist, one met again on the way, or a chain deeper than the
// stack holds crashes the process.

enum class ListFault { none, missing, cycle, too_deep };
struct ListReach {
    ListFault fault = ListFault::none;
    GLuint list = 0;    // the list missing, met again or too deep
    GLuint called = 0;  // the list called that reaches it
};

// What OpenGL would meet following `list`, called now.
ListReach reach_of_call(GLuint list);
inline bool call_followed_at_end() { return record_here()->list_pair_open; }
inline bool calls_followed_at_end() { return record_here()->compiling; }
// What it would meet following the calls made so far, once the lists
// `list` to `list + range - 1` are deleted.
ListReach reach_after_deleting(GLuint list, GLsizei range);
// How many levels deep the walk may go with the stack this thread has left.
long long levels_the_stack_holds();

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
