// Every native method of the three module libraries and every converter, as
// the sweep sees them: the kind of each argument, the name its checks report
// and the form of its result.
#ifndef TARSEL_TESTS_ROBUSTNESS_METHODS_H
#define TARSEL_TESTS_ROBUSTNESS_METHODS_H

#include <string>
#include <vector>

namespace tarsel::test {

// What an argument position expects.  The throwaway kinds are windows, menus
// and quadrics that the call ends: each call gets one of its own.
enum class Kind {
    integer,
    real,
    character,
    string,
    int_array,
    float_array,
    pixel_buffer,
    window,
    throwaway_window,
    menu,
    throwaway_menu,
    button,
    bitmap_font,
    stroke_font,
    component,
    throwaway_peer,
    any,  // taken without a check
};

enum class Answer { nil, receiver, fresh, fresh_or_nil };

struct Method {
    std::string export_name;
    std::vector<Kind> args;
    std::string reported;  // the name in its CheckArg lines
    Answer answer;
    std::string result_class;  // of a fresh value
    bool on_peer = false;      // an instance method of GLU/QuadricPeer
};

// The class path a value of `kind` must conform to; "" for any.
std::string expected_class(Kind kind);

std::vector<Method> gl_methods();
std::vector<Method> glu_methods();
std::vector<Method> glut_methods();

// The converters: index 0 of a one-record vector, under the reported name "sweep".
struct Converter {
    std::string name;
    Kind kind;
};
extern const std::vector<Converter> converters;

}  // namespace tarsel::test

#endif
