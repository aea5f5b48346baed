// The callbacks GLUT calls, each turned into one call of a tarsel method: a
// guard, one push per GLUT parameter, one invocation on the saved environment.
#ifndef TARSEL_GLUT_TRAMPOLINES_H
#define TARSEL_GLUT_TRAMPOLINES_H

#include <GL/freeglut_std.h>

#include <cstdio>

#include "module.h"

namespace tarsel_glut {

// Receivers: null while the guard is closed.
struct glut_receiver {
    static tsl_object_t* get() { return glut_threadenv && glut_obj ? glut_obj : nullptr; }
};

template <tsl_object_t& record>
struct record_receiver {
    static tsl_object_t* get() { return glut_threadenv && record.type != 0 ? &record : nullptr; }
};
using computer_receiver = record_receiver<computer>;
using menustate_receiver = record_receiver<menustate>;

// The two lines printed before the guard.
struct no_trace {
    template <class... Parameters>
    static void print(Parameters...) {}
};

struct display_trace {
    static void print() { std::puts("display() called"); }
};

struct mouse_trace {
    static void print(int button, int state, int x, int y) {
        std::printf("mouse(%d,%d,%d,%d) called\n", button, state, x, y);
    }
};

// Key codes are zero-extended, everything else sign-extended.
inline void push_event_argument(unsigned char key) {
    tsl::push_value(glut_threadenv, tsl::integer_type, tsl::unsigned_payload(key));
}

inline void push_event_argument(int number) { push_integer(glut_threadenv, number); }

// A method object left null by a failed lookup dispatches nothing.
template <class Receiver, tsl_object_t** callback, class Trace, class... Parameters>
void trampoline(Parameters... parameters) {
    Trace::print(parameters...);
    tsl_object_t* receiver = Receiver::get();
    tsl_object_t* method = *callback;
    if (!receiver || !method) return;
    (push_event_argument(parameters), ...);
    tsl_threadenv_invoke_with_frame(glut_threadenv, receiver, method);
}

#define GLUT_WINDOW_CALLBACK(name, statics, key, missing, lookup, trace, registration, ...) \
    inline constexpr auto name =                                                            \
        &trampoline<glut_receiver, &statics##_callback, trace, ##__VA_ARGS__>;
#define GLUT_CALLBACK(name, statics, key, missing, lookup, receiver, ...) \
    inline constexpr auto name =                                          \
        &trampoline<receiver, &statics##_callback, no_trace, ##__VA_ARGS__>;
#include "callbacks.def"
#undef GLUT_CALLBACK
#undef GLUT_WINDOW_CALLBACK

}  // namespace tarsel_glut

#endif
