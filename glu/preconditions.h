// The GLU module's guards against states in which GLU would crash the
// process: each check raises the error kind of its row in preconditions.def,
// naming the GLU function and what is wrong, and the method skips the call.
#ifndef TARSEL_GLU_PRECONDITIONS_H
#define TARSEL_GLU_PRECONDITIONS_H

#include <GL/gl.h>
#include <dlfcn.h>

#include "quadrics.h"
#include "tsl_native.h"
#include "tsl_preconditions.h"
#include "tsl_texture_size.h"

namespace tarsel_glu {

struct Precondition {
#define GLU_PRECONDITION TSL_PRECONDITION_ROW
#include "preconditions.def"
#undef GLU_PRECONDITION
};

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

// GLU tries textures of about the image's size on OpenGL before it scales
// the image down to what fits: a size Mesa cannot survive ends the process
// there, and every other one works.
inline bool texture_fits(tsl_threadenv_t* threadenv, const char* function, int width, int height) {
    if (!tsl::texture_ends_process(tsl::glu_first_tried(width), tsl::glu_first_tried(height))) {
        return true;
    }
    refuse_formatted(threadenv, Precondition::texture_fits, function,
                     "%dx%d: GLU tries %lldx%lld on OpenGL, and Mesa ends the process on a width "
                     "or height of %lld or more",
                     width, height, tsl::glu_first_tried(width), tsl::glu_first_tried(height),
                     tsl::texture_extent_ending_process);
    return false;
}

}  // namespace tarsel_glu

#endif
