/*
 * Words the errors for the checks in preconditions.h, whose inline tests decide and come here only
 * on failure. Each function formats what is wrong and raises it under its own row of Precondition.
 * Control then returns to the check, which answers false so that the wrapper leaves out the OpenGL
 * call.
 */
#include "preconditions.h"

#include "tsl_preconditions.h"
#include "tsl_texture_size.h"

namespace gl_preconditions {

namespace {

struct Precondition {
#define GL_PRECONDITION TSL_PRECONDITION_ROW
#include "preconditions.def"
#undef GL_PRECONDITION
};

}  // namespace

void refuse_unbacked(tsl_threadenv_t* threadenv, const char* function,
                     client_state::Arrays arrays) {
    refuse_formatted(threadenv, Precondition::client_arrays_have_storage, function,
                     "the %s array is enabled but has no storage",
                     client_state::first_name(arrays));
}

void refuse_list_reach(tsl_threadenv_t* threadenv, const char* function,
                       const client_state::ListReach& reach) {
    // Whatever is neither missing nor a cycle reads as too deep, so a reach with ListFault::none
    // must not come here. A cycle with called 3 and list 3 ends in "reaches list 3 again".
    const char* met = reach.fault == client_state::ListFault::missing ? ", which does not exist"
                      : reach.fault == client_state::ListFault::cycle
                          ? " again"
                          : " deeper than the stack holds";
    refuse_formatted(threadenv, Precondition::list_calls_resolve, function,
                     "list %u, called between begin and end of the list being compiled, reaches "
                     "list %u%s",
                     reach.called, reach.list, met);
}

void refuse_texture(tsl_threadenv_t* threadenv, const char* function, GLsizei width,
                    GLsizei height) {
    refuse_formatted(threadenv, Precondition::texture_fits, function,
                     "%dx%d: Mesa ends the process on a width or height of %lld or more", width,
                     height, tsl::texture_extent_ending_process);
}

}  // namespace gl_preconditions
