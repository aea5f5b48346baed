// Methods that convert each argument in order by its GLUT parameter type,
// make one GLUT call and return the receiver; their lists expand here.
#ifndef TARSEL_GLUT_RECEIVER_CALLS_H
#define TARSEL_GLUT_RECEIVER_CALLS_H

#include <tuple>
#include <utility>

#include "argconv.h"
#include "preconditions.h"

namespace tarsel_glut {

template <class Parameter>
Parameter convert(tsl_threadenv_t* threadenv, tsl_object_t* argv, int index, const char* name);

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
void call_converted(void (*function)(Parameters...), [[maybe_unused]] tsl_threadenv_t* threadenv,
                    [[maybe_unused]] tsl_object_t* argv, [[maybe_unused]] const char* name,
                    std::index_sequence<indices...>) {
    std::tuple<Parameters...> arguments{
        convert<Parameters>(threadenv, argv, static_cast<int>(indices), name)...};
    std::apply(function, arguments);
}

template <class... Parameters>
void call_converted(void (*function)(Parameters...), tsl_threadenv_t* threadenv, tsl_object_t* argv,
                    const char* name) {
    call_converted(function, threadenv, argv, name, std::index_sequence_for<Parameters...>{});
}

}  // namespace tarsel_glut

#define GLUT_RECEIVER_CALL(method, function)                                              \
    TSL_NATIVE(GLUT_Metaglut_##method) {                                                  \
        tarsel_glut::call_converted(function, threadenv, argv, "GLUT_Metaglut_" #method); \
        return self;                                                                      \
    }

#define GLUT_WINDOW_CALL(method, function)                                     \
    TSL_NATIVE(GLUT_Metaglut_##method) {                                       \
        if (tarsel_glut::has_current_window(threadenv, #function)) function(); \
        return self;                                                           \
    }

#endif
