#include "preconditions.h"

namespace gl_preconditions {

namespace {

enum class Precondition {
#define GL_PRECONDITION(check, ...) check,
#include "preconditions.def"
#undef GL_PRECONDITION
};

const char* const error_kinds[] = {
#define GL_PRECONDITION(check, kind, ...) kind,
#include "preconditions.def"
#undef GL_PRECONDITION
};

const char* kind_of(Precondition precondition) {
    return error_kinds[static_cast<int>(precondition)];
}

}  // namespace

void refuse_unbacked(tsl_threadenv_t* threadenv, const char* function,
                     client_state::Arrays arrays) {
    tsl::raise_formatted(threadenv, kind_of(Precondition::client_arrays_have_storage), function,
                         "the %s array is enabled but has no storage",
                         client_state::first_name(arrays));
}

bool texture_fits(tsl_threadenv_t* threadenv, const char* function, GLsizei width, GLsizei height,
                  GLint border) {
    // What the query leaves with no current context, where OpenGL answers none.
    constexpr GLint unanswered = -1;
    GLint most = unanswered;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (most == unanswered) return true;
    const GLint limit = most + (border == 1 ? 2 : 0);
    if (width <= limit && height <= limit) return true;
    tsl::raise_formatted(threadenv, kind_of(Precondition::texture_fits), function,
                         "%dx%d is above the maximum texture size, %d", width, height, most);
    return false;
}

}  // namespace gl_preconditions
