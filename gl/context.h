// The current GL context, as the window system keys it: what OpenGL keeps per
// context (client arrays, render mode, an open pair, the buffers it writes
// into) is found by this key.
#ifndef TARSEL_GL_CONTEXT_H
#define TARSEL_GL_CONTEXT_H

namespace gl_context {

// Looks up EGL's current-context query where the process has EGL; called by
// the package initialiser, before any other call here.
void resolve();

const void* window_system_current();

// The query current() makes: Mesa's own once found (context.cpp), until then
// the window system's.
inline const void* (*current_query)() = window_system_current;

// The current context: Mesa's record of it where Mesa renders, else GLX's,
// else EGL's (the contexts of programs without an X window: the smoke
// program, the tests of GL alone); null with none.  The same context always
// gives the same key.
inline const void* current() { return current_query(); }

// What tells the current context from an earlier one freed at the same
// address: GLX's context XID, which the X client never hands out twice while
// it has others left; EGL has no such number, so there its handle, which
// only makes a mistake less likely; 0 with none.
unsigned long identity();

}  // namespace gl_context

#endif
