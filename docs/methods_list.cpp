// Every native method as a row.  The generated methods come from the very
// lists the modules are built from, their argument kinds and results from the
// same types; the hand-written methods and the array lengths are this file's
// own tables, checked against the lists when the rows are made, but for the
// names the hand-written methods report: reported_names.def, which the sweep
// reads too.  The tables
// are constant data, not code, so that this file compiles in seconds.
#include <GL/freeglut_std.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

#include "GLFunctions.h"
#include "reference.h"
#include "reported_names.h"

namespace reference {
namespace {

// ---- Kinds from letters and types ---------------------------------------------

std::string kinds(const std::string& letters) {
    // Each letter stands for one argument and the kinds are joined in argument order: "iIf"
    // becomes "Integer, PackedArray of Integer, Float". Lower-case letters are scalars and
    // capitals arrays, the same split has_arrays relies on. The comma goes in front of a kind, and
    // out is empty only before the first.
    std::string out;
    for (char c : letters) {
        if (!out.empty()) out += ", ";
        switch (c) {
            case 'i':
                out += "Integer";
                break;
            case 'b':
                out += "Integer (low 8 bits)";
                break;
            case 'f':
                out += "Float";
                break;
            case 'd':
                out += "Float (widened)";
                break;
            case 'I':
                out += "PackedArray of Integer";
                break;
            case 'B':
                out += "PackedArray of Integer (byte flags, four to an element, lowest byte first)";
                break;
            case 'F':
                out += "PackedArray of Float";
                break;
        }
    }
    // No letters means no arguments; the word matches what the constant rows and the hand-written
    // rows put in the same column.
    return out.empty() ? "none" : out;
}

// Turns a C return type into the text of the result column at compile time, so the text can stand
// in the constexpr tables and follows the function's own prototype.
template <class R>
constexpr const char* result_kind() {
    if constexpr (std::is_void_v<R>) {
        return "nil";
    } else if constexpr (std::is_same_v<R, GLboolean>) {
        return "Integer 0 or 1";
    } else if constexpr (std::is_same_v<R, GLuint>) {
        return "Integer (unsigned)";
    } else if constexpr (std::is_same_v<R, GLint>) {
        return "Integer (signed)";
    } else {
        // Takes every return type not named above, and describes it as an address. A wrapper that
        // returns some other type, a float for instance, needs its own branch before this one.
        return "Integer (address of the characters)";
    }
}

// Left undefined on purpose of matching: only the specialisation below gives a kind, so anything
// but a plain function pointer type stops the compilation.
template <class Signature>
struct returns;

// Matching against the pointer type lets the compiler deduce R; the parameters P are matched but
// play no part, since a wrapper's arguments are described by its letters.
template <class R, class... P>
struct returns<R (*)(P...)> {
    static constexpr const char* kind = result_kind<R>();
};

// GLUT's shapes take doubles and ints.
template <class Signature>
struct glut_letters;

// Matches functions returning void only, which is why methods() can give every GlutCall row the
// result "receiver". A function with another return type does not compile here.
template <class... P>
struct glut_letters<void (*)(P...)> {
    // The pack expands to one letter per parameter and then the terminator: void(double, int, int)
    // gives "dii", which kinds() turns into "Float (widened), Integer, Integer". A function
    // without parameters gives the empty string, hence "none". Any parameter type other than
    // double becomes 'i', so a function taking a pointer must not come through here.
    static constexpr char text[] = {(std::is_same_v<P, double> ? 'd' : 'i')..., '\0'};
};

// ---- The lists ----------------------------------------------------------------

struct Wrapped {
    // The bare method name; methods() puts "GL_Metagl_" before it and the arity after it, so
    // "lightfv" with arity 3 becomes GL_Metagl_lightfv_3.
    const char* method;
    const char* function;
    int arity;
    // One letter for each argument, in the alphabet of kinds(); a capital also makes methods()
    // look up an array length.
    const char* letters;
    const char* result;
    bool tells;          // WRAP_TELLS: the client-state record follows the call
    const char* checks;  // WRAP_CHECKS: the precondition that refuses it; else null
};

#undef WRAP
#undef WRAP_TELLS
#undef WRAP_CHECKS
#undef WRAP_CHECKS_TELLS
// All four list forms end in this one row shape. The result comes from the type
// gl_functions::typed gives for the function's address, not from the list, so it cannot disagree
// with the type the wrapper is built on.
#define WRAP_ROW(name, function, count, listed, tells, checks)                             \
    {#name, #function, count, listed, returns<gl_functions::typed<&function>::type>::kind, \
     tells, checks},
#define WRAP(name, function, count, listed) WRAP_ROW(name, function, count, listed, false, nullptr)
#define WRAP_TELLS(name, function, count, listed, tell) \
    WRAP_ROW(name, function, count, listed, true, nullptr)
// Only the name of the check is kept, as text, for guard_note to look up; the argument how is
// dropped because the table describes the call and does not make it.
#define WRAP_CHECKS(name, function, count, listed, check, how) \
    WRAP_ROW(name, function, count, listed, false, #check)
#define WRAP_CHECKS_TELLS(name, function, count, listed, check, tell) \
    WRAP_ROW(name, function, count, listed, true, #check)
// The include expands to one initialiser per list entry, so the array's length and order are the
// list's, and methods() returns the rows in that order. The row macros must be defined before this
// point and are removed after it, since the names are reused.
constexpr Wrapped wrapped[] = {
#include "GLFunctions.def"
};
#undef WRAP_ROW
#undef WRAP
#undef WRAP_TELLS
#undef WRAP_CHECKS
#undef WRAP_CHECKS_TELLS

// Links the name of a check, as the wrapper list writes it, to the error text that its note
// quotes.
struct GlPrecondition {
    const char* check;
    const char* kind;
};

// The trailing parameters swallow the rest of each entry, commas included; the reference needs
// only the name, turned into text, and the kind, which the list already gives as a string.
#define GL_PRECONDITION(check, kind, ...) {#check, kind},
constexpr GlPrecondition gl_preconditions_listed[] = {
#include "gl/preconditions.def"
};
#undef GL_PRECONDITION

// The Notes a wrapper's guard column gives it.
std::string guard_note(const Wrapped& w) {
    if (w.tells) {
        return "The binding follows the call in its record of the context's client state, "
               "which the \"NoArrayStorage\" check reads: see [behaviour.md](behaviour.md)";
    }
    // An empty note matters to methods(), which puts "; " before a kept-address note only when
    // something is already there.
    if (!w.checks) return "";
    for (const GlPrecondition& p : gl_preconditions_listed) {
        // One side is made a std::string so that the characters are compared; comparing two const
        // char pointers would compare addresses, which may differ for equal text.
        if (std::string(p.check) == w.checks) {
            return std::string("Raises \"") + p.kind +
                   "\" instead of the call where OpenGL would crash: see "
                   "[behaviour.md](behaviour.md)";
        }
    }
    // Reached when the wrapper list names a check that the precondition list does not define.
    // fail() ends the program, so no value has to be returned, and no reference is produced with
    // the note left out.
    fail(std::string(w.method) + " is checked by " + w.checks +
         ", which gl/preconditions.def lacks");
}

// The value is unsigned and wide, so a 32-bit mask with its top bit set stays positive. The tables
// use brace initialisers, which reject a negative constant as a narrowing conversion.
struct Constant {
    const char* export_name;
    unsigned long long value;
};

// The name is used only with # and ##, so the preprocessor does not expand it first: TRUE gives
// "GL_MetaGL_TRUE_0" and GL_TRUE even if TRUE is itself a macro.
#define CONSTANT(name) {"GL_MetaGL_" #name "_0", GL_##name},
// For names that begin with a digit: the export name gets a second underscore, so 2D gives
// "GL_MetaGL__2D_0", while the value is still GL_2D.
#define DIGIT_CONSTANT(name) {"GL_MetaGL__" #name "_0", GL_##name},
// Takes the value from the list itself, for a method whose value is not to be found by putting GL_
// before its name.
#define VALUE_CONSTANT(name, constant) {"GL_MetaGL_" #name "_0", constant},
constexpr Constant gl_constants[] = {
#include "GLConstants.def"
};
#undef CONSTANT
#undef DIGIT_CONSTANT
#undef VALUE_CONSTANT

#define GLUT_INTEGER_CONSTANT(name) {"GLUT_MetaGLUT_" #name "_0", GLUT_##name},
constexpr Constant glut_constants[] = {
#include "constants.def"
};
#undef GLUT_INTEGER_CONSTANT

// A constant whose result is an object and not an integer. The cache is held as text, and
// handle_class turns it into the class name shown as the result.
struct Handle {
    const char* export_name;
    const char* cache;
};

#define GLUT_HANDLE_CONSTANT(name, cache) {"GLUT_MetaGLUT_" #name "_0", #cache},
constexpr Handle glut_handles[] = {
#include "handle_constants.def"
};
#undef GLUT_HANDLE_CONSTANT

// Unlike Wrapped there is no arity field: methods() adds only the prefix "GLUT_Metaglut_", so the
// method name in the list must already end in its arity.
struct GlutCall {
    const char* method;
    const char* function;
    const char* letters;
};

// The letters are computed from the C prototype, so the lists need no argument column for these
// calls. The function must not be overloaded, or decltype could not choose one.
#define GLUT_RECEIVER_CALL(method, function) \
    {#method, #function, glut_letters<decltype(&function)>::text},
// The mesh here, and the arrays in the next macro, are dropped: they do not change what the method
// takes or returns.
#define GLUT_SHAPE_CALL(method, function, mesh) GLUT_RECEIVER_CALL(method, function)
#define GLUT_FIXED_SHAPE_CALL(method, function, arrays) GLUT_RECEIVER_CALL(method, function)
// This alias and the next take no parameters of their own; the argument list that follows the name
// in window_calls.def is then read by GLUT_RECEIVER_CALL.
#define GLUT_WINDOW_CALL GLUT_RECEIVER_CALL
#define GLUT_OVERLAY_CALL GLUT_RECEIVER_CALL
constexpr GlutCall glut_calls[] = {
#include "shapes.def"
#include "window_calls.def"
};
#undef GLUT_WINDOW_CALL
#undef GLUT_OVERLAY_CALL
#undef GLUT_SHAPE_CALL
#undef GLUT_FIXED_SHAPE_CALL
#undef GLUT_RECEIVER_CALL

// ---- Array lengths, by the OpenGL 1.x definition of each function ---------------

// A family is a method name without its trailing "fv", "iv", "uiv" or "v":
// `lightfv` and `lightiv` are the family `light`.  A family ending in a digit
// (`color3`, `vertex2`, `texCoord4`) takes that many elements and has no row.
struct Lengths {
    const char* rule;
    // Unused places are null, so every loop over the families tests the pointer first. A fifth
    // family under one rule needs a larger array or a second row.
    const char* families[4];
    // The methods of the families that Mesa may read 4 values from, whatever
    // the pname, while it compiles a display list.
    const char* four_in_lists[2] = {};
};

// lengths_of stops at the first row that lists the family, so a family belongs in one row only.
// The same rule may stand in two rows, as for `texGen` and `getTexGen`, when only one of them
// needs the display-list warning. A family that no wrapper asks for makes methods() fail.
constexpr Lengths array_lengths[] = {
    {"1", {"index", "getHistogramParameter", "getMinmaxParameter", "getTexLevelParameter"}},
    {"1 flag: the lowest byte of element 0", {"edgeFlag"}},
    {"16, column by column", {"loadMatrixf", "multMatrixf"}},
    {"2 each, one corner an array", {"rect"}},
    {"n, argument 0", {"deleteTextures", "genTextures"}},
    {"n, argument 0, for each array", {"prioritizeTextures"}},
    {"n, argument 0, for argument 1; n flags, (n + 3) / 4 elements, for argument 2",
     {"areTexturesResident"}},
    {"size, argument 0", {"feedbackBuffer", "selectBuffer"}},
    {"mapsize, argument 1", {"pixelMap"}},
    {"the map's size, its `PIXEL_MAP_..._SIZE` state (1 until set)", {"getPixelMap"}},
    {"a flag for every vertex that is drawn, stride (argument 0) bytes apart, or 1 when it is 0; "
     "four flags to an element",
     {"edgeFlagPointer"}},
    {"as many as the queried state has values, by [Values of each state](#values-of-each-state): "
     "16 for a matrix, as many as `NUM_COMPRESSED_TEXTURE_FORMATS` says for "
     "`COMPRESSED_TEXTURE_FORMATS`",
     {"getFloat", "getInteger"}},
    {"as many flags as the queried state has values, by [Values of each "
     "state](#values-of-each-state), four to an element: 4 elements for a matrix",
     {"getBoolean"}},
    {"4 for `FOG_COLOR`; 1 for the others", {"fog"}, {"fogfv"}},
    {"4 for `LIGHT_MODEL_AMBIENT`; 1 for the others", {"lightModel"}, {"lightModelfv"}},
    {"4 for `AMBIENT`, `DIFFUSE`, `SPECULAR`, `POSITION`; 3 for `SPOT_DIRECTION`; 1 for the "
     "others",
     {"light", "getLight"}},
    {"4 for `AMBIENT`, `DIFFUSE`, `SPECULAR`, `EMISSION`, `AMBIENT_AND_DIFFUSE`; 3 for "
     "`COLOR_INDEXES`; 1 for `SHININESS`",
     {"material"}},
    {"4 for `AMBIENT`, `DIFFUSE`, `SPECULAR`, `EMISSION`; 3 for `COLOR_INDEXES`; 1 for "
     "`SHININESS`",
     {"getMaterial"}},
    {"4 for `TEXTURE_ENV_COLOR`; 1 for the others", {"texEnv", "getTexEnv"}},
    {"4 for `OBJECT_PLANE`, `EYE_PLANE`; 1 for `TEXTURE_GEN_MODE`",
     {"texGen"},
     {"texGenfv", "texGeniv"}},
    {"4 for `OBJECT_PLANE`, `EYE_PLANE`; 1 for `TEXTURE_GEN_MODE`", {"getTexGen"}},
    {"4 for `TEXTURE_BORDER_COLOR`; 1 for the others", {"texParameter"}, {"texParameterfv"}},
    {"4 for `TEXTURE_BORDER_COLOR`; 1 for the others", {"getTexParameter"}},
    {"4 (`COLOR_TABLE_SCALE`, `COLOR_TABLE_BIAS`)", {"colorTableParameter"}},
    {"4 for `COLOR_TABLE_SCALE`, `COLOR_TABLE_BIAS`; 1 for the others", {"getColorTableParameter"}},
    {"4 for `CONVOLUTION_BORDER_COLOR`, `CONVOLUTION_FILTER_SCALE`, `CONVOLUTION_FILTER_BIAS`; 1 "
     "for `CONVOLUTION_BORDER_MODE`",
     {"convolutionParameter"}},
    {"4 for `CONVOLUTION_BORDER_COLOR`, `CONVOLUTION_FILTER_SCALE`, `CONVOLUTION_FILTER_BIAS`; 1 "
     "for the others",
     {"getConvolutionParameter"}},
    {"by query: `COEFF` order × components of the target (uorder × vorder × components for a "
     "2D map); `ORDER` 1, or 2 for a 2D map; `DOMAIN` 2, or 4 for a 2D map",
     {"getMap"}},
    {"(order - 1) × stride + the components of the target (argument 0): order is argument 4, "
     "stride argument 3; 3 components for `MAP1_VERTEX_3`, 4 for `MAP1_VERTEX_4` and "
     "`MAP1_COLOR_4`, 1 for `MAP1_INDEX`, ...",
     {"map1f"}},
    {"(uorder - 1) × ustride + (vorder - 1) × vstride + the components of the target, as for "
     "`map1f`: ustride, uorder, vstride, vorder are arguments 3, 4, 7, 8",
     {"map2f"}},
};

// OpenGL keeps these arrays' addresses after the call.
struct Kept {
    // Matched against the whole method name, not its family, and the method must also be a wrapper
    // with an array argument, which methods() checks.
    const char* method;
    const char* note;
};

constexpr Kept kept_addresses[] = {
    {"edgeFlagPointer",
     "OpenGL keeps the array's address and reads it whenever arrays are drawn with "
     "`EDGE_FLAG_ARRAY` enabled, until another `edgeFlagPointer` replaces it; "
     "`popClientAttrib` brings back the address a `pushClientAttrib` with "
     "`CLIENT_VERTEX_ARRAY_BIT` saved. The binding keeps every array OpenGL can still read or "
     "bring back alive"},
    {"feedbackBuffer",
     "OpenGL keeps the array's address and writes feedback into it in every `FEEDBACK` round, "
     "until another `feedbackBuffer` replaces it; the binding keeps the array alive until then"},
    {"selectBuffer",
     "OpenGL keeps the array's address and writes hit records into it in every `SELECT` round, "
     "until another `selectBuffer` replaces it; the binding keeps the array alive until then"},
};

std::string family(const std::string& method) {
    // Longer endings come first: with "v" in front, `lightfv` would become `lightf`, and with "iv"
    // before "uiv", `color3uiv` would become `color3u`. Either would miss its row or its digit.
    for (const char* suffix : {"uiv", "fv", "iv", "v"}) {
        const std::string s = suffix;
        // The strict comparison leaves at least one character, so that the caller can look at the
        // last one.
        if (method.size() > s.size() && method.compare(method.size() - s.size(), s.size(), s) == 0)
            return method.substr(0, method.size() - s.size());
    }
    // A name without such an ending is its own family, which is why the table lists `loadMatrixf`
    // and `genTextures` in full.
    return method;
}

// The rule for a wrapper with array arguments; every row must serve one.
std::string lengths_of(const std::string& method, std::set<std::string>& used) {
    const std::string f = family(method);
    const char last = f.back();
    // The digit is the whole rule: `color3fv` has the family `color3` and the length "3". `map1f`
    // keeps its final f, so it does not stop here and finds its row in the table.
    if (last >= '1' && last <= '4') return std::string(1, last);
    for (const Lengths& row : array_lengths) {
        for (const char* listed : row.families) {
            if (listed && f == listed) {
                // Remembered for methods(), which afterwards looks for table entries that were
                // never used.
                used.insert(f);
                for (const char* four : row.four_in_lists) {
                    // Compares the full method name, because the warning may hold for one member
                    // of a family only: `fogfv` gets it, while `fogiv` gets the plain rule of the
                    // same row.
                    if (four && method == four)
                        return std::string(row.rule) +
                               "; but pass 4 whatever the pname: inside a display list "
                               "(`newList`) Mesa may read 4 for any pname";
                }
                return row.rule;
            }
        }
    }
    fail("no array length for the wrapper " + method + " (family " + f + ")");
}

// ---- The hand-written methods ---------------------------------------------------

struct Written {
    // The complete export name, since methods() adds nothing to it; it is also the key into
    // reported_names.def.
    const char* export_name;
    const char* arguments;
    const char* calls;
    const char* result;
    const char* prints;
    const char* notes;
};

// These rows are written by hand and copied as they stand. A new one also needs an entry in
// reported_names.def, and a removed one must leave it too, or the run stops.
constexpr Written hand_written[] = {
    {"GL_MetaLibrary_init_0", "none", "initwrappers; resolves img/RGBAPixelBuffer", "nil", "", ""},
    {"GL_Metagl__drawPixels_5", "Integer width, height, format, type; img/RGBAPixelBuffer",
     "glDrawPixels, after printing the call and the raster position", "nil",
     "`GL_Metagl__drawPixels_5(width,height,format,type,0xADDRESS`, then `glGet: x=X, y=Y, z=Z, "
     "w=W` and `glGet: valid=V` (V 1.000000 or 0.000000)",
     ""},
    {"GL_Metagl__readPixels_7", "Integer x, y, width, height, format, type; img/RGBAPixelBuffer",
     "glReadPixels", "nil", "",
     "OpenGL writes the pixels into the buffer, which must hold them: width × height × 4 bytes "
     "for `GL.RGBA()` and `GL.UNSIGNED_BYTE()`, rows bottom first; each row but the last is "
     "padded to a multiple of `PACK_ALIGNMENT` (4 unless `pixelStorei` changed it), which a row of "
     "4-byte pixels meets unless the alignment is 8 and the width odd"},
    {"GL_Metagl__texImage2D_9",
     "Integer target, level, components, width, height, border, format, type; "
     "img/RGBAPixelBuffer",
     "glTexImage2D, then glGetError", "nil",
     "on standard error, `GL error occurred: CODE` when glGetError gives a code", ""},

    {"GLU_MetaLibrary_init_0", "none", "resolves the module's classes", "receiver", "", ""},
    {"GLU_MetaGLU_FILL_0", "none", "none", "Integer 100012", "", ""},
    {"GLU_MetaGLU_SMOOTH_0", "none", "none", "Integer 100000", "", ""},
    {"GLU_Metaglu_perspective_4", "Float fovy, aspect, near, far", "gluPerspective", "nil",
     "`perspective = FOVY ASPECT NEAR FAR` (each as `%f`)", ""},
    {"GLU_Metaglu__build2DMipmaps_7",
     "Integer target, internalformat, width, height, format, type; RGBAPixelBuffer",
     "gluBuild2DMipmaps", "nil",
     "`width=W,height=H,format=F,type=T,pixelbuf=0xADDRESS (GL_RGBA=6408, "
     "GL_UNSIGNED_BYTE=5121)`",
     ""},
    {"GLU_MetaQuadric_createpeer_0", "none", "gluNewQuadric", "GLU/QuadricPeer", "", ""},
    {"GLU_MetaQuadric_deletepeer_1", "GLU/QuadricPeer", "gluDeleteQuadric", "nil", "", ""},
    {"GLU_QuadricPeer_drawStyle_1", "Integer style",
     "gluQuadricDrawStyle on the receiver's quadric", "nil", "`quadric draw style = 0xSTYLE`", ""},
    {"GLU_QuadricPeer_normals_1", "Integer mode", "gluQuadricNormals on the receiver's quadric",
     "nil", "`quadric normals = 0xMODE`", ""},
    {"GLU_QuadricPeer_sphere_3", "Float radius; Integer slices, stacks",
     "gluSphere on the receiver's quadric", "nil", "", ""},

    {"GLUT_MetaLibrary_init_0", "none", "glutInit with the VM's command line; initwrappers",
     "receiver", "`GLUT_MetaLibrary_init_0`", "see [glut.md](glut.md)"},
    {"GLUT_Metaglut__init_0", "none",
     "binds the global GLUT/glut and looks up its 17 callback methods", "receiver",
     "`GLUT_Metaglut__init_0`",
     "raises \"NoSuchMethod\" for each missing method: see [glut.md](glut.md)"},
    {"GLUT_Metaglut_idleFunc_1", "any receiver of idleCB_0, or nil", "glutIdleFunc", "nil", "", ""},
    {"GLUT_Metaglut_menuStateFunc_1", "any receiver of menuStateCB_3, or nil",
     "sets the receiver of the module's own glutMenuStatusFunc callback", "nil", "",
     "with no receiver the current menu is as freeglut keeps it without a status callback: see "
     "[glut.md](glut.md)"},
    {"GLUT_Metaglut__timerFunc_2", "Integer milliseconds, value",
     "glutTimerFunc (calls back time_1 once)", "nil", "", ""},
    {"GLUT_Metaglut_initDisplayMode_1", "Integer mode", "glutInitDisplayMode", "nil", "", ""},
    {"GLUT_Metaglut_initWindowPosition_2", "Integer x, y", "glutInitWindowPosition", "nil", "", ""},
    {"GLUT_Metaglut_initWindowSize_2", "Integer width, height", "glutInitWindowSize", "nil", "",
     ""},
    {"GLUT_Metaglut__mainLoop_0", "none", "glutMainLoop", "nil, if the loop returns",
     "`display() called` before each redraw, `mouse(BUTTON,STATE,X,Y) called` before each mouse "
     "event",
     "does not return: see [glut.md](glut.md)"},
    {"GLUT_Metaglut__createWindow_1", "StringBuffer title",
     "glutCreateWindow, registering the window callbacks", "GLUT/HWindow, or nil before _init",
     "`GLUT_Metaglut_createWindow_1(): WINDOW`", ""},
    {"GLUT_Metaglut_createWindow_5", "GLUT/HWindow parent; Integer x, y, width, height",
     "glutCreateSubWindow", "GLUT/HWindow", "", "a subwindow gets no event callbacks"},
    {"GLUT_Metaglut__destroyWindow_1", "GLUT/HWindow", "glutDestroyWindow", "nil",
     "`GLUT_Metaglut_destroyWindow_1(WINDOW)`", "destroying the last window ends the program"},
    {"GLUT_Metaglut_postRedisplay_1", "GLUT/HWindow", "glutPostWindowRedisplay", "receiver", "",
     ""},
    {"GLUT_Metaglut_getWindow_0", "none", "glutGetWindow", "GLUT/HWindow", "", ""},
    {"GLUT_Metaglut_setWindow_1", "GLUT/HWindow", "glutSetWindow", "receiver",
     "`GLUT_Metaglut_setWindow_1(WINDOW)`", ""},
    {"GLUT_Metaglut__setWindowTitle_1", "StringBuffer", "glutSetWindowTitle", "receiver", "", ""},
    {"GLUT_Metaglut__setIconTitle_1", "StringBuffer", "glutSetIconTitle", "receiver", "", ""},
    {"GLUT_Metaglut_positionWindow_2", "Integer x, y", "glutPositionWindow", "receiver", "", ""},
    {"GLUT_Metaglut_reshapeWindow_2", "Integer width, height", "glutReshapeWindow", "receiver", "",
     ""},
    {"GLUT_Metaglut_useLayer_1", "Integer layer", "glutUseLayer", "receiver", "", ""},
    {"GLUT_Metaglut_postOverlayRedisplay_1", "GLUT/HWindow", "glutPostWindowOverlayRedisplay",
     "receiver", "", ""},
    {"GLUT_Metaglut__createMenu_0", "none", "glutCreateMenu (choices call back menu_1)",
     "GLUT/HMenu", "", ""},
    {"GLUT_Metaglut__destroyMenu_1", "GLUT/HMenu", "glutDestroyMenu", "receiver", "", ""},
    {"GLUT_Metaglut_getMenu_0", "none", "glutGetMenu", "GLUT/HMenu", "", ""},
    {"GLUT_Metaglut_setMenu_1", "GLUT/HMenu", "glutSetMenu", "receiver", "", ""},
    {"GLUT_Metaglut__addMenuEntry_2", "StringBuffer label; Integer value", "glutAddMenuEntry",
     "receiver", "", "picking the entry calls `menu_1` with the value"},
    {"GLUT_Metaglut__addSubMenu_2", "StringBuffer label; GLUT/HMenu", "glutAddSubMenu", "receiver",
     "", ""},
    {"GLUT_Metaglut__changeToMenuEntry_3", "Integer entry; StringBuffer label; Integer value",
     "glutChangeToMenuEntry", "receiver", "", "entries are numbered from 1"},
    {"GLUT_Metaglut__changeToSubMenu_3", "Integer entry; StringBuffer label; GLUT/HMenu",
     "glutChangeToSubMenu", "receiver", "", "entries are numbered from 1"},
    {"GLUT_Metaglut_removeMenuItem_1", "Integer entry", "glutRemoveMenuItem", "receiver", "",
     "entries are numbered from 1"},
    {"GLUT_Metaglut_attachMenu_1", "GLUT/HMouseButton", "glutAttachMenu", "receiver", "", ""},
    {"GLUT_Metaglut_detachMenu_1", "GLUT/HMouseButton", "glutDetachMenu", "receiver", "", ""},
    {"GLUT_Metaglut_setColor_4", "Integer index; Float red, green, blue", "glutSetColor",
     "receiver", "", "checks arguments 1, 2, 3, then 0"},
    {"GLUT_Metaglut_getColor_2", "Integer index; GLUT/HRGBComp", "glutGetColor", "Float", "", ""},
    {"GLUT_Metaglut_copyColormap_1", "GLUT/HWindow", "glutCopyColormap", "receiver", "", ""},
    {"GLUT_Metaglut_bitmapCharacter_2", "GLUT/HBitmapFont; Char", "glutBitmapCharacter", "receiver",
     "", ""},
    {"GLUT_Metaglut_bitmapWitdh_2", "GLUT/HBitmapFont; Char", "glutBitmapWidth", "Integer", "",
     "`Witdh` is the method's intended spelling"},
    {"GLUT_Metaglut_strokeCharacter_2", "GLUT/HStrokeFont; Char", "glutStrokeCharacter", "receiver",
     "", ""},
    {"GLUT_Metaglut_strokeWitdh_2", "GLUT/HStrokeFont; Char", "glutStrokeWidth", "Integer", "",
     "`Witdh` is the method's intended spelling"},
    {"GLUT_Metaglut_get_1", "Integer state", "glutGet", "Integer", "", ""},
    {"GLUT_Metaglut_layerGet_1", "Integer state", "glutLayerGet", "Integer", "", ""},
    {"GLUT_Metaglut_deviceGet_1", "Integer state", "glutDeviceGet", "Integer", "", ""},
    {"GLUT_Metaglut_getModifiers_0", "none", "glutGetModifiers", "Integer", "", ""},
    {"GLUT_Metaglut__extensionSupported_1", "StringBuffer name", "glutExtensionSupported",
     "Integer", "", ""},
};

// The name a hand-written method's checks report; the table has a row for
// every hand-written method and no other.
std::string reported_name(const char* export_name) {
    const reported_names::Row* row = reported_names::find(export_name);
    if (!row) fail(std::string("reported_names.def has no row for ") + export_name);
    return row->name;
}

// The other direction of the check in reported_name: that one finds a method without an entry,
// this one an entry whose method is gone or misspelt.
void check_reported_names() {
    for (const reported_names::Row& r : reported_names::rows) {
        const bool written = std::any_of(
            std::begin(hand_written), std::end(hand_written),
            [&](const Written& w) { return std::strcmp(w.export_name, r.export_name) == 0; });
        if (!written)
            fail(std::string("reported_names.def names no hand-written method: ") + r.export_name);
    }
}

const char* handle_class(const std::string& cache) {
    // Keyed by the text of the macro argument in handle_constants.def. The map is built on the
    // first call and kept. A handle with a new cache needs an entry here, or the run fails.
    static const std::map<std::string, const char*> classes = {
        {"hmousebutton_class", "GLUT/HMouseButton"},
        {"hbitmapfont_class", "GLUT/HBitmapFont"},
        {"hstrokefont_class", "GLUT/HStrokeFont"},
        {"hrgbcomp_class", "GLUT/HRGBComp"}};
    const auto found = classes.find(cache);
    if (found == classes.end()) fail("no handle class for the cache " + cache);
    return found->second;
}

std::string integer(unsigned long long value) { return "Integer " + std::to_string(value); }

bool has_arrays(const char* letters) {
    return std::string(letters).find_first_of("IFB") != std::string::npos;
}

}  // namespace

// Splits at the first, second and last underscore, so the name needs at least three.
// "GL_Metagl__drawPixels_5" has them at 2, 9 and 21, giving package GL, class gl on the class
// side, method _drawPixels and arity 5.
Name parse(const std::string& export_name) {
    const auto first = export_name.find('_');
    const auto second = export_name.find('_', first + 1);
    const auto last = export_name.rfind('_');
    Name n;
    n.package = export_name.substr(0, first);
    n.cls = export_name.substr(first + 1, second - first - 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // "QuadricPeer" fails it and stays an instance-side class.
    n.class_side = n.cls.rfind("Meta", 0) == 0;
    if (n.class_side) n.cls = n.cls.substr(4);
    // Because the end is the last underscore, those inside the method name survive, and so does a
    // leading one.
    n.method = export_name.substr(second + 1, last - second - 1);
    // std::stoi throws if no number follows the last underscore, so only names ending in their
    // arity may be passed.
    n.arity = std::stoi(export_name.substr(last + 1));
    return n;
}

// The order of the steps matters. The wrappers come first because they fill used_lengths and are
// the only rows the kept-address check should see; the constants, GLUT calls, handles and
// hand-written methods follow, and the reported names are tidied last, over all rows.
std::vector<Method> methods() {
    std::vector<Method> rows;
    std::set<std::string> used_lengths;
    for (const Wrapped& w : wrapped) {
        Method m;
        m.export_name = std::string("GL_Metagl_") + w.method + "_" + std::to_string(w.arity);
        m.arguments = kinds(w.letters);
        if (has_arrays(w.letters)) m.lengths = lengths_of(w.method, used_lengths);
        m.calls = w.function;
        m.result = w.result;
        // A wrapper reports the C function's name, which differs from its export name, so the
        // final pass leaves it in place.
        m.reported = w.function;
        m.notes = guard_note(w);
        for (const Kept& k : kept_addresses) {
            if (k.method == std::string(w.method))
                m.notes += (m.notes.empty() ? "" : "; ") + std::string(k.note);
        }
        rows.push_back(m);
    }
    // Runs only after every wrapper has been looked up. An entry still unused is a misspelt family
    // or one whose wrapper has gone, and would otherwise stay unnoticed.
    for (const Lengths& row : array_lengths) {
        for (const char* listed : row.families) {
            if (listed && !used_lengths.count(listed))
                fail(std::string("the array length of ") + listed + " serves no wrapper");
        }
    }
    for (const Kept& k : kept_addresses) {
        // The rows hold only the full export name, so parse() recovers the method from it. A
        // non-empty length shows that the method takes an array, as only those rows were given
        // one.
        const bool found = std::any_of(rows.begin(), rows.end(), [&](const Method& m) {
            return parse(m.export_name).method == k.method && !m.lengths.empty();
        });
        if (!found) fail(std::string(k.method) + " keeps an address but takes no array");
    }
    for (const Constant& c : gl_constants) {
        // The eight values are positional: export name, arguments, lengths, calls, result,
        // reported name, prints, notes. A change to the order of Method's fields must be made in
        // every such initialiser.
        rows.push_back({c.export_name, "none", "", "none", integer(c.value), "", "", ""});
    }
    for (const GlutCall& c : glut_calls) {
        const std::string export_name = std::string("GLUT_Metaglut_") + c.method;
        rows.push_back({export_name, kinds(c.letters), "", c.function, "receiver", "", "", ""});
    }
    for (const Constant& c : glut_constants) {
        rows.push_back({c.export_name, "none", "", "none",
                        "Integer " + std::to_string(static_cast<int>(c.value)), "", "", ""});
    }
    for (const Handle& h : glut_handles) {
        rows.push_back({h.export_name, "none", "", "none", handle_class(h.cache), "", "", ""});
    }
    check_reported_names();
    for (const Written& w : hand_written) {
        rows.push_back({w.export_name, w.arguments, "", w.calls, w.result,
                        reported_name(w.export_name), w.prints, w.notes});
    }
    // A reported name is worth showing only where it differs from the export name, so equal ones
    // are emptied.
    for (Method& m : rows) {
        if (m.reported == m.export_name) m.reported.clear();
    }
    return rows;
}

std::vector<std::string> hand_written_reported_names() {
    std::vector<std::string> names;
    for (const reported_names::Row& r : reported_names::rows) {
        // Leaves out entries with an empty name and those that report their own export name. What
        // remains keeps the table's order, and a name shared by two methods appears twice.
        if (*r.name && std::strcmp(r.name, r.export_name) != 0) names.push_back(r.name);
    }
    return names;
}

std::string cell(const std::string& text) {
    std::string out;
    // A bare bar would end the cell of a Markdown table, so "a|b" becomes "a\|b". Both branches
    // build a std::string because the conditional needs one common type.
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// Writes to standard error, apart from anything on standard output, and ends with status 1 so that
// a calling build step sees the failure. The callers rely on its not returning.
void fail(const std::string& message) {
    std::fprintf(stderr, "methods_reference: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace reference
