// The GLU module's guards against states in which GLU would crash the
// process: each check raises the error kind of its row in preconditions.def,
// naming the GLU function and what is wrong, and the method skips the call.
#ifndef TARSEL_GLU_PRECONDITIONS_H
#define TARSEL_GLU_PRECONDITIONS_H

#include <GL/gl.h>
#include <dlfcn.h>

#include "quadrics.h"
#include "tsl_native.h"

namespace tarsel_glu {

enum class Precondition {
#define GLU_PRECONDITION(check, kind, ...) check,
#include "preconditions.def"
#undef GLU_PRECONDITION
};

inline constexpr const char* precondition_kinds[] = {
#define GLU_PRECONDITION(check, kind, ...) kind,
#include "preconditions.def"
#undef GLU_PRECONDITION
};

[[gnu::cold, gnu::noinline]] inline void refuse(tsl_threadenv_t* threadenv, Precondition check,
                                                const char* function, const char* what) {
    tsl::raise_error(threadenv, precondition_kinds[static_cast<int>(check)], function, what);
}

// Whether the window system's library that made a context current reports
// one.  That library is loaded whenever a context is current, so only loaded
// ones are asked, and the module links none of them.
inline bool some_context_current() {
    static constexpr const char* libraries[][2] = {{"libGLX.so.0", "glXGetCurrentContext"},
                                                   {"libEGL.so.1", "eglGetCurrentContext"}};
    for (const auto& [library, getter] : libraries) {
        void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (!loaded) continue;
        const auto current = reinterpret_cast<void* (*)()>(dlsym(loaded, getter));
        const bool found = current && current();
        dlclose(loaded);
        if (found) return true;
    }
    return false;
}

// GLU asks OpenGL for its version before it builds mipmaps, and hands a null
// answer to strtod.  OpenGL answers nothing without a context, nor between
// glBegin and glEnd, where the question records GL_INVALID_OPERATION as every
// call OpenGL refuses there does.
[[gnu::cold, gnu::noinline]] inline void refuse_unanswered(tsl_threadenv_t* threadenv,
                                                           const char* function) {
    if (some_context_current()) {
        refuse(threadenv, Precondition::outside_begin_end, function, "between glBegin and glEnd");
    } else {
        refuse(threadenv, Precondition::has_current_context, function, "no current GL context");
    }
}

inline bool opengl_answers(tsl_threadenv_t* threadenv, const char* function) {
    if (glGetString(GL_VERSION)) return true;
    refuse_unanswered(threadenv, function);
    return false;
}

inline bool has_pixels(tsl_threadenv_t* threadenv, const char* function, const void* pixels) {
    if (pixels) return true;
    refuse(threadenv, Precondition::has_pixels, function, "the pixel buffer's address is null");
    return false;
}

// A null quadric is none: gluNewQuadric gave none, and the set never holds it.
inline bool is_live_quadric(tsl_threadenv_t* threadenv, const char* function,
                            const GLUquadric* quadric) {
    if (is_made_quadric(quadric)) return true;
    refuse(threadenv, Precondition::is_live_quadric, function,
           "the quadric was deleted or never made");
    return false;
}

// Asked once OpenGL answers.
inline bool texture_fits(tsl_threadenv_t* threadenv, const char* function, int width, int height) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (width <= most && height <= most) return true;
    tsl::raise_formatted(threadenv,
                         precondition_kinds[static_cast<int>(Precondition::texture_fits)], function,
                         "%dx%d is above the maximum texture size, %d", width, height, most);
    return false;
}

}  // namespace tarsel_glu

#endif
