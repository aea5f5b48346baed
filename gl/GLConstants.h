// The machinery behind GLConstants.def: each accessor pushes a fresh Integer
// holding its constant as an unsigned 32-bit value.
#ifndef TARSEL_GL_CONSTANTS_H
#define TARSEL_GL_CONSTANTS_H

#include <GL/gl.h>

#include "tsl_native.h"

namespace gl_constants {

constexpr bool is_unsigned_32(long long value) { return value >= 0 && value <= 0xFFFFFFFFLL; }

inline tsl_object_t* push(tsl_threadenv_t* threadenv, uint32_t value) {
    return tsl::push_value(threadenv, tsl::integer_type, tsl::unsigned_payload(value));
}

}  // namespace gl_constants

#define GL_CONSTANT_ACCESSOR(export_name, value)                  \
    static_assert(gl_constants::is_unsigned_32(value),            \
                  #export_name ": not an unsigned 32-bit value"); \
    TSL_NATIVE(export_name) { return gl_constants::push(threadenv, value); }

// The name is only pasted, never expanded on its own, so a name that is also
// some header's macro still gives its GL_ constant.
#define CONSTANT(name) GL_CONSTANT_ACCESSOR(GL_MetaGL_##name##_0, GL_##name)
// A name that begins with a digit gets an underscore in front: GL_2D is _2D.
#define DIGIT_CONSTANT(name) GL_CONSTANT_ACCESSOR(GL_MetaGL__##name##_0, GL_##name)
// A value the system headers do not give as this module's value.
#define VALUE_CONSTANT(name, value) GL_CONSTANT_ACCESSOR(GL_MetaGL_##name##_0, value)

#endif
