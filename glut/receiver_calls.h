// Methods that convert each argument in order by its GLUT parameter type,
// make one GLUT call and return the receiver; their lists expand here.
#ifndef TARSEL_GLUT_RECEIVER_CALLS_H
#define TARSEL_GLUT_RECEIVER_CALLS_H

#include <tuple>
#include <utility>

#include "argconv.h"
#include "method.h"

namespace tarsel_glut {

// Declared without a body, so a GLUT function whose parameter is neither double nor int, say
// float, compiles here but fails to link until its type gets a specialisation.
template <class Parameter>
Parameter convert(tsl_threadenv_t* threadenv, tsl_object_t* argv, int index, const char* name);

// A full specialisation is an ordinary function, so it needs inline to be included from several
// source files.
template <>
inline double convert<double>(tsl_threadenv_t* threadenv, tsl_object_t* argv, int index,
                              const char* name) {
    return init_dscalar(threadenv, argv, index, name);
}

template <>
inline int convert<int>(tsl_threadenv_t* threadenv, tsl_object_t* argv, int index,
                        const char* name) {
    return init_iscalar(threadenv, argv, index, name);
}

// A braced list runs the converters strictly in argument order.
template <class... Parameters, std::size_t... indices>
std::tuple<Parameters...> converted(void (*)(Parameters...),
                                    [[maybe_unused]] tsl_threadenv_t* threadenv,
                                    [[maybe_unused]] tsl_object_t* argv,
                                    [[maybe_unused]] const char* name,
                                    std::index_sequence<indices...>) {
    // For parameters (double, int, int) this expands to convert<double> on argv[0], then
    // convert<int> on argv[1] and argv[2]; an empty parameter list converts nothing and leaves the
    // named parameters unused.
    return {convert<Parameters>(threadenv, argv, static_cast<int>(indices), name)...};
}

// The function pointer is never called here; it only lets the compiler deduce the parameter types.
template <class... Parameters>
std::tuple<Parameters...> converted(void (*function)(Parameters...), tsl_threadenv_t* threadenv,
                                    tsl_object_t* argv, const char* name) {
    return converted(function, threadenv, argv, name, std::index_sequence_for<Parameters...>{});
}

}  // namespace tarsel_glut

// All conversions finish before the GLUT call starts. The guarded shapes use converted() directly
// instead, to test the counts between the two steps.
#define GLUT_RECEIVER_CALL(method, glut_call)                                                     \
    GLUT_METHOD(GLUT_Metaglut_##method, #glut_call, receiver) {                                   \
        std::apply(glut_call,                                                                     \
                   tarsel_glut::converted(glut_call, threadenv, argv, "GLUT_Metaglut_" #method)); \
        return self;                                                                              \
    }

// Shares its wrapper with glutGet, which has states that are answered before glutInit; the body
// asks for no current window.
#define GLUT_OVERLAY_CALL(method, glut_call)                            \
    GLUT_PREINIT_METHOD(GLUT_Metaglut_##method, #glut_call, receiver) { \
        glut_call();                                                    \
        return self;                                                    \
    }

// Without a current window the check raises the error, the GLUT call is skipped and the receiver
// is still returned.
#define GLUT_WINDOW_CALL(method, glut_call)                                    \
    GLUT_METHOD(GLUT_Metaglut_##method, #glut_call, receiver) {                \
        if (tarsel_glut::has_current_window(threadenv, function)) glut_call(); \
        return self;                                                           \
    }

#endif
