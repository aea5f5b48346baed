// Whether freeglut is initialised, and on which thread: what every method
// asks before it reaches freeglut (method.h), in one compare.
#ifndef TARSEL_GLUT_GLUT_STATE_H
#define TARSEL_GLUT_GLUT_STATE_H

#include <cstdint>

#include "tsl_native.h"

namespace tarsel_glut {

// Hidden, as the library's own definitions are, so that every export reads
// them directly rather than through the global offset table.
#define TARSEL_GLUT_STATE [[gnu::visibility("hidden")]] extern

// The thread pointer of the operating-system thread whose package initialiser
// ran last, 0 before any has run: the thread every method must come from.
TARSEL_GLUT_STATE uintptr_t glut_owner;

// glut_owner while freeglut is initialised, and 0 otherwise, which no
// thread's pointer is: one compare tells both.  Only that thread writes it.
TARSEL_GLUT_STATE uintptr_t glut_thread;

inline uintptr_t this_thread() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

inline bool glut_usable() { return this_thread() == glut_thread; }

// For methods whose freeglut functions need no glutInit.
inline bool on_owner_thread() { return glut_owner == 0 || this_thread() == glut_owner; }

// True for good once freeglut has been de-initialised: it cannot be
// initialised again in the same process.
bool freeglut_deinitialised();

// freeglut is de-initialised, as after a main loop that returned: every
// method that needs glutInit refuses from now on, and no package initialiser
// starts it again.
void end_glut();

// The second text of a refusal from another thread than GLUT's.
extern const char other_thread[];

// What a refused method answers in place of its usual result.
enum class Answer { receiver, nil, integer, real, window, menu };

// Refuses a method called uninitialised or from another thread than GLUT's.
[[gnu::cold, gnu::noinline]] tsl_object_t* refuse_unusable(tsl_threadenv_t* threadenv,
                                                           tsl_object_t* self, const char* function,
                                                           Answer answer);

// For a method that reaches freeglut uninitialised only on some paths; its
// caller is on the owner's thread already.
bool glut_initialised(tsl_threadenv_t* threadenv, const char* function);

}  // namespace tarsel_glut

#endif
