#include "errors.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "client_state.h"
#include "context.h"

namespace gl_errors {

namespace {

struct ErrorName {
    GLenum code;
    const char* name;
};

// The # operator takes the argument unexpanded, so the name is "GL_INVALID_ENUM" and not its
// number.
#define GL_ERROR_NAME(code) \
    { code, #code }
// The length also bounds the loop in raise_pending.
const ErrorName error_names[] = {
    GL_ERROR_NAME(GL_INVALID_ENUM),
    GL_ERROR_NAME(GL_INVALID_VALUE),
    GL_ERROR_NAME(GL_INVALID_OPERATION),
    GL_ERROR_NAME(GL_STACK_OVERFLOW),
    GL_ERROR_NAME(GL_STACK_UNDERFLOW),
    GL_ERROR_NAME(GL_OUT_OF_MEMORY),
    GL_ERROR_NAME(GL_INVALID_FRAMEBUFFER_OPERATION),
    GL_ERROR_NAME(GL_CONTEXT_LOST),
    GL_ERROR_NAME(GL_TABLE_TOO_LARGE),
};
#undef GL_ERROR_NAME

}  // namespace

void raise_one(tsl_threadenv_t* threadenv, const char* function, unsigned error) {
    for (const ErrorName& e : error_names) {
        if (e.code == error) return tsl::raise_error(threadenv, "GLError", function, e.name);
    }
    // A code outside the table is given in hex, padded to four digits: 0x51A gives "0x051A".
    tsl::raise_formatted(threadenv, "GLError", function, "0x%04X", error);
}

void read_setting() {
    const char* setting = std::getenv("TARSEL_GL_ERRORS");
    // The match is exact, so "RAISE", "0" or an unset variable leaves the mode off.
    raising = setting && (!std::strcmp(setting, "raise") || !std::strcmp(setting, "1"));
}

// With no current context OpenGL ignores every call and records no error:
// the call reached nothing.  Else OpenGL keeps one flag per kind of error,
// so a loop of one turn per kind reads them all.
void raise_pending(tsl_threadenv_t* const* threadenv, const char* function) {
    if (!gl_context::current()) {
        return tsl::raise_error(*threadenv, "NoGLContext", function, "no current GL context");
    }
    if (client_state::may_be_in_pair_or_list()) return;
    for (std::size_t turn = 0; turn < std::size(error_names); ++turn) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        raise_one(*threadenv, function, error);
    }
}

}  // namespace gl_errors
