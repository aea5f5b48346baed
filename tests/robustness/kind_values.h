// A value for an argument of each kind: the one place that goes through the
// kinds.  Each kind has a maker of its own, which a user overrides where it
// makes the kind from fixtures of its own or at random.  The defaults need no
// fixture and pass their kind's checks; the arrays and the pixel buffer have
// none, so they are nil, and a window or menu is number 1.  The fonts are
// GLUT's own: GLUT must be loaded to make one.
#ifndef TARSEL_TESTS_ROBUSTNESS_KIND_VALUES_H
#define TARSEL_TESTS_ROBUSTNESS_KIND_VALUES_H

#include <GL/freeglut_std.h>

#include "methods.h"
#include "vm.h"

namespace tarsel::test {

class KindValues {
public:
    explicit KindValues(Vm& vm) : vm_(vm) {}
    KindValues(const KindValues&) = delete;
    KindValues& operator=(const KindValues&) = delete;
    virtual ~KindValues() = default;

    tsl_object_t value(Kind kind) {
        switch (kind) {
            case Kind::integer:
                return integer();
            case Kind::real:
                return real();
            case Kind::character:
                return character();
            case Kind::string:
                return string();
            case Kind::int_array:
                return int_array();
            case Kind::float_array:
                return float_array();
            case Kind::pixel_buffer:
                return pixel_buffer();
            case Kind::window:
                return window();
            case Kind::throwaway_window:
                return throwaway_window();
            case Kind::menu:
                return menu();
            case Kind::throwaway_menu:
                return throwaway_menu();
            case Kind::button:
                return button();
            case Kind::bitmap_font:
                return bitmap_font();
            case Kind::stroke_font:
                return stroke_font();
            case Kind::component:
                return component();
            case Kind::throwaway_peer:
                return throwaway_peer();
            case Kind::any:
                break;
        }
        return vm_.nil();
    }

protected:
    virtual tsl_object_t integer() { return vm_.integer(1); }
    virtual tsl_object_t real() { return vm_.real(0.5f); }
    virtual tsl_object_t character() { return vm_.character('a'); }
    virtual tsl_object_t string() { return vm_.string("t"); }
    virtual tsl_object_t int_array() { return vm_.nil(); }
    virtual tsl_object_t float_array() { return vm_.nil(); }
    virtual tsl_object_t pixel_buffer() { return vm_.nil(); }
    virtual tsl_object_t window() { return vm_.handle("GLUT/HWindow", 1); }
    virtual tsl_object_t throwaway_window() { return window(); }
    virtual tsl_object_t menu() { return vm_.handle("GLUT/HMenu", 1); }
    virtual tsl_object_t throwaway_menu() { return menu(); }
    virtual tsl_object_t button() { return vm_.handle("GLUT/HMouseButton", GLUT_RIGHT_BUTTON); }
    virtual tsl_object_t bitmap_font() { return vm_.call("GLUT", "GLUT", "BITMAP_8_BY_13").value; }
    virtual tsl_object_t stroke_font() { return vm_.call("GLUT", "GLUT", "STROKE_ROMAN").value; }
    virtual tsl_object_t component() { return vm_.handle("GLUT/HRGBComp", GLUT_RED); }
    virtual tsl_object_t throwaway_peer() { return vm_.call("GLU", "Quadric", "createpeer").value; }

private:
    Vm& vm_;
};

}  // namespace tarsel::test

#endif
