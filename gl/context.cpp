#include "context.h"

#define GLX_GLXEXT_PROTOTYPES
#include <GL/glx.h>
#include <GL/glxext.h>
#include <dlfcn.h>

namespace gl_context {

namespace {

using CurrentContext = void* (*)();

// EGL is not linked: a process that makes EGL contexts has it loaded already.
CurrentContext egl_current_context = nullptr;

// Mesa keeps its own record of the current context, the same for GLX and
// EGL, and reads it from one thread-local variable: asking GLX through its
// vendor dispatch costs some two hundred instructions a call.  It is looked
// up once, when a context is first current, as Mesa's driver is loaded with
// the first context; until then, and where there is no such driver, GLX and
// EGL answer.
bool mesa_looked_up = false;

}  // namespace

void resolve() {
    if (!egl_current_context) {
        egl_current_context =
            reinterpret_cast<CurrentContext>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    }
}

const void* window_system_current() {
    const void* context = glXGetCurrentContext();
    if (!context && egl_current_context) context = egl_current_context();
    if (!context || mesa_looked_up) return context;
    mesa_looked_up = true;
    // Only if loaded already: the handle keeps it for as long as the module.
    void* glapi = dlopen("libglapi.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* mesa = glapi ? dlsym(glapi, "_glapi_get_context") : nullptr;
    if (!mesa) return context;
    current_query = reinterpret_cast<const void* (*)()>(mesa);
    return current_query();
}

unsigned long identity() {
    if (const GLXContext glx = glXGetCurrentContext()) return glXGetContextIDEXT(glx);
    return egl_current_context ? reinterpret_cast<unsigned long>(egl_current_context()) : 0;
}

}  // namespace gl_context
