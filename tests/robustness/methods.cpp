// The method set: the generated methods expand from the modules' own lists,
// their kinds from the letters and GLUT parameter types; the hand-written
// methods are this file's own table, written from the documented tables and
// not read from the modules, with the names their checks report taken from
// the table the docs are generated from, so the sweep checks what the docs say.
#include "methods.h"

#include <GL/freeglut_std.h>
#include <GL/gl.h>

#include <stdexcept>
#include <type_traits>

#include "reported_names.h"

namespace tarsel::test {
namespace {

// Builds the tables that drive the robustness sweep: one row per native method, giving its
// argument kinds, the name its checks report and the form of its result. Each list function starts
// from rows written by hand, and those for GL and GLUT then add rows by including .def lists under
// temporary macros. The sweep turns a row's kinds into correct and wrong values, and uses
// expected_class to tell which class a check should name. SweepSet compares the export names with
// the libraries' exports, so a missing or repeated row fails there.
const std::string integer = "tarsel/lang/Integer";
// These strings are constructed at program start, so the list functions must not be called from
// another file's static initializer, where they may not exist yet.
const std::string hwindow = "GLUT/HWindow";
const std::string hmenu = "GLUT/HMenu";

// Turns a wrapper's letter string into one kind per argument, in order: "iff" gives integer, real,
// real. The position in the result is the argument index the sweep expects in a CheckArg line. A
// letter outside the cases adds nothing, which would shift the index of every argument after it.
std::vector<Kind> from_letters(const char* letters) {
    std::vector<Kind> kinds;
    for (const char* c = letters; *c; ++c) {
        switch (*c) {
            case 'i':
            case 'b':
                kinds.push_back(Kind::integer);
                break;
            case 'f':
            case 'd':
                kinds.push_back(Kind::real);
                break;
            // Capital letters stand for whole arrays, where the lower-case ones stand for single
            // numbers.
            case 'I':
            case 'B':
                kinds.push_back(Kind::int_array);
                break;
            case 'F':
                kinds.push_back(Kind::float_array);
                break;
        }
    }
    return kinds;
}

// Deduces the return type from the function's address and never calls it. A void function answers
// nil; one with a result, such as glGetError, answers a fresh value.
template <class R, class... P>
Answer gl_answer(R (*)(P...)) {
    return std::is_void_v<R> ? Answer::nil : Answer::fresh;
}

// double -> Float, int -> Integer.
template <class... P>
std::vector<Kind> glut_kinds(void (*)(P...)) {
    // The pack expands to one kind per parameter, so glutSolidSphere(double, int, int) gives real,
    // integer, integer. Every type other than double counts as integer, even float, and a function
    // that returns a value does not match the parameter type and fails to compile.
    return {(std::is_same_v<P, double> ? Kind::real : Kind::integer)...};
}

// A hand-written method, with the name its checks report as the docs give it.
Method hand(const char* export_name, std::vector<Kind> args, Answer answer, const std::string& cls,
            bool on_peer = false) {
    // A new hand-written method needs its row in reported_names.def first. Without one the throw
    // stops the whole list from being built, so the gap shows up as a failed test and not as a
    // null row read below.
    const reported_names::Row* row = reported_names::find(export_name);
    if (!row)
        throw std::logic_error(std::string("reported_names.def has no row for ") + export_name);
    return {export_name, std::move(args), row->name, answer, cls, on_peer};
}

// A row without arguments gets just the sweep's one call with correct arguments, which checks that
// the result is a fresh value of `cls`.
Method constant(const std::string& export_name, const std::string& cls = integer) {
    return {export_name, {}, "", Answer::fresh, cls};
}

}  // namespace

std::vector<Method> gl_methods() {
    // The number ending an export name is its argument count, so the kinds listed must agree with
    // it: drawPixels_5 has four integers and a buffer. The pixel methods stand here because
    // from_letters has no letter for a pixel buffer.
    std::vector<Method> m = {
        hand("GL_MetaLibrary_init_0", {}, Answer::nil, ""),
        hand("GL_Metagl__drawPixels_5",
             {Kind::integer, Kind::integer, Kind::integer, Kind::integer, Kind::pixel_buffer},
             Answer::nil, ""),
        hand("GL_Metagl__readPixels_7",
             {Kind::integer, Kind::integer, Kind::integer, Kind::integer, Kind::integer,
              Kind::integer, Kind::pixel_buffer},
             Answer::nil, ""),
        hand("GL_Metagl__texImage2D_9",
             {Kind::integer, Kind::integer, Kind::integer, Kind::integer, Kind::integer,
              Kind::integer, Kind::integer, Kind::integer, Kind::pixel_buffer},
             Answer::nil, ""),
    };
// The literals join, so name Foo with count 2 becomes "GL_Metagl_Foo_2". The count goes into the
// name alone; the kinds come from the letters. Checks report the C function's name here, not the
// export name. The Integer class is given to void functions too, but it is not looked at when the
// answer is nil.
#define WRAP(name, function, count, letters)                                      \
    m.push_back({"GL_Metagl_" #name "_" #count, from_letters(letters), #function, \
                 gl_answer(&function), integer});
// The other entry forms drop their extra parameters and make the same row. Their arguments are
// macro-expanded before they reach WRAP, so a name that is itself a macro would be turned into a
// string in its expanded form.
#define WRAP_TELLS(name, function, count, letters, tell) WRAP(name, function, count, letters)
#define WRAP_CHECKS(name, function, count, letters, check, how) WRAP(name, function, count, letters)
#define WRAP_CHECKS_TELLS(name, function, count, letters, check, tell) WRAP(name, function, count, letters)
#include "GLFunctions.def"
#undef WRAP
#undef WRAP_TELLS
#undef WRAP_CHECKS
#undef WRAP_CHECKS_TELLS
#define CONSTANT(name) m.push_back(constant("GL_MetaGL_" #name "_0"));
// A name that starts with a digit takes a second underscore: 2D becomes "GL_MetaGL__2D_0".
#define DIGIT_CONSTANT(name) m.push_back(constant("GL_MetaGL__" #name "_0"));
// The value is dropped because the sweep checks the form and class of a constant, not its number.
#define VALUE_CONSTANT(name, value) CONSTANT(name)
#include "GLConstants.def"
#undef CONSTANT
#undef DIGIT_CONSTANT
#undef VALUE_CONSTANT
    return m;
}

std::vector<Method> glu_methods() {
    const Kind i = Kind::integer, f = Kind::real;
    // deletepeer takes a throwaway peer because the call ends it, while the rows marked true all
    // run on the one peer the fixture keeps. GLU's init answers its receiver, where GL's answers
    // nil.
    return {
        hand("GLU_MetaLibrary_init_0", {}, Answer::receiver, ""),
        hand("GLU_MetaGLU_FILL_0", {}, Answer::fresh, integer),
        hand("GLU_MetaGLU_SMOOTH_0", {}, Answer::fresh, integer),
        hand("GLU_Metaglu_perspective_4", {f, f, f, f}, Answer::nil, ""),
        hand("GLU_MetaQuadric_createpeer_0", {}, Answer::fresh, "GLU/QuadricPeer"),
        hand("GLU_MetaQuadric_deletepeer_1", {Kind::throwaway_peer}, Answer::nil, ""),
        hand("GLU_QuadricPeer_drawStyle_1", {i}, Answer::nil, "", true),
        hand("GLU_QuadricPeer_normals_1", {i}, Answer::nil, "", true),
        hand("GLU_QuadricPeer_sphere_3", {f, i, i}, Answer::nil, "", true),
        hand("GLU_Metaglu__build2DMipmaps_7", {i, i, i, i, i, i, Kind::pixel_buffer}, Answer::nil,
             ""),
    };
}

std::vector<Method> glut_methods() {
    const Kind i = Kind::integer, f = Kind::real, s = Kind::string, w = Kind::window,
               menu = Kind::menu, c = Kind::character;
    const Answer self = Answer::receiver, nil = Answer::nil, fresh = Answer::fresh;
    // Rows run in this order on shared GLUT state. The tests without a window move both
    // createWindow rows to the end, since a new window would end that state. Methods that destroy
    // a window or menu take throwaway kinds, so the sweep's own survive for later rows. Kind::any
    // marks callbacks taken unchecked: each wrong value must pass without a CheckArg line.
    std::vector<Method> m = {
        hand("GLUT_MetaLibrary_init_0", {}, self, ""),
        hand("GLUT_Metaglut__init_0", {}, self, ""),
        hand("GLUT_Metaglut_idleFunc_1", {Kind::any}, nil, ""),
        hand("GLUT_Metaglut_menuStateFunc_1", {Kind::any}, nil, ""),
        hand("GLUT_Metaglut__timerFunc_2", {i, i}, nil, ""),
        hand("GLUT_Metaglut_initDisplayMode_1", {i}, nil, ""),
        hand("GLUT_Metaglut_initWindowPosition_2", {i, i}, nil, ""),
        hand("GLUT_Metaglut_initWindowSize_2", {i, i}, nil, ""),
        hand("GLUT_Metaglut__mainLoop_0", {}, nil, ""),
        // The title is checked, under the method's export name: a payload that
        // is no StringBuffer is never read as characters, and the answer is nil.
        hand("GLUT_Metaglut__createWindow_1", {s}, Answer::fresh_or_nil, hwindow),
        hand("GLUT_Metaglut_createWindow_5", {w, i, i, i, i}, fresh, hwindow),
        hand("GLUT_Metaglut__destroyWindow_1", {Kind::throwaway_window}, nil, ""),
        hand("GLUT_Metaglut_postRedisplay_1", {w}, self, ""),
        hand("GLUT_Metaglut_getWindow_0", {}, fresh, hwindow),
        hand("GLUT_Metaglut_setWindow_1", {w}, self, ""),
        hand("GLUT_Metaglut__setWindowTitle_1", {s}, self, ""),
        hand("GLUT_Metaglut__setIconTitle_1", {s}, self, ""),
        hand("GLUT_Metaglut_positionWindow_2", {i, i}, self, ""),
        hand("GLUT_Metaglut_reshapeWindow_2", {i, i}, self, ""),
        hand("GLUT_Metaglut_useLayer_1", {i}, self, ""),
        hand("GLUT_Metaglut_postOverlayRedisplay_1", {w}, self, ""),
        hand("GLUT_Metaglut__createMenu_0", {}, fresh, hmenu),
        hand("GLUT_Metaglut__destroyMenu_1", {Kind::throwaway_menu}, self, ""),
        hand("GLUT_Metaglut_getMenu_0", {}, fresh, hmenu),
        hand("GLUT_Metaglut_setMenu_1", {menu}, self, ""),
        hand("GLUT_Metaglut__addMenuEntry_2", {s, i}, self, ""),
        hand("GLUT_Metaglut__addSubMenu_2", {s, menu}, self, ""),
        hand("GLUT_Metaglut__changeToMenuEntry_3", {i, s, i}, self, ""),
        hand("GLUT_Metaglut__changeToSubMenu_3", {i, s, menu}, self, ""),
        hand("GLUT_Metaglut_removeMenuItem_1", {i}, self, ""),
        hand("GLUT_Metaglut_attachMenu_1", {Kind::button}, self, ""),
        hand("GLUT_Metaglut_detachMenu_1", {Kind::button}, self, ""),
        hand("GLUT_Metaglut_setColor_4", {i, f, f, f}, self, ""),
        hand("GLUT_Metaglut_getColor_2", {i, Kind::component}, fresh, "tarsel/lang/Float"),
        hand("GLUT_Metaglut_copyColormap_1", {w}, self, ""),
        hand("GLUT_Metaglut_bitmapCharacter_2", {Kind::bitmap_font, c}, self, ""),
        hand("GLUT_Metaglut_bitmapWitdh_2", {Kind::bitmap_font, c}, fresh, integer),
        hand("GLUT_Metaglut_strokeCharacter_2", {Kind::stroke_font, c}, self, ""),
        hand("GLUT_Metaglut_strokeWitdh_2", {Kind::stroke_font, c}, fresh, integer),
        hand("GLUT_Metaglut_get_1", {i}, fresh, integer),
        hand("GLUT_Metaglut_layerGet_1", {i}, fresh, integer),
        hand("GLUT_Metaglut_deviceGet_1", {i}, fresh, integer),
        hand("GLUT_Metaglut_getModifiers_0", {}, fresh, integer),
        hand("GLUT_Metaglut__extensionSupported_1", {s}, fresh, integer),
    };
// Unlike WRAP, this adds no count, so the entry's method text must be the whole rest of the export
// name. The same string serves as the reported name, and the kinds come from the C function's own
// signature.
#define GLUT_RECEIVER_CALL(method, function) \
    m.push_back(                             \
        {"GLUT_Metaglut_" #method, glut_kinds(&function), "GLUT_Metaglut_" #method, self, ""});
// An alias without parameters: the arguments that follow it in the list are picked up by
// GLUT_RECEIVER_CALL when the text is scanned again.
#define GLUT_WINDOW_CALL GLUT_RECEIVER_CALL
#define GLUT_OVERLAY_CALL GLUT_RECEIVER_CALL
#define GLUT_SHAPE_CALL(method, function, mesh) GLUT_RECEIVER_CALL(method, function)
#define GLUT_FIXED_SHAPE_CALL(method, function, arrays) GLUT_RECEIVER_CALL(method, function)
#include "shapes.def"
#include "window_calls.def"
#undef GLUT_SHAPE_CALL
#undef GLUT_FIXED_SHAPE_CALL
#undef GLUT_WINDOW_CALL
#undef GLUT_OVERLAY_CALL
#undef GLUT_RECEIVER_CALL
#define GLUT_INTEGER_CONSTANT(name) m.push_back(constant("GLUT_MetaGLUT_" #name "_0"));
#include "constants.def"
#undef GLUT_INTEGER_CONSTANT
    // These constants answer handle objects instead of Integers, so each is paired with its class:
    // LEFT_BUTTON becomes GLUT_MetaGLUT_LEFT_BUTTON_0 with class GLUT/HMouseButton.
    const std::vector<std::pair<std::string, std::string>> handles = {
        {"LEFT_BUTTON", "GLUT/HMouseButton"},
        {"MIDDLE_BUTTON", "GLUT/HMouseButton"},
        {"RIGHT_BUTTON", "GLUT/HMouseButton"},
        {"BITMAP_8_BY_13", "GLUT/HBitmapFont"},
        {"BITMAP_9_BY_15", "GLUT/HBitmapFont"},
        {"BITMAP_HELVETICA_10", "GLUT/HBitmapFont"},
        {"BITMAP_HELVETICA_12", "GLUT/HBitmapFont"},
        {"BITMAP_HELVETICA_18", "GLUT/HBitmapFont"},
        {"BITMAP_TIMES_ROMAN_10", "GLUT/HBitmapFont"},
        {"BITMAP_TIMES_ROMAN_24", "GLUT/HBitmapFont"},
        {"STROKE_MONO_ROMAN", "GLUT/HStrokeFont"},
        {"STROKE_ROMAN", "GLUT/HStrokeFont"},
        {"RED", "GLUT/HRGBComp"},
        {"GREEN", "GLUT/HRGBComp"},
        {"BLUE", "GLUT/HRGBComp"},
    };
    for (const auto& [name, cls] : handles)
        m.push_back(constant("GLUT_MetaGLUT_" + name + "_0", cls));
    return m;
}

std::string expected_class(Kind kind) {
    // With no default case, a compiler that warns about unhandled enumerators can point out a Kind
    // added without a class.
    switch (kind) {
        case Kind::integer:
            return integer;
        case Kind::real:
            return "tarsel/lang/Float";
        case Kind::character:
            return "tarsel/lang/Char";
        case Kind::string:
            return "tarsel/lang/StringBuffer";
        // Both array kinds share one class, so the class alone cannot tell their elements apart.
        // The sweep therefore adds its own case for an array of the wrong element type.
        case Kind::int_array:
        case Kind::float_array:
            return "tarsel/lang/PackedArray";
        case Kind::pixel_buffer:
            return "img/RGBAPixelBuffer";
        case Kind::window:
        // A throwaway kind differs from its lasting counterpart in lifetime, not in class.
        case Kind::throwaway_window:
            return "GLUT/HWindow";
        case Kind::menu:
        case Kind::throwaway_menu:
            return "GLUT/HMenu";
        case Kind::button:
            return "GLUT/HMouseButton";
        case Kind::bitmap_font:
            return "GLUT/HBitmapFont";
        case Kind::stroke_font:
            return "GLUT/HStrokeFont";
        case Kind::component:
            return "GLUT/HRGBComp";
        case Kind::throwaway_peer:
            return "GLU/QuadricPeer";
        case Kind::any:
            break;
    }
    return "";
}

// The names must match both the exported symbols and the branches of convert() in the sweep, which
// calls nothing for a name it does not know. The float and double scalar converters share
// Kind::real, as both take a Float.
const std::vector<Converter> converters = {
    {"init_iscalar", Kind::integer}, {"init_fscalar", Kind::real},     {"init_dscalar", Kind::real},
    {"init_ivec", Kind::int_array},  {"init_fvec", Kind::float_array},
};

}  // namespace tarsel::test
