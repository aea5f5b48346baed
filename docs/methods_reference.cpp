// Writes docs/methods.md, the reference of every native method, to standard
// output.  The generated methods come from the very lists the modules are
// built from, their argument kinds and results from the same types; the
// hand-written methods are described in the table below.
#include <GL/freeglut_std.h>
#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "GLFunctions.h"

namespace {

// One line of the page in plain text. The export name is taken apart by parse for the method and
// its place, and the other three fields are escaped by cell only when they are printed.
struct Row {
    std::string export_name, arguments, calls, result;
};

// ---- Export names -----------------------------------------------------------

struct Name {
    // The class is kept without its Meta prefix, so both sides of a class share one name and only
    // class_side tells them apart.
    std::string package, cls, method;
    bool class_side;
    int arity;
};

// <Pkg>_<Class>_<method>_<arity> or <Pkg>_Meta<Class>_<method>_<arity>.
Name parse(const std::string& export_name) {
    // The first two underscores and the last one are the separators, and whatever lies between the
    // second and the last is the method. In GL_Metagl__drawPixels_5 they stand at 2, 9 and 21, so
    // the method is the 11 characters from 10 on, `_drawPixels`, with its own underscore kept. A
    // package or class name therefore cannot contain an underscore, but a method name can.
    const auto first = export_name.find('_');
    const auto second = export_name.find('_', first + 1);
    const auto last = export_name.rfind('_');
    Name n;
    n.package = export_name.substr(0, first);
    n.cls = export_name.substr(first + 1, second - first - 1);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // class begins with Meta. An instance-side class must not have a name that starts that way.
    n.class_side = n.cls.rfind("Meta", 0) == 0;
    if (n.class_side) n.cls = n.cls.substr(4);
    n.method = export_name.substr(second + 1, last - second - 1);
    // std::stoi throws when no number follows the last underscore, so a row without an arity ends
    // the generator instead of reaching the page.
    n.arity = std::stoi(export_name.substr(last + 1));
    return n;
}

// ---- Kinds from letters and types ---------------------------------------------

std::string kinds(const std::string& letters) {
    // Each letter stands for one argument, in the order of the call: "iif" becomes "Integer,
    // Integer, Float".
    std::string out;
    for (char c : letters) {
        // The separator goes in front of every kind but the first, which leaves none at the end.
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
            // The C function takes a double here, while the program still passes a Float.
            case 'd':
                out += "Float (widened)";
                break;
            case 'I':
                out += "PackedArray of Integer";
                break;
            case 'B':
                out += "PackedArray of Integer (byte flags)";
                break;
            case 'F':
                out += "PackedArray of Float";
                break;
        }
    }
    // A method without arguments has an empty letter string, and its cell says so instead of
    // staying blank.
    return out.empty() ? "none" : out;
}

// The kind is chosen at compile time from the exact return type of the C function. GLenum and
// GLuint are the same type in gl.h, so a function such as glGetError lands in the unsigned branch.
// Whatever matches none of the tests is described as an address, which fits the pointer
// glGetString returns; a function with yet another return type would need a branch of its own.
template <class R>
const char* result_kind() {
    if constexpr (std::is_void_v<R>) {
        return "nil";
    } else if constexpr (std::is_same_v<R, GLboolean>) {
        return "Integer 0 or 1";
    } else if constexpr (std::is_same_v<R, GLuint>) {
        return "Integer (unsigned)";
    } else if constexpr (std::is_same_v<R, GLint>) {
        return "Integer (signed)";
    } else {
        return "Integer (address of the characters)";
    }
}

// The parameter serves only to deduce R from a function pointer's type. It is never called or
// read, so the callers can pass a null pointer.
template <class R, class... P>
const char* wrapper_result(R (*)(P...)) {
    return result_kind<R>();
}

// The letters are derived from the C signature, so these rows need no hand-kept list. A double
// gives 'd' and every other type 'i': glutSolidTorus, with two doubles and two integers, gives
// "ddii". Only functions that return void match the parameter.
template <class... P>
std::string glut_kinds(void (*)(P...)) {
    // The fold below appends one letter for each parameter, from left to right. With no parameters
    // it appends nothing, and kinds answers "none".
    std::string letters;
    ((letters += std::is_same_v<P, double> ? 'd' : 'i'), ...);
    return kinds(letters);
}

// ---- The hand-written methods ---------------------------------------------------

const Row hand_written[] = {
    {"GL_MetaLibrary_init_0", "none", "initwrappers; resolves img/RGBAPixelBuffer", "nil"},
    {"GL_Metagl__drawPixels_5", "Integer width, height, format, type; RGBAPixelBuffer",
     "glDrawPixels, after printing the call and the raster position", "nil"},
    {"GL_Metagl__readPixels_7", "Integer x, y, width, height, format, type; RGBAPixelBuffer",
     "glReadPixels", "nil"},
    {"GL_Metagl__texImage2D_9",
     "Integer target, level, components, width, height, border, format, type; RGBAPixelBuffer",
     "glTexImage2D, then glGetError (a code is printed to standard error)", "nil"},

    {"GLU_MetaLibrary_init_0", "none", "resolves the module's classes", "receiver"},
    {"GLU_MetaGLU_FILL_0", "none", "none", "Integer 100012"},
    {"GLU_MetaGLU_SMOOTH_0", "none", "none", "Integer 100000"},
    {"GLU_Metaglu_perspective_4", "Float fovy, aspect, near, far", "gluPerspective", "nil"},
    {"GLU_Metaglu__build2DMipmaps_7",
     "Integer target, internalformat, width, height, format, type; RGBAPixelBuffer",
     "gluBuild2DMipmaps", "nil"},
    {"GLU_MetaQuadric_createpeer_0", "none", "gluNewQuadric", "GLU/QuadricPeer"},
    {"GLU_MetaQuadric_deletepeer_1", "GLU/QuadricPeer", "gluDeleteQuadric", "nil"},
    {"GLU_QuadricPeer_drawStyle_1", "Integer style",
     "gluQuadricDrawStyle on the receiver's quadric", "nil"},
    {"GLU_QuadricPeer_normals_1", "Integer mode", "gluQuadricNormals on the receiver's quadric",
     "nil"},
    {"GLU_QuadricPeer_sphere_3", "Float radius; Integer slices, stacks",
     "gluSphere on the receiver's quadric", "nil"},

    {"GLUT_MetaLibrary_init_0", "none", "glutInit with the VM's command line; initwrappers",
     "receiver"},
    {"GLUT_Metaglut__init_0", "none",
     "binds the global GLUT/glut and looks up its callback methods", "receiver"},
    {"GLUT_Metaglut_idleFunc_1", "any receiver of idleCB_0, or nil", "glutIdleFunc", "nil"},
    {"GLUT_Metaglut_menuStateFunc_1", "any receiver of menuStateCB_3, or nil", "glutMenuStatusFunc",
     "nil"},
    {"GLUT_Metaglut__timerFunc_2", "Integer milliseconds, value",
     "glutTimerFunc (calls back time_1)", "nil"},
    {"GLUT_Metaglut_initDisplayMode_1", "Integer mode", "glutInitDisplayMode", "nil"},
    {"GLUT_Metaglut_initWindowPosition_2", "Integer x, y", "glutInitWindowPosition", "nil"},
    {"GLUT_Metaglut_initWindowSize_2", "Integer width, height", "glutInitWindowSize", "nil"},
    {"GLUT_Metaglut__mainLoop_0", "none", "glutMainLoop", "nil, if the loop returns"},
    {"GLUT_Metaglut__createWindow_1", "StringBuffer title",
     "glutCreateWindow, registering the window callbacks", "GLUT/HWindow, or nil before _init"},
    {"GLUT_Metaglut_createWindow_5", "GLUT/HWindow parent; Integer x, y, width, height",
     "glutCreateSubWindow", "GLUT/HWindow"},
    {"GLUT_Metaglut__destroyWindow_1", "GLUT/HWindow", "glutDestroyWindow", "nil"},
    {"GLUT_Metaglut_postRedisplay_1", "GLUT/HWindow", "glutPostWindowRedisplay", "receiver"},
    {"GLUT_Metaglut_getWindow_0", "none", "glutGetWindow", "GLUT/HWindow"},
    {"GLUT_Metaglut_setWindow_1", "GLUT/HWindow", "glutSetWindow", "receiver"},
    {"GLUT_Metaglut__setWindowTitle_1", "StringBuffer", "glutSetWindowTitle", "receiver"},
    {"GLUT_Metaglut__setIconTitle_1", "StringBuffer", "glutSetIconTitle", "receiver"},
    {"GLUT_Metaglut_positionWindow_2", "Integer x, y", "glutPositionWindow", "receiver"},
    {"GLUT_Metaglut_reshapeWindow_2", "Integer width, height", "glutReshapeWindow", "receiver"},
    {"GLUT_Metaglut_useLayer_1", "Integer layer", "glutUseLayer", "receiver"},
    {"GLUT_Metaglut_postOverlayRedisplay_1", "GLUT/HWindow", "glutPostWindowOverlayRedisplay",
     "receiver"},
    {"GLUT_Metaglut__createMenu_0", "none", "glutCreateMenu (choices call back menu_1)",
     "GLUT/HMenu"},
    {"GLUT_Metaglut__destroyMenu_1", "GLUT/HMenu", "glutDestroyMenu", "receiver"},
    {"GLUT_Metaglut_getMenu_0", "none", "glutGetMenu", "GLUT/HMenu"},
    {"GLUT_Metaglut_setMenu_1", "GLUT/HMenu", "glutSetMenu", "receiver"},
    {"GLUT_Metaglut__addMenuEntry_2", "StringBuffer label; Integer value", "glutAddMenuEntry",
     "receiver"},
    {"GLUT_Metaglut__addSubMenu_2", "StringBuffer label; GLUT/HMenu", "glutAddSubMenu", "receiver"},
    {"GLUT_Metaglut__changeToMenuEntry_3", "Integer entry; StringBuffer label; Integer value",
     "glutChangeToMenuEntry", "receiver"},
    {"GLUT_Metaglut__changeToSubMenu_3", "Integer entry; StringBuffer label; GLUT/HMenu",
     "glutChangeToSubMenu", "receiver"},
    {"GLUT_Metaglut_removeMenuItem_1", "Integer entry", "glutRemoveMenuItem", "receiver"},
    {"GLUT_Metaglut_attachMenu_1", "GLUT/HMouseButton", "glutAttachMenu", "receiver"},
    {"GLUT_Metaglut_detachMenu_1", "GLUT/HMouseButton", "glutDetachMenu", "receiver"},
    {"GLUT_Metaglut_setColor_4", "Integer index; Float red, green, blue", "glutSetColor",
     "receiver"},
    {"GLUT_Metaglut_getColor_2", "Integer index; GLUT/HRGBComp", "glutGetColor", "Float"},
    {"GLUT_Metaglut_copyColormap_1", "GLUT/HWindow", "glutCopyColormap", "receiver"},
    {"GLUT_Metaglut_bitmapCharacter_2", "GLUT/HBitmapFont; Char", "glutBitmapCharacter",
     "receiver"},
    {"GLUT_Metaglut_bitmapWitdh_2", "GLUT/HBitmapFont; Char", "glutBitmapWidth", "Integer"},
    {"GLUT_Metaglut_strokeCharacter_2", "GLUT/HStrokeFont; Char", "glutStrokeCharacter",
     "receiver"},
    {"GLUT_Metaglut_strokeWitdh_2", "GLUT/HStrokeFont; Char", "glutStrokeWidth", "Integer"},
    {"GLUT_Metaglut_get_1", "Integer state", "glutGet", "Integer"},
    {"GLUT_Metaglut_layerGet_1", "Integer state", "glutLayerGet", "Integer"},
    {"GLUT_Metaglut_deviceGet_1", "Integer state", "glutDeviceGet", "Integer"},
    {"GLUT_Metaglut_getModifiers_0", "none", "glutGetModifiers", "Integer"},
    {"GLUT_Metaglut__extensionSupported_1", "StringBuffer name", "glutExtensionSupported",
     "Integer"},
};

// ---- The generated methods, from the modules' lists -------------------------------

std::vector<Row> generated() {
    // Each list is included with its macro defined to append a row, and the macro is removed
    // afterwards so that its name is free again. The order of the blocks does not show on the
    // page, since main sorts the rows.
    std::vector<Row> rows;
    // All numeric constants share this buffer. That works because push_back makes a std::string of
    // the text before the next snprintf overwrites it. The longest text, "Integer " with a sign
    // and ten digits, takes 20 bytes with its terminator.
    char value[32];
#undef WRAP
// The argument kinds come from the listed letters, the result from the function's type, and the
// count becomes the arity at the end of the export name. The null pointer only carries the type to
// wrapper_result; nothing is called.
#define WRAP(name, function, count, listed)                                  \
    rows.push_back({"GL_Metagl_" #name "_" #count, kinds(listed), #function, \
                    wrapper_result(static_cast<gl_functions::typed<&function>::type>(nullptr))});
#include "GLFunctions.def"
#undef WRAP

// The value is read from the C header's constant when the generator is compiled, not written down
// by hand. The cast to unsigned matches %u and shows a constant with the top bit set as a positive
// number.
#define GL_CONSTANT_ROW(export_name, constant)                                         \
    std::snprintf(value, sizeof value, "Integer %u", static_cast<unsigned>(constant)); \
    rows.push_back({#export_name, "none", "none", value});
// The same name is pasted into the export and into the header's constant: DEPTH_TEST gives
// GL_MetaGL_DEPTH_TEST_0 and GL_DEPTH_TEST.
#define CONSTANT(name) GL_CONSTANT_ROW(GL_MetaGL_##name##_0, GL_##name)
// A method name cannot start with a digit, so the export gets a second underscore: 2D gives
// GL_MetaGL__2D_0, which parse reads as method `_2D`, while the constant stays GL_2D.
#define DIGIT_CONSTANT(name) GL_CONSTANT_ROW(GL_MetaGL__##name##_0, GL_##name)
// Here the value is passed beside the name, for a constant that is not simply the name with GL_ in
// front.
#define VALUE_CONSTANT(name, constant) GL_CONSTANT_ROW(GL_MetaGL_##name##_0, constant)
#include "GLConstants.def"
#undef CONSTANT
#undef DIGIT_CONSTANT
#undef VALUE_CONSTANT

// Only the package and class are put in front, so the method argument must already end in its
// arity, as in solidTorus_4. Without it parse would take the last part of the name for a number.
// All these methods answer the receiver, whatever the list.
#define GLUT_RECEIVER_CALL(method, function) \
    rows.push_back({"GLUT_Metaglut_" #method, glut_kinds(&function), #function, "receiver"});
#define GLUT_WINDOW_CALL GLUT_RECEIVER_CALL
// The mesh argument is accepted because the list passes it, and dropped because the page has no
// use for it.
#define GLUT_SHAPE_CALL(method, function, mesh) GLUT_RECEIVER_CALL(method, function)
#include "shapes.def"
#include "window_calls.def"
#undef GLUT_SHAPE_CALL
#undef GLUT_WINDOW_CALL
#undef GLUT_RECEIVER_CALL

// The GLUT constants are printed as signed numbers, so a negative one keeps its sign.
#define GLUT_INTEGER_CONSTANT(name)                                                  \
    std::snprintf(value, sizeof value, "Integer %d", static_cast<int>(GLUT_##name)); \
    rows.push_back({"GLUT_MetaGLUT_" #name "_0", "none", "none", value});
#include "constants.def"
#undef GLUT_INTEGER_CONSTANT

    // The keys are the cache names used in handle_constants.def, turned to text by the macro
    // below. at() throws for a name that is not here, so a new kind of handle needs its entry in
    // this map first.
    static const std::map<std::string, std::string> handle_classes = {
        {"hmousebutton_class", "GLUT/HMouseButton"},
        {"hbitmapfont_class", "GLUT/HBitmapFont"},
        {"hstrokefont_class", "GLUT/HStrokeFont"},
        {"hrgbcomp_class", "GLUT/HRGBComp"}};
// These constants answer an object and not a number, so the result column names its class.
#define GLUT_HANDLE_CONSTANT(name, cache) \
    rows.push_back({"GLUT_MetaGLUT_" #name "_0", "none", "none", handle_classes.at(#cache)});
#include "handle_constants.def"
#undef GLUT_HANDLE_CONSTANT
    return rows;
}

// A bare '|' would end the table cell, so each one gets a backslash in front; all other characters
// pass unchanged and an empty text stays empty.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

}  // namespace

int main() {
    std::vector<Row> rows = generated();
    // Both groups must be in the vector before the tree is built. The tree holds pointers to the
    // rows, and a later insertion could move them.
    rows.insert(rows.end(), std::begin(hand_written), std::end(hand_written));

    // Package, then class, then methods in name order.
    std::map<std::string, std::map<std::string, std::map<std::string, const Row*>>> tree;
    // The loop variable must be a reference: a copy would leave the tree with pointers to a row
    // that is gone after each pass.
    for (const Row& r : rows) {
        const Name n = parse(r.export_name);
        // This text is the sorting key as well as the heading, for example "GLUT/QuadricPeer
        // (instances)" for an instance-side class of that name.
        const std::string cls =
            n.package + "/" + n.cls + (n.class_side ? " (class side)" : " (instances)");
        // Within one class side the exports share their prefix, so ordering by export name orders
        // by method. An underscore sorts before the lower-case letters, which puts `_createWindow`
        // ahead of `attachMenu`. If an export stood in both groups, the hand-written row would
        // win, as it was added later.
        tree[n.package][cls][r.export_name] = &r;
    }

    std::printf("# Native methods\n\n");
    // This text is a printf format, so a percent sign added to it would have to be doubled.
    std::printf(
        "Every native method the three packages export, made by `docs/methods_reference`\n"
        "from the lists the modules are built from. A method `m` with `n` arguments of\n"
        "class `C` in package `P` is exported as `P_MetaC_m_n` (class side) or `P_C_m_n`.\n"
        "Arguments are checked in order; a wrong one prints a CheckArg line and raises\n"
        "\"TypeMismatch\". *receiver* means the method answers the object it was sent to.\n");
    for (const auto& [package, classes] : tree) {
        std::printf("\n## Package %s\n", package.c_str());
        for (const auto& [cls, methods] : classes) {
            // A class gets an entry in the tree only together with its first row, so the count is
            // at least 1 and no table comes out empty.
            std::printf("\n### %s: %zu method%s\n\n", cls.c_str(), methods.size(),
                        methods.size() == 1 ? "" : "s");
            std::printf(
                "| Method | Export | Arguments | Calls | Returns |\n|---|---|---|---|---|\n");
            for (const auto& [export_name, row] : methods) {
                // The tree keeps no parsed names, so the export is taken apart once more for the
                // method and the arity.
                const Name n = parse(export_name);
                // The method and the export skip cell because they are made of C identifiers,
                // which cannot contain a '|'. The descriptive texts can, and are escaped.
                std::printf("| `%s` %d | `%s` | %s | %s | %s |\n", n.method.c_str(), n.arity,
                            export_name.c_str(), cell(row->arguments).c_str(),
                            cell(row->calls).c_str(), cell(row->result).c_str());
            }
        }
    }
    return 0;
}
