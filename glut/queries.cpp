// Colour map, fonts and state queries.  Methods with a value of their own
// push it before any check; a rejected font or extension name is never used
// as an address: GLUT is not called and the value stays the Integer 0.
#include <GL/freeglut_std.h>
// GLUT_INIT_STATE
#include <GL/freeglut_ext.h>

#include "argconv.h"
#include "method.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

using font_width = int (*)(void* font, int character);
using state_query = int (*)(GLenum state);

// A font handle is the full address of one of GLUT's font objects; freeglut
// only warns about an address that is none of its fonts, null included.
tsl_object_t* width_of(tsl_threadenv_t* threadenv, tsl_object_t* argv, tsl_sym_t font_class,
                       font_width width, const char* name) {
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    const auto font = tsl::address_arg(threadenv, argv, 0, font_class, name);
    tsl::check_arg(threadenv, argv, 1, char_class, name);
    return tsl::fill(slot, integer,
                     tsl::signed_payload(font ? width(*font, number_arg(argv, 1)) : 0));
}

void draw_character(tsl_threadenv_t* threadenv, tsl_object_t* argv, tsl_sym_t font_class,
                    void (*draw)(void* font, int character), const char* name) {
    const auto font = tsl::address_arg(threadenv, argv, 0, font_class, name);
    tsl::check_arg(threadenv, argv, 1, char_class, name);
    if (font) draw(*font, number_arg(argv, 1));
}

// glutGet(GLUT_FULL_SCREEN) reads the current window without testing that
// there is one.
constexpr GLenum full_screen = GLUT_FULL_SCREEN;

// freeglut reads its joystick table for these states before anything has made
// it; asking whether there is a joystick makes it.
bool reads_joysticks(state_query query, GLenum state) {
    return query == glutDeviceGet &&
           (state == GLUT_JOYSTICK_BUTTONS || state == GLUT_JOYSTICK_AXES);
}

// glutGet answers these before it checks that freeglut is initialised.
bool answered_uninitialised(state_query query, GLenum state) {
    return query == glutGet && (state == GLUT_INIT_STATE || state == GLUT_ELAPSED_TIME);
}

tsl_object_t* state_of(tsl_threadenv_t* threadenv, tsl_object_t* argv, state_query query,
                       const char* function, const char* name) {
    tsl_object_t* slot = tsl::push_value(threadenv, integer, 0);
    check_args(threadenv, argv, name, {integer});
    const auto state = static_cast<GLenum>(number_arg(argv, 0));
    if (!answered_uninitialised(query, state) && !glut_initialised(threadenv, function)) {
        return slot;
    }
    if (query == glutGet && state == full_screen && !has_current_window(threadenv, function)) {
        return slot;
    }
    if (reads_joysticks(query, state)) glutDeviceGet(GLUT_HAS_JOYSTICK);
    return tsl::fill(slot, integer, tsl::signed_payload(query(state)));
}

}  // namespace

// The colours are converted before the index is checked.
GLUT_METHOD(GLUT_Metaglut_setColor_4, "glutSetColor", receiver) {
    const char* name = "GLUT_Metaglut_setColor_4";
    const float red = init_fscalar(threadenv, argv, 1, name);
    const float green = init_fscalar(threadenv, argv, 2, name);
    const float blue = init_fscalar(threadenv, argv, 3, name);
    tsl::check_arg(threadenv, argv, 0, integer, name);
    if (has_current_window(threadenv, function))
        glutSetColor(number_arg(argv, 0), red, green, blue);
    return self;
}

GLUT_METHOD(GLUT_Metaglut_getColor_2, "glutGetColor", real) {
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    check_args(threadenv, argv, "GLUT_Metaglut_getColor_2", {integer, hrgbcomp_class});
    tsl::fill(slot, float_class, tsl::float_bits_payload(0.0f));
    if (!has_current_window(threadenv, function)) return slot;
    const float value = glutGetColor(number_arg(argv, 0), number_arg(argv, 1));
    return tsl::fill(slot, float_class, tsl::float_bits_payload(value));
}

GLUT_METHOD(GLUT_Metaglut_copyColormap_1, "glutCopyColormap", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_copyColormap_1", {hwindow_class});
    glutCopyColormap(number_arg(argv, 0));
    return self;
}

GLUT_METHOD(GLUT_Metaglut_bitmapCharacter_2, "glutBitmapCharacter", receiver) {
    draw_character(threadenv, argv, hbitmapfont_class, glutBitmapCharacter,
                   "GLUT_Metaglut_bitmapCharacter_2");
    return self;
}

GLUT_METHOD(GLUT_Metaglut_bitmapWitdh_2, "glutBitmapWidth", integer) {
    return width_of(threadenv, argv, hbitmapfont_class, glutBitmapWidth,
                    "GLUT_Metaglut_bitmapWitdh_2");
}

GLUT_METHOD(GLUT_Metaglut_strokeCharacter_2, "glutStrokeCharacter", receiver) {
    draw_character(threadenv, argv, hstrokefont_class, glutStrokeCharacter,
                   "GLUT_Metaglut_strokeCharacter_2");
    return self;
}

GLUT_METHOD(GLUT_Metaglut_strokeWitdh_2, "glutStrokeWidth", integer) {
    return width_of(threadenv, argv, hstrokefont_class, glutStrokeWidth,
                    "GLUT_Metaglut_strokeWitdh_2");
}

GLUT_PREINIT_METHOD(GLUT_Metaglut_get_1, "glutGet", integer) {
    return state_of(threadenv, argv, glutGet, function, "GLUT_Metaglut_get_1");
}

GLUT_METHOD(GLUT_Metaglut_layerGet_1, "glutLayerGet", integer) {
    return state_of(threadenv, argv, glutLayerGet, function, "GLUT_Metaglut_layerGet_1");
}

GLUT_METHOD(GLUT_Metaglut_deviceGet_1, "glutDeviceGet", integer) {
    return state_of(threadenv, argv, glutDeviceGet, function, "GLUT_Metaglut_deviceGet_1");
}

GLUT_METHOD(GLUT_Metaglut_getModifiers_0, "glutGetModifiers", integer) {
    return push_integer(threadenv, glutGetModifiers());
}

// freeglut searches the extension string forever for an empty name, which no
// extension has.
GLUT_METHOD(GLUT_Metaglut__extensionSupported_1, "glutExtensionSupported", integer) {
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    const char* extension = string_arg(threadenv, argv, 0, "GLUT_Metaglut__extensionSupported_1");
    const bool named = extension && *extension;
    return tsl::fill(slot, integer,
                     tsl::signed_payload(named ? glutExtensionSupported(extension) : 0));
}
