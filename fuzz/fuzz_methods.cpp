// libFuzzer target: each input is a run of native method calls, picked by
// export name, with argument vectors of fuzzed kinds and payloads, against a
// live freeglut window and its GL context set up once.  A call may fail its
// checks, but must not crash, fault the runtime or leave a malformed result.
//
// The binding does not check lengths (that is the caller's contract), so the
// arrays are 8192 elements long, and the counts and sizes that make GL read
// or write them stay at 64 or below, but for one width or height a call of a
// texture or a window, which may lie at the bounds of the module's checks:
// the pixel buffer holds the largest texture GL or GLU then reads, and a
// window of such a size stays a few megabytes.
//
// Kept out of the generated inputs, since they end the process by design
// even with arguments of the right types:
// - GLUT_Metaglut__mainLoop_0: hands the thread to GLUT's loop for good.
// - Deleting the fuzzer's own quadric: every input's spheres can be drawn
//   with it.
// - Shape slices and stacks of GLU's sphere, evaluator grids and texture
//   copies above 64: GLU and GL loop or allocate in proportion.
//
// A call may be made between begin and end, while a display list compiles
// (the list then called, in a pair or not), on a second operating-system
// thread, where GLUT refuses it and no GL context is current, or in another
// thread environment of the fuzzer's own thread.
//
// Every window, menu and quadric is made and destroyed through the module,
// as a tarsel program makes them, so the module knows each one; the quadrics
// an input made are deleted again, also twice, and used after it; so is the
// client state changed, which the GL module tracks, and after each of GLUT's
// shapes an input also enables a client array and draws from the arrays.
// An input may destroy the fuzzer's own window, after which its GL calls meet no
// context; the next input gets a new one.
//
// GLUT initialises once per process, from the VM's command line, and a main
// loop that returns de-initialises it for good: the package initialiser
// refuses to start it again.  The first input meets GLUT as a program does
// whose command line names a display that cannot be opened, lacks an
// option's value or gives a -geometry without a size: its package
// initialiser refused, every glut method but those freeglut serves before
// glutInit refused; GLUT is initialised after it.  With TARSEL_FUZZ_ENDS_GLUT
// set, an input may end GLUT through a loop that returns, entering the loop
// again from inside it; every later input meets GLUT uninitialised, which is
// why the test command sets it only for a short run after the main one.
//
// Now and then an input opens the fuzzer's menu with real X input and picks
// its first entry, with or without a menu-status receiver; the calls that
// follow in the input are then made from the status callback as the menu
// opens and closes, and from the pick's menu_1, where they may change or
// destroy the very menu that freeglut is opening or closing.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kind_values.h"
#include "methods.h"
#include "vm.h"

using tarsel::test::Answer;
using tarsel::test::Kind;
using tarsel::test::Method;

namespace {

constexpr std::size_t array_length = 8192;
// A texture 16386 wide (the largest with a border) and 64 high, in floats,
// read past 64 skipped rows and pixels.
constexpr std::size_t pixel_bytes = 40 << 20;
constexpr std::size_t calls_per_input = 64;
constexpr std::size_t calls_per_menu_event = 4;
// Ending GLUT (once, with TARSEL_FUZZ_ENDS_GLUT) and opening a menu with real
// input each take a good part of a second's worth of ordinary inputs: they
// come once in this many inputs.
constexpr int inputs_per_end = 128;
constexpr std::size_t inputs_per_menu = 10;
constexpr uintptr_t no_such_handle = 100000;  // no window, menu or quadric has this number

// How far a numeric argument may range.
enum class Range {
    any,
    size,
    positive,
    extent,
    texture_size,
    border,
    count,
    display_mode,
    handle,
    client_array,
    list,
    list_mode
};

const std::set<std::string> excluded = {"GLUT_Metaglut__mainLoop_0"};

// How a call is made, besides plainly.
enum class Way { plain, in_pair, in_list, on_other_thread, in_other_env };

// Half the calls of some kinds come from a pool of the methods that matter
// there: from a menu's own callbacks, menu methods; while GLUT is
// uninitialised, glut's; in a pair, those the module checks differently
// between begin and end; while a list compiles, those whose effect on the
// client arrays the module follows as the list runs.
const std::set<std::string> checked_in_pairs = {
    "GL_Metagl__texImage2D_9", "GLU_Metaglu__build2DMipmaps_7", "GL_Metagl_drawArrays_3",
    "GL_Metagl_arrayElement_1", "GL_Metagl_callList_1"};
const std::set<std::string> tracked_in_lists = {"GL_Metagl_begin_1",
                                                "GL_Metagl_end_0",
                                                "GL_Metagl_enable_1",
                                                "GL_Metagl_disable_1",
                                                "GL_Metagl_enableClientState_1",
                                                "GL_Metagl_disableClientState_1",
                                                "GL_Metagl_callList_1",
                                                "GL_Metagl_edgeFlagPointer_2",
                                                "GL_Metagl_pushClientAttrib_1",
                                                "GL_Metagl_popClientAttrib_0"};

// Counts and sizes by argument index; GLUT's shapes have all theirs here too.
const std::map<std::string, std::map<int, Range>> ranges = {
    {"GL_Metagl__drawPixels_5", {{0, Range::size}, {1, Range::size}}},
    {"GL_Metagl__readPixels_7", {{2, Range::size}, {3, Range::size}}},
    {"GL_Metagl__texImage2D_9",
     {{3, Range::texture_size}, {4, Range::texture_size}, {5, Range::border}}},
    {"GLU_Metaglu__build2DMipmaps_7", {{2, Range::texture_size}, {3, Range::texture_size}}},
    {"GL_Metagl_copyTexImage1D_7", {{5, Range::size}}},
    {"GL_Metagl_copyTexImage2D_8", {{5, Range::size}, {6, Range::size}}},
    {"GL_Metagl_copyTexSubImage1D_6", {{5, Range::size}}},
    {"GL_Metagl_copyTexSubImage2D_8", {{6, Range::size}, {7, Range::size}}},
    {"GL_Metagl_copyTexSubImage3D_9", {{7, Range::size}, {8, Range::size}}},
    {"GL_Metagl_copyPixels_5", {{2, Range::size}, {3, Range::size}}},
    {"GL_Metagl_deleteTextures_2", {{0, Range::size}}},
    {"GL_Metagl_genTextures_2", {{0, Range::size}}},
    {"GL_Metagl_areTexturesResident_3", {{0, Range::size}}},
    {"GL_Metagl_prioritizeTextures_3", {{0, Range::size}}},
    {"GL_Metagl_feedbackBuffer_3", {{0, Range::size}}},
    {"GL_Metagl_selectBuffer_2", {{0, Range::size}}},
    {"GL_Metagl_pixelMapfv_3", {{1, Range::size}}},
    {"GL_Metagl_pixelMapuiv_3", {{1, Range::size}}},
    {"GL_Metagl_pixelStorei_2", {{1, Range::size}}},
    {"GL_Metagl_map1f_6", {{3, Range::size}, {4, Range::size}}},
    {"GL_Metagl_map2f_10",
     {{3, Range::size}, {4, Range::size}, {7, Range::size}, {8, Range::size}}},
    {"GL_Metagl_evalMesh1_3", {{1, Range::size}, {2, Range::size}}},
    {"GL_Metagl_evalMesh2_5",
     {{1, Range::size}, {2, Range::size}, {3, Range::size}, {4, Range::size}}},
    {"GL_Metagl_mapGrid1d_3", {{0, Range::size}}},
    {"GL_Metagl_mapGrid1f_3", {{0, Range::size}}},
    {"GL_Metagl_mapGrid2d_6", {{0, Range::size}, {3, Range::size}}},
    {"GL_Metagl_mapGrid2f_6", {{0, Range::size}, {3, Range::size}}},
    {"GL_Metagl_genLists_1", {{0, Range::size}}},
    // The edge flags are the one client array with storage: the fuzzer's
    // Integer array, which these keep within its 32 KiB.
    {"GL_Metagl_edgeFlagPointer_2", {{0, Range::size}}},
    {"GL_Metagl_enableClientState_1", {{0, Range::client_array}}},
    {"GL_Metagl_disableClientState_1", {{0, Range::client_array}}},
    {"GL_Metagl_drawArrays_3", {{1, Range::size}, {2, Range::size}}},
    {"GL_Metagl_arrayElement_1", {{0, Range::size}}},
    {"GL_Metagl_deleteLists_2", {{0, Range::list}, {1, Range::size}}},
    {"GL_Metagl_newList_2", {{0, Range::list}, {1, Range::list_mode}}},
    {"GL_Metagl_callList_1", {{0, Range::list}}},
    {"GLU_QuadricPeer_sphere_3", {{1, Range::size}, {2, Range::size}}},
    {"GLUT_Metaglut_createWindow_5",
     {{0, Range::handle},
      {1, Range::size},
      {2, Range::size},
      {3, Range::extent},
      {4, Range::extent}}},
    {"GLUT_Metaglut_reshapeWindow_2", {{0, Range::extent}, {1, Range::extent}}},
    {"GLUT_Metaglut_initWindowSize_2", {{0, Range::extent}, {1, Range::extent}}},
    {"GLUT_Metaglut_positionWindow_2", {{0, Range::size}, {1, Range::size}}},
    {"GLUT_Metaglut_initWindowPosition_2", {{0, Range::size}, {1, Range::size}}},
    {"GLUT_Metaglut_initDisplayMode_1", {{0, Range::display_mode}}},
    {"GLUT_Metaglut__timerFunc_2", {{0, Range::size}}},
};

const unsigned display_modes[] = {GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH, GLUT_RGBA | GLUT_DOUBLE,
                                  GLUT_RGB | GLUT_SINGLE, GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL};

// ---- The bounds of the module's checks ---------------------------------------
// Each value lies at, just below or just above a bound that a check of the
// module or of OpenGL holds a size to; as a bound moves, its values here move.
//
// Widths and heights, of textures (TextureTooLarge: OpenGL's largest
// texture, 2 more with a border; the size at which Mesa ends the process) and
// of windows (BadWindowSize: a width to 65535, a height to 32768, fewer than
// max_pixels).  One a call, the others small, but for a second that makes
// max_pixels or more with the first, which no window may have and no texture
// can (OpenGL's largest is 16384 square).
const int32_t sizes_at_bounds[] = {
    16383, 16384, 16385,   16386,         32766,   32767,         32768,   32769,
    65535, 65536, 1 << 24, (1 << 25) - 1, 1 << 25, (1 << 25) + 1, 1 << 26, INT32_MAX};
constexpr long long max_pixels = 1LL << 30;

// Window sizes that X cannot take, or that freeglut turns into such: a
// subwindow's negative width is the room left in its parent.
const int32_t extents[] = {0, -1, -64, -200, -65536, INT32_MIN};

// Shape counts (BadShapeCount) that freeglut cannot allocate, writes past,
// builds nothing from, or whose 16-bit indices wrap (257 by 256).  Any two of
// them, or one and a count up to 64, make either a shape of under 70000
// vertices or one past the 715827882 vertices freeglut's int sizes hold,
// which is refused.
const int32_t counts[] = {-5, -1, 0, 1, 2, 255, 256, 257, 715827882, 1065353216, INT32_MAX};

const uint32_t client_arrays[] = {GL_VERTEX_ARRAY,    GL_NORMAL_ARRAY,         GL_COLOR_ARRAY,
                                  GL_INDEX_ARRAY,     GL_TEXTURE_COORD_ARRAY,  GL_EDGE_FLAG_ARRAY,
                                  GL_FOG_COORD_ARRAY, GL_SECONDARY_COLOR_ARRAY};

// The display lists calls are recorded in.
constexpr uint32_t lists = 4;

const float reals[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, 64.0f, -0.25f, 1e-3f, 1e6f, -1e6f};

void leave_loop(int) { glutLeaveMainLoop(); }

struct Fuzz;
Fuzz* fuzz = nullptr;

// Conforming classes of the language's own, below the expected ones.
const std::map<std::string, std::string> subclasses = {
    {"tarsel/lang/Integer", "fuzz/SubInteger"},
    {"tarsel/lang/Float", "fuzz/SubFloat"},
    {"tarsel/lang/PackedArray", "fuzz/SubPackedArray"},
    {"GLUT/HWindow", "fuzz/SubHWindow"}};

const std::vector<std::string> classes = {"tarsel/lang/Integer",
                                          "tarsel/lang/Float",
                                          "tarsel/lang/Char",
                                          "tarsel/lang/StringBuffer",
                                          "tarsel/lang/PackedArray",
                                          "img/RGBAPixelBuffer",
                                          "GLUT/HWindow",
                                          "GLUT/HMenu",
                                          "GLUT/HMouseButton",
                                          "GLUT/HBitmapFont",
                                          "GLUT/HStrokeFont",
                                          "GLUT/HRGBComp",
                                          "GLU/QuadricPeer",
                                          "tarsel/lang/Nil",
                                          "fuzz/Unrelated",
                                          "fuzz/SubInteger",
                                          "fuzz/SubFloat",
                                          "fuzz/SubPackedArray",
                                          "fuzz/SubHWindow"};

int handle_number(const tarsel::Result& made) { return tsl::int_payload(made.value); }

template <class Pool>
typename Pool::value_type pick(FuzzedDataProvider& in, const Pool& pool) {
    return pool[in.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
}

bool is_shape(const std::string& name) {
    return name.rfind("GLUT_Metaglut_wire", 0) == 0 || name.rfind("GLUT_Metaglut_solid", 0) == 0;
}

struct Fuzz {
    tarsel::Vm vm;
    std::vector<Method> methods, menu_methods, pair_methods, list_methods, glut_methods;
    std::map<std::string, Method> by_name;
    std::vector<uint32_t> constants;  // every GL and GLUT integer constant's value
    tsl_object_t ints{}, floats{}, empty_ints{}, empty_floats{}, pixels{}, null_pixels{},
        too_long{};
    std::vector<tsl_object_t> strings, fonts;
    tsl_object_t peer{}, no_such_peer{};
    int window = 0, main_menu = 0, sub_menu = 0;
    bool window_destroyed = false;
    std::vector<int> made_windows, made_menus;
    std::deque<tsl_object_t> made_peers;    // a receiver stays put as more are made
    tsl_threadenv_t* other_env = nullptr;   // of the fuzzer's thread
    tsl_threadenv_t* thread_env = nullptr;  // of its other thread
    std::size_t base_depth = 0;
    const std::vector<std::string> command_line = {"tarsel"};
    // Command lines on which GLUT's package initialiser refuses to start.
    const std::vector<std::string> no_display = {"tarsel", "-display", ":59999"};
    const std::vector<std::vector<std::string>> refused_command_lines = {
        no_display,
        {"tarsel", "-display"},
        {"tarsel", "-geometry", "abc"},
        {"tarsel", "-geometry", "3000000000x1"}};
    const bool ends_glut = std::getenv("TARSEL_FUZZ_ENDS_GLUT") != nullptr;
    tsl_object_t menu_receiver{};
    Display* x = nullptr;
    FuzzedDataProvider* input = nullptr;  // while an input runs
    bool in_menu_event = false;
    int menu_events = 0;
    int32_t size_at_bound_given = 0;  // by an argument of the call being made
    // With TARSEL_FUZZ_REACH naming a file, each error kind a call raised,
    // with the function it names, goes to it once: which refusals a run or a
    // corpus reaches.
    std::FILE* reach = nullptr;
    std::set<std::string> reached;

    Fuzz() {
        if (const char* file = std::getenv("TARSEL_FUZZ_REACH")) reach = std::fopen(file, "w");
        vm.load("GL");
        vm.load("GLU");
        // GLUT stays uninitialised until the first input has met it so.
        vm.set_command_line(no_display);
        vm.load("GLUT");
        vm.set_command_line(command_line);
        vm.define_class("fuzz/Unrelated");
        for (const auto& [cls, sub] : subclasses) vm.define_class(sub, cls);
        vm.define_class("fuzz/Glut");
        for (const std::string& key : tarsel::glut_callback_keys) {
            const bool of_menus = key == "menuStateCB_3" || key == "menu_1";
            vm.define_method("fuzz/Glut", key, [this, of_menus](const tarsel::Frame&) {
                if (of_menus) menu_event();
            });
        }
        menu_receiver = vm.instance("fuzz/Glut");
        vm.bind_global("GLUT/glut", menu_receiver);
        vm.call("GLUT", "glut", "_init");
        x = XOpenDisplay(nullptr);

        ints = vm.int_array(std::vector<int32_t>(array_length, 1));
        floats = vm.float_array(std::vector<float>(array_length, 0.5f));
        empty_ints = vm.empty_array("tarsel/lang/Integer");
        empty_floats = vm.empty_array("tarsel/lang/Float");
        pixels = vm.pixel_buffer(pixel_bytes);
        null_pixels = record("img/RGBAPixelBuffer", 0);
        for (const char* text : {"", "fuzz", "GL_ARB_multitexture", "a title of some length"})
            strings.push_back(vm.string(text));
        // One byte past the longest title X takes.
        too_long = vm.string(std::string(16777185, 't'));
        peer = vm.call("GLU", "Quadric", "createpeer").value;
        no_such_peer = record("GLU/QuadricPeer", no_such_handle);

        for (const auto& list : {tarsel::test::gl_methods(), tarsel::test::glu_methods(),
                                 tarsel::test::glut_methods()}) {
            for (const Method& m : list) {
                if (excluded.count(m.export_name)) continue;
                methods.push_back(m);
                by_name.emplace(m.export_name, m);
                if (m.export_name.find("Menu") != std::string::npos) menu_methods.push_back(m);
                if (checked_in_pairs.count(m.export_name)) pair_methods.push_back(m);
                if (tracked_in_lists.count(m.export_name)) list_methods.push_back(m);
                if (m.export_name.rfind("GLUT_Metaglut_", 0) == 0) glut_methods.push_back(m);
                const bool font =
                    m.result_class == "GLUT/HBitmapFont" || m.result_class == "GLUT/HStrokeFont";
                if (m.args.empty() && m.export_name.find("_Meta") != std::string::npos &&
                    (m.result_class == "tarsel/lang/Integer" || font) &&
                    (m.export_name.rfind("GL_MetaGL_", 0) == 0 ||
                     m.export_name.rfind("GLUT_MetaGLUT_", 0) == 0)) {
                    const tarsel::Result r = vm.call_export(m.export_name, &tsl_nil, {});
                    if (font) {
                        fonts.push_back(r.value);
                    } else {
                        constants.push_back(static_cast<uint32_t>(tsl::payload_bits(r.value)));
                    }
                }
            }
        }
        base_depth = vm.depth(vm.env());
        other_env = vm.new_env();
        thread_env = vm.new_env();
    }

    static bool glut_initialised() { return glutGet(GLUT_INIT_STATE) != 0; }

    // The fuzzer's window, current with its GL context.
    void make_window() {
        glutInitDisplayMode(display_modes[0]);
        glutInitWindowSize(64, 64);
        // freeglut places a menu where it is pressed only for a window at the origin.
        glutInitWindowPosition(0, 0);
        window = handle_number(vm.call("GLUT", "glut", "_createWindow", {vm.string("fuzz")}));
        window_destroyed = false;
    }

    // The window, mapped, and two menus, in a GLUT whose loop returns.
    void make_fixtures() {
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
        make_window();
        sub_menu = handle_number(vm.call("GLUT", "glut", "_createMenu"));
        main_menu = handle_number(vm.call("GLUT", "glut", "_createMenu"));
        pump(100, [] { return false; });
    }

    // The package initialiser on each command line that it refuses, GLUT
    // uninitialised before and after, and a method of glut then, so that
    // even an input too short to make a call of its own meets one refused.
    void start_refused() {
        for (const auto& words : refused_command_lines) {
            vm.set_command_line(words);
            vm.clear_errors();
            vm.call("GLUT", "Library", "init");
            if (reach) note_reached();
        }
        vm.set_command_line(command_line);
        call(by_name.at("GLUT_Metaglut_getMenu_0"), {}, nullptr);
    }

    void module_loop() {
        vm.clear_errors();
        vm.call("GLUT", "glut", "_mainLoop");
        if (reach) note_reached();
    }

    // GLUT's loop entered again from inside it.
    static void loop_again(int) { fuzz->module_loop(); }

    // Ends GLUT through a loop that returns, entering the loop again from
    // inside it; the package initialiser then refuses to start GLUT again.
    // freeglut has dropped every window and menu.
    void end_glut() {
        if (!glut_initialised()) return;
        glutTimerFunc(0, loop_again, 0);
        glutTimerFunc(0, leave_loop, 0);
        module_loop();
        made_windows.clear();
        made_menus.clear();
        window = main_menu = sub_menu = 0;
        vm.clear_errors();
        vm.call("GLUT", "Library", "init");
        if (reach) note_reached();
    }

    uint32_t number(FuzzedDataProvider& in, Range range) {
        switch (range) {
            case Range::size:
                return in.ConsumeIntegralInRange<uint32_t>(0, 64);
            case Range::positive:
                return in.ConsumeIntegralInRange<uint32_t>(1, 64);
            case Range::extent:
                switch (in.ConsumeIntegralInRange(0, 3)) {
                    case 0:
                        return static_cast<uint32_t>(in.PickValueInArray(extents));
                    case 1:
                        return size_at_bound(in, 1);
                    default:
                        return in.ConsumeIntegralInRange<uint32_t>(1, 64);
                }
            case Range::texture_size:
                if (in.ConsumeBool()) return size_at_bound(in, 0);
                return in.ConsumeIntegralInRange<uint32_t>(0, 64);
            case Range::border:
                return static_cast<uint32_t>(in.ConsumeIntegralInRange(-1, 2));
            case Range::list:
                return in.ConsumeIntegralInRange<uint32_t>(0, lists);
            case Range::list_mode:
                if (in.ConsumeIntegralInRange(0, 7))
                    return in.ConsumeBool() ? GL_COMPILE : GL_COMPILE_AND_EXECUTE;
                break;
            case Range::count:
                if (in.ConsumeBool()) return static_cast<uint32_t>(in.PickValueInArray(counts));
                return in.ConsumeIntegralInRange<uint32_t>(0, 64);
            case Range::display_mode:
                // Any mode bits, many with no visual.
                if (in.ConsumeBool()) return in.ConsumeIntegralInRange<uint32_t>(0, 0x1FFF);
                return in.PickValueInArray(display_modes);
            case Range::handle:
                return no_such_handle;
            case Range::client_array:
                if (in.ConsumeIntegralInRange(0, 7)) return in.PickValueInArray(client_arrays);
                break;
            case Range::any:
                break;
        }
        if (in.ConsumeBool()) return pick(in, constants);
        return static_cast<uint32_t>(in.ConsumeIntegralInRange<int32_t>(-2, 64));
    }

    // A size at a bound, if the call has none yet or the two make
    // max_pixels or more; else a small one, from `least` to 64.
    uint32_t size_at_bound(FuzzedDataProvider& in, uint32_t least) {
        const int32_t size = in.PickValueInArray(sizes_at_bounds);
        if (size_at_bound_given != 0 && 1LL * size_at_bound_given * size < max_pixels)
            return in.ConsumeIntegralInRange<uint32_t>(least, 64);
        size_at_bound_given = size;
        return static_cast<uint32_t>(size);
    }

    tsl_object_t record(const std::string& cls, uintptr_t payload) {
        return {vm.sym(cls), 0, reinterpret_cast<tsl_object_t*>(payload)};
    }

    int pick_window(FuzzedDataProvider& in) {
        if (!made_windows.empty() && in.ConsumeBool()) return pick(in, made_windows);
        return in.ConsumeBool() ? window : static_cast<int>(no_such_handle);
    }

    // A window number: one this input made, destroyed already or not, a
    // fresh subwindow of it, a small number, which may name a menu's own
    // window, or rarely the fuzzer's own.
    int pick_throwaway_window(FuzzedDataProvider& in) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
            case 0:
                return window;
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                if (!made_windows.empty()) return pick(in, made_windows);
                break;
            case 6:
            case 7:
            case 8:
            case 9:
            case 10: {
                const int small = in.ConsumeIntegralInRange(1, 12);
                if (small != window) return small;
                break;
            }
            default:
                break;
        }
        if (!glut_initialised() || window_destroyed) return static_cast<int>(no_such_handle);
        const int parent =
            made_windows.empty() || in.ConsumeBool() ? window : pick(in, made_windows);
        // Often in a display mode of the input's, which may have no visual;
        // the next input's windows have the usual one again.
        if (in.ConsumeBool()) {
            vm.call("GLUT", "glut", "initDisplayMode",
                    {vm.integer(number(in, Range::display_mode))});
        }
        const tarsel::Result made =
            vm.call("GLUT", "glut", "createWindow",
                    {vm.handle("GLUT/HWindow", static_cast<uintptr_t>(parent)), vm.integer(0),
                     vm.integer(0), vm.integer(8), vm.integer(8)});
        if (reach) note_reached();
        current();
        const int w = made.form == tarsel::Form::fresh ? handle_number(made) : 0;
        if (w > 0) made_windows.push_back(w);
        return w;
    }

    // The fuzzer's submenu or main menu (the current one, so a cycle), or one
    // this input made, destroyed already or not.
    int pick_menu(FuzzedDataProvider& in) {
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                return sub_menu;
            case 1:
                return main_menu;
            case 2:
                if (!made_menus.empty()) return pick(in, made_menus);
                break;
            default:
                break;
        }
        return static_cast<int>(no_such_handle);
    }

    // A fresh peer, or one this input made, deleted already or not, or
    // rarely one whose quadric createpeer never made.
    tsl_object_t pick_throwaway_peer(FuzzedDataProvider& in) {
        if (in.ConsumeIntegralInRange(0, 7) == 0) return no_such_peer;
        if (!made_peers.empty() && in.ConsumeBool()) return pick(in, made_peers);
        made_peers.push_back(vm.call("GLU", "Quadric", "createpeer").value);
        return made_peers.back();
    }

    // The receiver of a peer's method: the fuzzer's own peer, or one this
    // input made, deleted already or not, or rarely one whose quadric
    // createpeer never made.
    tsl_object_t* pick_receiver_peer(FuzzedDataProvider& in) {
        if (in.ConsumeIntegralInRange(0, 7) == 0) return &no_such_peer;
        if (made_peers.empty() || in.ConsumeBool()) return &peer;
        return &made_peers[in.ConsumeIntegralInRange<std::size_t>(0, made_peers.size() - 1)];
    }

    // Values of the expected kind, made or picked from the pools, for the
    // input and the argument's range of the call being made.
    class Fitting final : public tarsel::test::KindValues {
    public:
        explicit Fitting(Fuzz& fuzz) : KindValues(fuzz.vm), f(fuzz) {}
        FuzzedDataProvider* in = nullptr;
        Range range = Range::any;

    protected:
        tsl_object_t integer() override {
            return f.vm.integer(static_cast<int32_t>(f.number(*in, range)));
        }
        tsl_object_t real() override {
            return in->ConsumeBool() ? f.vm.real(in->PickValueInArray(reals))
                                     : f.vm.real(in->ConsumeFloatingPointInRange(-100.0f, 100.0f),
                                                 in->ConsumeIntegral<uint32_t>());
        }
        tsl_object_t character() override {
            return f.vm.character(in->ConsumeIntegralInRange<int32_t>(-1, 300));
        }
        tsl_object_t string() override {
            return in->ConsumeIntegralInRange(0, 15) ? pick(*in, f.strings) : f.too_long;
        }
        tsl_object_t int_array() override {
            return in->ConsumeIntegralInRange(0, 7) ? f.ints : f.empty_ints;
        }
        tsl_object_t float_array() override {
            return in->ConsumeIntegralInRange(0, 7) ? f.floats : f.empty_floats;
        }
        tsl_object_t pixel_buffer() override {
            return in->ConsumeIntegralInRange(0, 7) ? f.pixels : f.null_pixels;
        }
        tsl_object_t window() override { return window_handle(f.pick_window(*in)); }
        tsl_object_t throwaway_window() override {
            return window_handle(f.pick_throwaway_window(*in));
        }
        tsl_object_t menu() override { return menu_handle(f.pick_menu(*in)); }
        tsl_object_t throwaway_menu() override {
            if (!f.made_menus.empty() && in->ConsumeBool())
                return menu_handle(pick(*in, f.made_menus));
            const int m = handle_number(f.vm.call("GLUT", "glut", "_createMenu"));
            if (m > 0) f.made_menus.push_back(m);
            f.current();
            return menu_handle(m);
        }
        tsl_object_t button() override {
            return f.vm.handle("GLUT/HMouseButton", in->ConsumeIntegralInRange(0, 3));
        }
        tsl_object_t bitmap_font() override { return font("GLUT/HBitmapFont"); }
        tsl_object_t stroke_font() override { return font("GLUT/HStrokeFont"); }
        tsl_object_t component() override {
            return f.vm.handle("GLUT/HRGBComp", in->ConsumeIntegralInRange(0, 3));
        }
        tsl_object_t throwaway_peer() override { return f.pick_throwaway_peer(*in); }

    private:
        tsl_object_t window_handle(int w) {
            return f.vm.handle("GLUT/HWindow", static_cast<uintptr_t>(w));
        }
        tsl_object_t menu_handle(int m) {
            return f.vm.handle("GLUT/HMenu", static_cast<uintptr_t>(m));
        }
        // One of GLUT's fonts, of either class, or a small number.
        tsl_object_t font(const char* cls) {
            if (in->ConsumeIntegralInRange(0, 7)) return pick(*in, f.fonts);
            return f.vm.handle(cls, in->ConsumeIntegralInRange(0, 8));
        }

        Fuzz& f;
    };
    Fitting fitting_values{*this};

    tsl_object_t fitting(FuzzedDataProvider& in, Kind kind, Range range) {
        fitting_values.in = &in;
        fitting_values.range = range;
        return fitting_values.value(kind);
    }

    // A value of another class, whose payload read as a number keeps within
    // the argument's range, or an array of the other element type.
    tsl_object_t unfitting(FuzzedDataProvider& in, Kind kind, Range range) {
        if (kind == Kind::int_array && in.ConsumeBool()) return floats;
        if (kind == Kind::float_array && in.ConsumeBool()) return ints;
        // The VM never hands a value of a conforming class with a payload of
        // another kind, so the class is one that the check rejects.
        std::string cls = pick(in, classes);
        if (kind != Kind::any && vm.is_defined(vm.sym(cls)) &&
            tsl_threadenv_conjunct(vm.env(), vm.sym(tarsel::test::expected_class(kind)),
                                   vm.sym(cls))) {
            cls = "fuzz/Unrelated";
        }
        const bool numbers_handles = kind == Kind::window || kind == Kind::throwaway_window ||
                                     kind == Kind::menu || kind == Kind::throwaway_menu;
        const uintptr_t low = numbers_handles ? no_such_handle : number(in, range);
        const uintptr_t high = uintptr_t{in.ConsumeIntegral<uint32_t>() | 0x80000000u} << 32;
        return record(cls, high | low);
    }

    tsl_object_t argument(FuzzedDataProvider& in, const Method& m, int index) {
        Range range = Range::any;
        const auto found = ranges.find(m.export_name);
        if (found != ranges.end() && found->second.count(index)) range = found->second.at(index);
        if (is_shape(m.export_name) && m.args[index] == Kind::integer) range = Range::count;
        if (m.args[index] != Kind::any && in.ConsumeIntegral<uint8_t>() < 200) {
            tsl_object_t value = fitting(in, m.args[index], range);
            // freeglut takes minutes to draw an open menu with a label this long.
            if (value.fields == too_long.fields && m.export_name.find("Menu") != std::string::npos)
                value = strings[1];
            const auto sub = subclasses.find(tarsel::test::expected_class(m.args[index]));
            if (sub != subclasses.end() && in.ConsumeIntegralInRange(0, 7) == 0)
                value.type = vm.sym(sub->second);
            return value;
        }
        return unfitting(in, m.args[index], range);
    }

    // GLUT's loop, a step at a time, until `done` or `steps` have run.
    template <class Done>
    void pump(int steps, Done done) {
        for (int step = 0; step < steps && !done(); ++step) {
            glutMainLoopEvent();
            usleep(200);
        }
    }

    // A status callback or pick: the next few calls of the input are made
    // from inside it.
    void menu_event() {
        ++menu_events;
        if (!input || in_menu_event) return;
        in_menu_event = true;
        for (std::size_t n = 0;
             n < calls_per_menu_event && input->remaining_bytes() > 0 && input->ConsumeBool(); ++n)
            call_next(*input);
        in_menu_event = false;
    }

    // Presses the right button over the fuzzer's window and releases it just
    // below, on the first entry of its main menu or of a menu the input made,
    // which the calls from its callbacks may then destroy; a menu with no
    // entries, or with submenus that have none, opens as it is.  Not while GLUT is
    // uninitialised, has none of the fuzzer's window and menus yet, or the
    // window is gone.
    void open_menu(FuzzedDataProvider& in) {
        if (!glut_initialised() || main_menu == 0 || window_destroyed) return;
        glutSetWindow(window);
        const int menu = !made_menus.empty() && in.ConsumeBool() ? pick(in, made_menus) : main_menu;
        glutSetMenu(menu);
        if (glutGetMenu() != menu) glutSetMenu(main_menu);  // destroyed already
        vm.call("GLUT", "glut", "attachMenu", {vm.handle("GLUT/HMouseButton", GLUT_RIGHT_BUTTON)});
        // The input may have moved, resized, hidden or covered the window.
        glutPositionWindow(0, 0);
        glutReshapeWindow(64, 64);
        glutShowWindow();
        glutPopWindow();
        pump(5, [] { return false; });
        const bool heard = in.ConsumeBool();
        vm.call("GLUT", "glut", "menuStateFunc", {heard ? menu_receiver : vm.nil()});
        const int before = menu_events;
        XTestFakeMotionEvent(x, -1, 20, 20, 0);
        XTestFakeButtonEvent(x, 3, True, 0);
        XFlush(x);
        // Without a receiver nothing tells that the menu opened: a few steps do.
        pump(heard ? 200 : 10, [&] { return heard && menu_events > before; });
        for (int step = 1; step <= 5; ++step)
            XTestFakeMotionEvent(x, -1, 20 + step, 20 + 2 * step, 0);
        XTestFakeButtonEvent(x, 3, False, 0);
        XFlush(x);
        const int opened = menu_events;
        pump(200, [&] { return menu_events > opened; });
        // A press outside closes a menu that is still open; then the work
        // that waits for freeglut to be done with the menu runs.
        XTestFakeMotionEvent(x, -1, 600, 600, 0);
        XTestFakeButtonEvent(x, 3, True, 0);
        XTestFakeButtonEvent(x, 3, False, 0);
        XFlush(x);
        pump(5, [] { return false; });
    }

    Way pick_way(FuzzedDataProvider& in) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
            case 0:
                return Way::in_pair;
            case 1:
                return Way::in_list;
            case 2:
                return Way::on_other_thread;
            case 3:
                return Way::in_other_env;
            default:
                return Way::plain;
        }
    }

    const Method& pick_method(FuzzedDataProvider& in, Way way) {
        const std::vector<Method>* pool = &methods;
        if (in.ConsumeBool()) {
            if (in_menu_event) {
                pool = &menu_methods;
            } else if (!glut_initialised()) {
                pool = &glut_methods;
            } else if (way == Way::in_pair) {
                pool = &pair_methods;
            } else if (way == Way::in_list) {
                pool = &list_methods;
            }
        }
        return (*pool)[in.ConsumeIntegralInRange<std::size_t>(0, pool->size() - 1)];
    }

    void call_next(FuzzedDataProvider& in) {
        Way way = pick_way(in);
        const Method& m = pick_method(in, way);
        std::vector<tsl_object_t> args;
        tsl_object_t* self = m.on_peer ? pick_receiver_peer(in) : nullptr;
        size_at_bound_given = 0;
        for (std::size_t i = 0; i < m.args.size(); ++i)
            args.push_back(argument(in, m, static_cast<int>(i)));
        // GLUT started from the other thread would refuse the fuzzer's own,
        // whose calls of freeglut keep its window and menus.
        if (way == Way::on_other_thread && m.export_name == "GLUT_MetaLibrary_init_0" &&
            !glut_initialised())
            way = Way::plain;
        // No list is begun while one compiles: its end would end the other.
        if (way == Way::in_list && may_compile_list()) way = Way::plain;
        switch (way) {
            case Way::in_pair:
                gl("begin", {vm.integer(GL_POINTS)});
                call(m, args, self);
                gl("end", {});
                break;
            case Way::in_list: {
                const tsl_object_t list = vm.integer(number(in, Range::list));
                gl("newList",
                   {list, vm.integer(in.ConsumeBool() ? GL_COMPILE : GL_COMPILE_AND_EXECUTE)});
                call(m, args, self);
                gl("endList", {});
                if (in.ConsumeBool()) break;
                const bool paired = in.ConsumeBool();
                if (paired) gl("begin", {vm.integer(GL_POINTS)});
                gl("callList", {list});
                if (paired) gl("end", {});
                break;
            }
            default:
                call(m, args, self, way);
                break;
        }
        if (is_shape(m.export_name)) draw_from_arrays(in);
    }

    // True unless OpenGL says no display list is compiling; in a pair it
    // answers nothing, and its error is taken back.
    static bool may_compile_list() {
        GLint list = -1;
        glGetIntegerv(GL_LIST_INDEX, &list);
        if (list == -1) glGetError();
        return list != 0;
    }

    void gl(const char* method, const std::vector<tsl_object_t>& args) {
        call(by_name.at(tarsel::Vm::export_name("GL", "gl", method, args.size(), true)), args,
             nullptr);
    }

    // The call on the fuzzer's thread, or on its other thread, each with a
    // thread environment of its own.
    tarsel::Result call_in(const Method& m, const std::vector<tsl_object_t>& args,
                           tsl_object_t* self, Way way) {
        if (way == Way::in_other_env) return vm.call_export(m.export_name, self, args, other_env);
        if (way != Way::on_other_thread) return vm.call_export(m.export_name, self, args);
        tarsel::Result r{};
        std::thread([&] { r = vm.call_export(m.export_name, self, args, thread_env); }).join();
        return r;
    }

    void call(const Method& m, const std::vector<tsl_object_t>& args, tsl_object_t* self,
              Way way = Way::plain) {
        if (!self) {
            const auto first = m.export_name.find('_');
            const auto second = m.export_name.find('_', first + 1);
            self = vm.class_record(m.export_name.substr(0, first) + "/" +
                                   m.export_name.substr(first + 5, second - first - 5));
        }
        vm.clear_errors();
        const tarsel::Result r = call_in(m, args, self, way);
        if (!vm.faults().empty()) die(m, "runtime fault: " + vm.faults().front());
        if (reach) note_reached();
        if (m.export_name == "GLUT_Metaglut__destroyWindow_1" && vm.errors().empty() &&
            tsl::int_payload(args[0]) == window)
            window_destroyed = true;
        if (r.form == tarsel::Form::other)
            die(m, "a result that is neither nil, receiver nor fresh");
        if (r.form == tarsel::Form::fresh) {
            if (r.value.nfields != 0) die(m, "a malformed fresh value");
            if ((m.result_class == "GLUT/HWindow" &&
                 m.export_name != "GLUT_Metaglut_getWindow_0") &&
                tsl::int_payload(r.value) > 0) {
                made_windows.push_back(tsl::int_payload(r.value));
            }
            if (m.export_name == "GLUT_Metaglut__createMenu_0" && tsl::int_payload(r.value) > 0)
                made_menus.push_back(tsl::int_payload(r.value));
        }
        // Inside freeglut's own event the loop is not run again, nor its
        // current window and menu touched.
        if (in_menu_event) return;
        if (m.export_name.rfind("GLUT_", 0) == 0 && glut_initialised()) glutMainLoopEvent();
        current();
    }

    // The fuzzer's window and main menu current again, where they exist.
    void current() {
        if (!glut_initialised() || main_menu == 0) return;
        if (!window_destroyed) glutSetWindow(window);
        glutSetMenu(main_menu);
    }

    void note_reached() {
        for (const tarsel::Error& e : vm.errors()) {
            const std::string line = e.kind + " " + e.text1;
            if (!reached.insert(line).second) continue;
            std::fprintf(reach, "%s\n", line.c_str());
            std::fflush(reach);
        }
    }

    [[noreturn]] void die(const Method& m, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", m.export_name.c_str(), what.c_str());
        std::abort();
    }

    // Sane GL and GLUT state for the next input: no pending begin or list,
    // render mode back to GL_RENDER, no client array enabled or pushed, the
    // input's windows, menus and quadrics gone, the fuzzer's main menu
    // emptied, its window and menu current, a usable display mode.  The
    // module does the destroying, as it would for a tarsel program, and
    // refuses what is gone already.
    void reset() {
        if (!glut_initialised()) vm.call("GLUT", "Library", "init");
        const bool glut = glut_initialised();  // for good not, once its loop has returned
        // GLUT started just now, or by a call of the input.
        if (glut && main_menu == 0) {
            make_fixtures();
        } else if (glut && window_destroyed) {
            make_window();
        }
        if (glut) glutSetWindow(window);
        // Through the module, which tracks the pair, the lists, the render
        // mode and the client state as OpenGL changes them.
        for (const char* method : {"end", "endList"}) vm.call("GL", "gl", method);
        vm.call("GL", "gl", "renderMode", {vm.integer(GL_RENDER)});
        for (int i = 0; i < 16; ++i) vm.call("GL", "gl", "popClientAttrib");
        for (uint32_t a : client_arrays) vm.call("GL", "gl", "disableClientState", {vm.integer(a)});
        for (const tsl_object_t& p : made_peers) vm.call("GLU", "Quadric", "deletepeer", {p});
        made_peers.clear();
        if (glut) reset_glut();
        made_windows.clear();
        made_menus.clear();
        for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
        }
        vm.truncate(vm.env(), base_depth);
        for (tsl_threadenv_t* env : {other_env, thread_env}) vm.truncate(env, 0);
        vm.clear_errors();
    }

    void reset_glut() {
        const auto module = [&](const char* method, std::vector<tsl_object_t> args) {
            vm.call("GLUT", "glut", method, std::move(args));
            glutMainLoopEvent();
        };
        for (auto w = made_windows.rbegin(); w != made_windows.rend(); ++w)
            module("_destroyWindow", {vm.handle("GLUT/HWindow", static_cast<uintptr_t>(*w))});
        for (int m : made_menus)
            module("_destroyMenu", {vm.handle("GLUT/HMenu", static_cast<uintptr_t>(m))});
        glutSetWindow(window);
        glutSetMenu(main_menu);
        for (int n = glutGet(GLUT_MENU_NUM_ITEMS); n > 0; --n)
            module("removeMenuItem", {vm.integer(n)});
        glutInitDisplayMode(display_modes[0]);
        glutInitWindowSize(64, 64);
        glutSetWindow(window);
        glutSetMenu(main_menu);
    }

    void run(const uint8_t* data, std::size_t size) {
        // libFuzzer tries an empty input first, outside the coverage it
        // keeps: GLUT stays uninitialised for the first that counts.
        if (size == 0) return;
        FuzzedDataProvider in(data, size);
        if (!glut_initialised()) start_refused();
        if (in.ConsumeIntegralInRange(1, inputs_per_end) == 1 && ends_glut) end_glut();
        // The call before which a menu opens, if it falls within the input.
        const std::size_t menu_at =
            in.ConsumeIntegralInRange<std::size_t>(0, inputs_per_menu * calls_per_input - 1);
        input = &in;
        for (std::size_t n = 0; n < calls_per_input && in.remaining_bytes() > 0; ++n) {
            if (n == menu_at) open_menu(in);
            call_next(in);
        }
        input = nullptr;
        reset();
    }

    // freeglut's shapes leave the vertex, normal and texture coordinate arrays
    // pointing at storage they freed: enable an array after one and draw from
    // the arrays, in a pair or not, as a program might.
    void draw_from_arrays(FuzzedDataProvider& in) {
        gl("enableClientState", {vm.integer(number(in, Range::client_array))});
        const tsl_object_t count = vm.integer(number(in, Range::size));
        if (in.ConsumeBool()) {
            gl("drawArrays", {vm.integer(GL_POINTS), vm.integer(0), count});
        } else {
            gl("begin", {vm.integer(GL_POINTS)});
            gl("arrayElement", {count});
            gl("end", {});
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The CheckArg and trace lines would drown the fuzzer's own report.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    fuzz = new Fuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz->run(data, size);
    return 0;
}
