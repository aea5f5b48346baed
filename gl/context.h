// The current GL context, as the window system keys it: what OpenGL keeps per
// context (client arrays, render mode, an open pair, the buffers it writes
// into) is found by this key.
#ifndef TARSEL_GL_CONTEXT_H
#define TARSEL_GL_CONTEXT_H

namespace gl_context {

// Looks up EGL's current-context query where the process has EGL; called by
// the package initialiser, before any other call here.
void resolve();

// GLX's current context, else EGL's (the contexts of programs without an X
// window: the smoke program, the tests of GL alone); null with none.
const void* current();

// What tells the current context from an earlier one freed at the same
// address: GLX's context XID, which the X client never hands out twice while
// it has others left; EGL has no such number, so 0 there, and with none.
unsigned long identity();

}  // namespace gl_context

#endif
