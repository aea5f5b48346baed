#include "context.h"

#define GLX_GLXEXT_PROTOTYPES
#include <GL/glx.h>
#include <GL/glxext.h>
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

unsigned long identity() {
    const GLXContext glx = glXGetCurrentContext();
    return glx ? glXGetContextIDEXT(glx) : 0;
}

}  // namespace gl_context
