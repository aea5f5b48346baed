#include "context.h"

#include <GL/glx.h>
#include <dlfcn.h>

namespace gl_context {

namespace {

// EGL is not linked: a process that makes EGL contexts has it loaded already.
using EglCurrentContext = void* (*)();
EglCurrentContext egl_current_context = nullptr;

}  // namespace

void resolve() {
    if (!egl_current_context) {
        egl_current_context =
            reinterpret_cast<EglCurrentContext>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    }
}

const void* current() {
    if (const GLXContext glx = glXGetCurrentContext()) return glx;
    return egl_current_context ? egl_current_context() : nullptr;
}

}  // namespace gl_context
