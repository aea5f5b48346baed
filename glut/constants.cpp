// The GLUT constants: Integer values and typed handles, all fresh values.
#include <GL/freeglut_std.h>

#include "module.h"

using namespace tarsel_glut;

namespace {

// Buttons and colour components are numbers, fonts the addresses of GLUT's font objects.
uintptr_t handle_payload(int number) { return tsl::signed_payload(number); }
uintptr_t handle_payload(const void* font) { return tsl::address_bits(font); }

}  // namespace

#define GLUT_INTEGER_CONSTANT(name)                                                               \
    TSL_NATIVE(GLUT_MetaGLUT_##name##_0) {                                                        \
        return tsl::push_value(threadenv, tsl::integer_type, tsl::unsigned_payload(GLUT_##name)); \
    }
#include "constants.def"
#undef GLUT_INTEGER_CONSTANT

#define GLUT_HANDLE_CONSTANT(name, cache)                                      \
    TSL_NATIVE(GLUT_MetaGLUT_##name##_0) {                                     \
        return tsl::push_value(threadenv, cache, handle_payload(GLUT_##name)); \
    }
#include "handle_constants.def"
#undef GLUT_HANDLE_CONSTANT
