// State shared by the GLUT module's files and the rules for the values its
// methods read and make.  Nothing here is exported: the library exports only
// its native methods.
#ifndef TARSEL_GLUT_MODULE_H
#define TARSEL_GLUT_MODULE_H

#include <initializer_list>

#include "tsl_native.h"

namespace tarsel_glut {

// ---- Module statics -----------------------------------------------------------

inline tsl_threadenv_t* glut_threadenv = nullptr;
inline tsl_object_t* glut_obj = nullptr;  // the global "GLUT/glut", once _init has run

// Copies of the idle and menu-status receivers; type symbol 0 means none.
inline tsl_object_t computer = {0, 0, nullptr};
inline tsl_object_t menustate = {0, 0, nullptr};

#define GLUT_CALLBACK(trampoline, statics, ...)       \
    inline tsl_sym_t statics##_mid = tsl::unresolved; \
    inline tsl_object_t* statics##_callback = nullptr;
#define GLUT_WINDOW_CALLBACK GLUT_CALLBACK
#include "callbacks.def"
#undef GLUT_WINDOW_CALLBACK
#undef GLUT_CALLBACK

// Class-symbol caches, in the order the package initialiser resolves them.
#define GLUT_CLASS_CACHES(X)                   \
    X(char_class, "tarsel/lang/Char")          \
    X(float_class, "tarsel/lang/Float")        \
    X(hmousebutton_class, "GLUT/HMouseButton") \
    X(hbitmapfont_class, "GLUT/HBitmapFont")   \
    X(hstrokefont_class, "GLUT/HStrokeFont")   \
    X(hmenu_class, "GLUT/HMenu")               \
    X(hrgbcomp_class, "GLUT/HRGBComp")         \
    X(hwindow_class, "GLUT/HWindow")           \
    X(strbuf_class, "tarsel/lang/StringBuffer")

#define GLUT_DECLARE_CACHE(cache, path) inline tsl_sym_t cache = tsl::unresolved;
GLUT_CLASS_CACHES(GLUT_DECLARE_CACHE)
#undef GLUT_DECLARE_CACHE

// ---- Values -------------------------------------------------------------------

// Window, menu, button and colour-component numbers are stored sign-extended.
inline tsl_object_t* push_handle(tsl_threadenv_t* threadenv, tsl_sym_t cls, int number) {
    return tsl::push_value(threadenv, cls, tsl::signed_payload(number));
}

inline tsl_object_t* push_integer(tsl_threadenv_t* threadenv, int number) {
    return tsl::push_value(threadenv, tsl::integer_type, tsl::signed_payload(number));
}

// Numbers of every kind (Integer, Char, window, menu, button, component) are
// the low 32 bits of the payload.
inline int number_arg(const tsl_object_t* argv, int index) { return tsl::int_payload(argv[index]); }

// Checks each argument in index order against its expected type; true when
// all passed.  A failed check still lets the caller read numbers.
inline bool check_args(tsl_threadenv_t* threadenv, const tsl_object_t* argv, const char* name,
                       std::initializer_list<tsl_sym_t> expected) {
    bool all = true;
    int index = 0;
    for (tsl_sym_t type : expected) all &= tsl::check_arg(threadenv, argv, index++, type, name);
    return all;
}

// A StringBuffer's payload points at its field records; the first one holds
// the address of the NUL-terminated characters.  Null when the check failed.
inline const char* string_arg(tsl_threadenv_t* threadenv, const tsl_object_t* argv, int index,
                              const char* name) {
    if (!tsl::check_arg(threadenv, argv, index, strbuf_class, name)) return nullptr;
    return tsl::address_payload<const char>(*tsl::address_payload<tsl_object_t>(argv[index]));
}

}  // namespace tarsel_glut

#endif
