/*
 * Records whether freeglut may be called and from which thread, and answers for methods that may
 * not call it. A method's quick test is against glut_thread alone; refuse_unusable works out
 * afterwards which reason applies.
 */
#include "glut_state.h"

#include "module.h"
#include "preconditions.h"

namespace tarsel_glut {

uintptr_t glut_owner = 0;
uintptr_t glut_thread = 0;

namespace {

bool deinitialised = false;

const char uninitialised[] = "GLUT is not initialised";

}  // namespace

bool freeglut_deinitialised() { return deinitialised; }

// glut_owner stays set, so later calls from its thread are refused as uninitialised and those from
// others still as a wrong thread.
void end_glut() {
    glut_thread = 0;
    deinitialised = true;
}

const char other_thread[] = "GLUT was initialised on another thread";

tsl_object_t* refuse_unusable(tsl_threadenv_t* threadenv, tsl_object_t* self, const char* function,
                              Answer answer) {
    // With glut_owner still 0 this holds on any thread, so the refusal then is for missing
    // initialisation.
    if (on_owner_thread()) {
        refuse(threadenv, Precondition::glut_initialised, function, uninitialised);
    } else {
        refuse(threadenv, Precondition::on_glut_thread, function, other_thread);
    }
    switch (answer) {
        case Answer::receiver:
            return self;
        case Answer::nil:
            break;
        case Answer::integer:
            return push_integer(threadenv, 0);
        case Answer::real:
            return tsl::push_value(threadenv, float_class, tsl::float_bits_payload(0.0f));
        case Answer::window:
            return push_handle(threadenv, hwindow_class, 0);
        case Answer::menu:
            return push_handle(threadenv, hmenu_class, 0);
    }
    return tsl::nil();
}

bool glut_initialised(tsl_threadenv_t* threadenv, const char* function) {
    if (glut_thread != 0) return true;
    refuse(threadenv, Precondition::glut_initialised, function, uninitialised);
    return false;
}

}  // namespace tarsel_glut
