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

}  // namespace gl_context

#endif
