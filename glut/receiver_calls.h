// Methods that convert each argument in order by its GLUT parameter type,
// make one GLUT call and return the receiver; their lists expand here.
#ifndef TARSEL_GLUT_RECEIVER_CALLS_H
#define TARSEL_GLUT_RECEIVER_CALLS_H

#include <tuple>
#include <utility>

#include "argconv.h"
#include "method.h"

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
std::tuple<Parameters...> converted(void (*)(Parameters...),
                                    [[maybe_unused]] tsl_threadenv_t* threadenv,
                                    [[maybe_unused]] tsl_object_t* argv,
                                    [[maybe_unused]] const char* name,
                                    std::index_sequence<indices...>) {
    return {convert<Parameters>(threadenv, argv, static_cast<int>(indices), name)...};
}

template <class... Parameters>
std::tuple<Parameters...> converted(void (*function)(Parameters...), tsl_threadenv_t* threadenv,
                                    tsl_object_t* argv, const char* name) {
    return converted(function, threadenv, argv, name, std::index_sequence_for<Parameters...>{});
}

// A shape's two counts are its last two parameters.
template <class... Parameters>
bool counts_fit(tsl_threadenv_t* threadenv, const char* function, const Mesh& mesh,
                const std::tuple<Parameters...>& arguments) {
    constexpr std::size_t count = sizeof...(Parameters);
    return shape_fits(threadenv, function, mesh, std::get<count - 2>(arguments),
                      std::get<count - 1>(arguments));
}

}  // namespace tarsel_glut

#define GLUT_RECEIVER_CALL(method, function)                                                     \
    GLUT_METHOD(GLUT_Metaglut_##method, #function, receiver) {                                   \
        std::apply(function,                                                                     \
                   tarsel_glut::converted(function, threadenv, argv, "GLUT_Metaglut_" #method)); \
        return self;                                                                             \
    }

#define GLUT_OVERLAY_CALL(method, function)                            \
    GLUT_PREINIT_METHOD(GLUT_Metaglut_##method, #function, receiver) { \
        function();                                                    \
        return self;                                                   \
    }

#define GLUT_SHAPE_CALL(method, function, mesh)                                            \
    GLUT_METHOD(GLUT_Metaglut_##method, #function, receiver) {                             \
        const auto arguments =                                                             \
            tarsel_glut::converted(function, threadenv, argv, "GLUT_Metaglut_" #method);   \
        if (tarsel_glut::counts_fit(threadenv, #function, tarsel_glut::mesh, arguments)) { \
            std::apply(function, arguments);                                               \
        }                                                                                  \
        return self;                                                                       \
    }

#define GLUT_WINDOW_CALL(method, function)                                     \
    GLUT_METHOD(GLUT_Metaglut_##method, #function, receiver) {                 \
        if (tarsel_glut::has_current_window(threadenv, #function)) function(); \
        return self;                                                           \
    }

#endif
