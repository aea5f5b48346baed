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

void refuse_unbacked(tsl_threadenv_t* threadenv, const char* function) {
    tsl::raise_formatted(threadenv, kind_of(Precondition::client_arrays_have_storage), function,
                         "the %s array is enabled but has no storage",
                         client_state::first_name(client_state::without_storage()));
}

}  // namespace gl_preconditions
