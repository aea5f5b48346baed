// The GLU module's guards against states in which GLU would crash the
// process: each check raises the error kind of its row in preconditions.def,
// naming the GLU function and what is wrong, and the method skips the call.
#ifndef TARSEL_GLU_PRECONDITIONS_H
#define TARSEL_GLU_PRECONDITIONS_H

#include <GL/gl.h>

#include "begin_end_flag.h"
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

// The GL module's tracking, because no OpenGL query answers inside a pair
// without setting an error.
inline bool outside_begin_end(tsl_threadenv_t* threadenv, const char* function) {
    if (!tarsel_inside_begin_end) return true;
    refuse(threadenv, Precondition::outside_begin_end, function, "between glBegin and glEnd");
    return false;
}

// GLU asks OpenGL for its version before it builds mipmaps; without a
// context the answer is null.  Asked only outside a pair.
inline bool has_current_context(tsl_threadenv_t* threadenv, const char* function) {
    if (glGetString(GL_VERSION)) return true;
    refuse(threadenv, Precondition::has_current_context, function, "no current GL context");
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

// Asked with a context current, outside a pair.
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
