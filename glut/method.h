// GLUT_METHOD defines a native method of glut that calls freeglut: before its
// body runs, one compare tells that freeglut is initialised and that the call
// comes from the thread that initialised it; else the call is refused and
// answers `answer` (Answer in glut_state.h).  GLUT_PREINIT_METHOD defines
// one whose freeglut functions also work before glutInit: only the thread is
// checked.  The body sees threadenv, self, argv and `function`, the name of
// the GLUT function its refusals report, and is inlined into the export.
#ifndef TARSEL_GLUT_METHOD_H
#define TARSEL_GLUT_METHOD_H

#include "glut_state.h"
#include "preconditions.h"

#define GLUT_GUARDED_METHOD(export_name, glut_function, answer, usable)                            \
    [[gnu::always_inline]] static inline tsl_object_t* export_name##_body(                         \
        tsl_threadenv_t* threadenv, tsl_object_t* self, tsl_object_t* argv, const char* function); \
    TSL_NATIVE(export_name) {                                                                      \
        if (__builtin_expect(!tarsel_glut::usable(), 0))                                           \
            return tarsel_glut::refuse_unusable(threadenv, self, glut_function,                    \
                                                tarsel_glut::Answer::answer);                      \
        return export_name##_body(threadenv, self, argv, glut_function);                           \
    }                                                                                              \
    static inline tsl_object_t* export_name##_body(                                                \
        [[maybe_unused]] tsl_threadenv_t* threadenv, [[maybe_unused]] tsl_object_t* self,          \
        [[maybe_unused]] tsl_object_t* argv, [[maybe_unused]] const char* function)

#define GLUT_METHOD(export_name, glut_function, answer) \
    GLUT_GUARDED_METHOD(export_name, glut_function, answer, glut_usable)
#define GLUT_PREINIT_METHOD(export_name, glut_function, answer) \
    GLUT_GUARDED_METHOD(export_name, glut_function, answer, on_owner_thread)

#endif
