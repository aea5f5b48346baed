// A native method written against the installed headers.
#include <string_view>

#include "argconv.h"
#include "tarsel_gl_version.h"
#include "tsl_native.h"

// Comparing through string_view checks the characters at compile time; == on two plain literals
// would compare addresses. PACKAGE_VERSION has to come from the build as a string.
static_assert(std::string_view(TARSEL_GL_VERSION_STRING) == PACKAGE_VERSION,
              "the version header belongs to the package found");
static_assert(TARSEL_GL_VERSION >= TARSEL_GL_MAKE_VERSION(0, 1, 0), "the version orders");

TSL_NATIVE(Consumer_Metaconsumer_twice_1) {
    const int n = init_iscalar(threadenv, argv, 0, "twice");
    return tsl::push_value(threadenv, tsl::integer_type, tsl::signed_payload(2 * n));
}
