// The GLUT module's start, event dispatch, windows and main loop, on real
// freeglut windows under X with input injected through XTest.
#include <GL/freeglut.h>
#include <X11/keysym.h>

#include <algorithm>

#include "scenario.h"

namespace tarsel::test {
namespace {

// Drives the GLUT module through a test VM and checks the form of results, the text the module
// prints, the errors raised and the events recorded by receiver methods. The usual order is load,
// bind, create_window, because the module answers nil for a window until its receiver is bound.
// Event tests queue steps with when, giving a condition to wait for and an action to take, and
// run_steps then drives the loop through them. Events and text are asserted after the loop ends.
// Where a raise may return or unwind, the expected result is asked of the VM.
const std::string integer = "tarsel/lang/Integer";
const std::string hwindow = "GLUT/HWindow";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Compares whole argument lists, so an event with an extra or missing argument does not match. An
// empty event list gives false, which lets this serve as a wait condition before the event has
// arrived.
bool has_args(const std::vector<Event>& events, const std::vector<int64_t>& args) {
    return std::any_of(events.begin(), events.end(),
                       [&](const Event& e) { return e.args == args; });
}

// ---- Package start ------------------------------------------------------------

TEST_F(GlutScenario, InitialiserResolvesKeysInTableOrderAndLoadsTheClasses) {
    load();
    EXPECT_EQ(loaded.out, "GLUT_MetaLibrary_init_0\n");
    const std::vector<std::string>& keys = glut_callback_keys;
    // A rising symbol number stands for the order in which keys were first resolved, so comparing
    // neighbours checks the whole table. The comparison is strict, so two keys sharing one symbol
    // would fail as well.
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(vm.sym(keys[i - 1]), vm.sym(keys[i])) << keys[i];
    // Order and repeats both count here: tarsel/lang/Float is expected second and again tenth, so
    // dropping or moving either load breaks the comparison.
    const std::vector<std::string> loads = {
        "tarsel/lang/Char",  "tarsel/lang/Float",      "GLUT/HMouseButton",
        "GLUT/HBitmapFont",  "GLUT/HStrokeFont",       "GLUT/HMenu",
        "GLUT/HRGBComp",     "GLUT/HWindow",           "tarsel/lang/StringBuffer",
        "tarsel/lang/Float", "tarsel/lang/PackedArray"};
    EXPECT_EQ(vm.class_loads(), loads);
}

// Runs the package initialiser twice in one process on a Vm built here, since the case needs its
// own command line and a chosen class at symbol 0. The second run goes through another
// environment, and a timer callback then shows which environment the module kept.
TEST(GlutStart, SecondInitialiserResolvesKeysAgainButNoCacheAndNoGlutInit) {
    // GLUT/HWindow gets symbol 0: a cache holding 0 counts as resolved.
    Vm vm(VmOptions{{"tarsel", "-geometry", "123x77+0+0"}, "GLUT/HWindow"});
    Vm::capture([&] { vm.load("GLUT"); });
    ASSERT_EQ(vm.sym("GLUT/HWindow"), 0);
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_WIDTH), 123);  // GLUT saw the VM's command line
    vm.reset_counters();
    tsl_threadenv_t* second = vm.new_env();
    Result r;
    const Output out = Vm::capture([&] {
        r = vm.call_export("GLUT_MetaLibrary_init_0", vm.class_record("GLUT/Library"), {}, second);
    });
    EXPECT_EQ(out.out, "GLUT_MetaLibrary_init_0\n");
    EXPECT_EQ(r.form, Form::receiver);
    // If a cached 0 were read as unset, the symbol of GLUT/HWindow would be looked up again and
    // this exact count would be exceeded.
    EXPECT_EQ(vm.calls(Op::getsym), 19u);
    EXPECT_EQ(vm.calls(Op::get_global4sym), 0u);

    // Callbacks now re-enter through the second environment; windows carry type 0.
    vm.define_class("app/Glut");
    std::vector<tsl_threadenv_t*> envs;
    for (const std::string& key : glut_receiver_keys)
        vm.define_method("app/Glut", key, [](const Frame&) {});
    vm.define_method("app/Glut", "time_1", [&](const Frame& f) { envs.push_back(f.env); });
    vm.bind_global("GLUT/glut", vm.instance("app/Glut"));
    Vm::capture([&] {
        vm.call("GLUT", "glut", "_init");
        r = vm.call("GLUT", "glut", "_createWindow", {vm.string("second")});
        vm.call("GLUT", "glut", "_timerFunc", {vm.integer(0), vm.integer(1)});
    });
    // The handle's type is the symbol of GLUT/HWindow, which is 0 here, so a type of 0 is a window
    // handle and not a nil result.
    EXPECT_EQ(r.value.type, 0);
    EXPECT_EQ(tsl::int_payload(r.value), glutGetWindow());
    // freeglut's default action ends the process once the main loop is left, so the checks after
    // _mainLoop would not run without this option.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    // Leaves the loop after 300 ms, well after the timer of 0 ms registered above has come due.
    glutTimerFunc(
        300, [](int) { glutLeaveMainLoop(); }, 0);
    Vm::capture([&] { vm.call("GLUT", "glut", "_mainLoop"); });
    // One entry is expected: the timer fired once, and through the environment of the latest
    // initialiser and not the first.
    EXPECT_EQ(envs, std::vector<tsl_threadenv_t*>{second});
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_TRUE(vm.faults().empty());
}

TEST_F(GlutScenario, InitBindsTheReceiverAndPinsBothReceiverRecords) {
    load();
    const Output out = bind();
    EXPECT_EQ(out.out, "GLUT_Metaglut__init_0\n");
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(vm.class_loads().back(), "tarsel/lang/Heap");
    ASSERT_EQ(vm.gc_roots().size(), 2u);
    EXPECT_NE(vm.gc_roots()[0], vm.gc_roots()[1]);
}

TEST_F(GlutScenario, MissingReceiverMethodsRaiseInLookupOrderAndDispatchNothing) {
    load();
    bind({});
    // Listed in lookup order, because error i below is compared with entry i.
    const std::vector<std::string> missing = {"display_0",
                                              "keyboard_3",
                                              "mouse_4",
                                              "motion_2",
                                              "passiveMotion_2",
                                              "reshape_2",
                                              "entry_1",
                                              "special_3",
                                              "spaceballmotion_3",
                                              "spaceballrotate_3",
                                              "spaceballbutton_2",
                                              "buttonBox_2",
                                              "dials_2",
                                              "tabletmotion_2",
                                              "tabletbutton_4",
                                              "menu_1",
                                              "time_1"};
    // The raises come last, so even one that unwinds leaves the receiver
    // records pinned and the Heap class loaded; it ends _init at its first.
    ASSERT_EQ(vm.errors().size(), raises_reached(vm, missing.size()));
    EXPECT_EQ(vm.gc_roots().size(), 2u);
    EXPECT_EQ(vm.class_loads().back(), "tarsel/lang/Heap");
    // Bounded by the errors raised and not by the list: where a raise unwinds, just the first
    // entry, display_0, is compared.
    for (std::size_t i = 0; i < vm.errors().size(); ++i) {
        EXPECT_EQ(vm.errors()[i].kind, "NoSuchMethod");
        EXPECT_EQ(vm.errors()[i].text1, "GLUT has no " + missing[i] + " method");
        EXPECT_EQ(vm.errors()[i].text2, "");
    }
    // The module is still bound after the failed lookups, so windows open and callbacks print
    // their trace lines although there is no method to invoke.
    create_window(0, 0, 100, 100);
    Vm::capture([&] { glut("_timerFunc", {vm.integer(10), vm.integer(7)}); });
    when([&] { return shown_at(20, 20); },
         [&] {
             move(20, 20);
             button(1, true);
             button(1, false);
         });
    // No events are recorded in this test, so the wait has to look at the printed text. The
    // release line, with state 1, comes after the press line checked below.
    when([&] { return printed("display() called\n") && printed("mouse(0,1,20,20) called\n"); },
         [] {});
    run_steps();
    EXPECT_TRUE(contains(out, "display() called\n"));
    EXPECT_TRUE(contains(out, "mouse(0,0,20,20) called\n"));
    EXPECT_TRUE(events.empty());
}

TEST_F(GlutScenario, InitWithoutTheGlobalRaisesAndLeavesTheModuleUnbound) {
    // The module alone, without the package's language classes: no "GLUT/glut".
    vm.open_library("libtarsel_glut.so");
    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    Result r;
    const Output out = Vm::capture([&] {
        glut("_init");
        r = glut("_createWindow", {vm.string("unbound")});
    });
    // One error although two calls were made: _init raises for the missing global, while
    // _createWindow on the unbound module just answers nil.
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoSuchGlobal");
    EXPECT_EQ(vm.errors()[0].text1, "GLUT/glut is not defined");
    EXPECT_EQ(out.out, "GLUT_Metaglut__init_0\n");
    EXPECT_EQ(r.form, Form::nil);
    EXPECT_EQ(glutGetWindow(), 0);
}

// ---- Windows ----------------------------------------------------------------------

// Before any package initialiser the module is unbound: nil, and nothing
// reaches freeglut.
TEST_F(GlutScenario, CreateWindowBeforeThePackageInitialiserIsNilAndSilent) {
    vm.open_library("libtarsel_glut.so");
    Result r;
    const Output out = Vm::capture([&] { r = glut("_createWindow", {vm.string("early")}); });
    EXPECT_EQ(r.form, Form::nil);
    EXPECT_EQ(out.out + out.err, "");
    EXPECT_TRUE(vm.errors().empty());
    // Zero means glutInit has not run. freeglut answers this query before initialisation, where
    // one such as GLUT_WINDOW_WIDTH would end the process.
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
}

TEST_F(GlutScenario, CreateWindowIsNilUntilBoundThenMakesAWindowHandle) {
    load();
    Result r;
    Output out = Vm::capture([&] { r = glut("_createWindow", {vm.string("early")}); });
    EXPECT_EQ(r.form, Form::nil);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(glutGetWindow(), 0);

    bind();
    out = Vm::capture([&] { r = glut("_createWindow", {vm.string("")}); });
    ASSERT_EQ(r.form, Form::fresh);
    EXPECT_EQ(r.value.type, vm.sym(hwindow));
    EXPECT_EQ(r.value.nfields, 0);
    // The handle has no fields; its payload is the GLUT window number itself, so handles can be
    // compared through their payloads.
    EXPECT_EQ(tsl::payload_bits(r.value), tsl::signed_payload(glutGetWindow()));
    EXPECT_EQ(out.out, "GLUT_Metaglut_createWindow_1(): " + std::to_string(glutGetWindow()) + "\n");
}

TEST_F(GlutScenario, WindowMethodsTraceAndAnswerNilOrTheReceiver) {
    load();
    bind();
    const tsl_object_t window = create_window(0, 0, 100, 100);
    const int number = tsl::int_payload(window);
    const std::string set_line = "GLUT_Metaglut_setWindow_1(" + std::to_string(number) + ")\n";

    Result r;
    Output out = Vm::capture([&] { r = glut("setWindow", {window}); });
    EXPECT_EQ(out.out, set_line);
    EXPECT_EQ(r.form, Form::receiver);
    // A payload wider than 32 bits reaches GLUT as its low 32 bits.
    out = Vm::capture(
        [&] { r = glut("setWindow", {handle("HWindow", (int64_t{1} << 32) + number)}); });
    // For window 1 the payload above is 4294967297, whose low 32 bits are 1, so both calls print
    // the same line and select the same window.
    EXPECT_EQ(out.out, set_line);
    EXPECT_EQ(glutGetWindow(), number);

    // One row for each call with its expected form. postRedisplay and postOverlayRedisplay appear
    // twice, without an argument for the current window and with a window handle.
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        Form form;
    } calls[] = {
        {"initDisplayMode", {vm.integer(GLUT_RGBA | GLUT_DOUBLE)}, Form::nil},
        {"initWindowPosition", {vm.integer(5), vm.integer(6)}, Form::nil},
        {"initWindowSize", {vm.integer(50), vm.integer(60)}, Form::nil},
        {"postRedisplay", {}, Form::receiver},
        {"postRedisplay", {window}, Form::receiver},
        {"swapBuffers", {}, Form::receiver},
        {"_setWindowTitle", {vm.string("title")}, Form::receiver},
        {"_setIconTitle", {vm.string("")}, Form::receiver},
        {"positionWindow", {vm.integer(0), vm.integer(0)}, Form::receiver},
        {"reshapeWindow", {vm.integer(80), vm.integer(90)}, Form::receiver},
        {"popWindow", {}, Form::receiver},
        {"pushWindow", {}, Form::receiver},
        {"showWindow", {}, Form::receiver},
        {"hideWindow", {}, Form::receiver},
        {"iconifyWindow", {}, Form::receiver},
        {"fullScreen", {}, Form::receiver},
        {"establishOverlay", {}, Form::receiver},
        {"useLayer", {vm.integer(GLUT_NORMAL)}, Form::receiver},
        {"postOverlayRedisplay", {}, Form::receiver},
        {"postOverlayRedisplay", {window}, Form::receiver},
        {"showOverlay", {}, Form::receiver},
        {"hideOverlay", {}, Form::receiver},
        {"removeOverlay", {}, Form::receiver},
    };
    for (const auto& c : calls) {
        out = Vm::capture([&] { r = glut(c.method, c.args); });
        EXPECT_EQ(r.form, c.form) << c.method;
        EXPECT_EQ(out.out, "") << c.method;
    }
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_WIDTH), 50);
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_X), 5);

    r = glut("getWindow");
    ASSERT_EQ(r.form, Form::fresh);
    EXPECT_EQ(r.value.type, vm.sym(hwindow));
    EXPECT_EQ(tsl::int_payload(r.value), number);

    out = Vm::capture([&] { r = glut("_destroyWindow", {window}); });
    EXPECT_EQ(out.out, "GLUT_Metaglut_destroyWindow_1(" + std::to_string(number) + ")\n");
    EXPECT_EQ(r.form, Form::nil);
    r = glut("getWindow");
    // With the window gone getWindow still answers an HWindow handle, now holding 0, so callers
    // have to test the payload and not look for nil.
    EXPECT_EQ(r.value.type, vm.sym(hwindow));
    EXPECT_EQ(tsl::payload_bits(r.value), 0u);
}

TEST_F(GlutScenario, BadArgumentsReportTheirNamesAndIndices) {
    load();
    bind();
    const tsl_object_t window = create_window(0, 0, 100, 100);
    const int number = tsl::int_payload(window);
    // Carries the right window number under the wrong type, so a check that looked at the payload
    // alone would let it pass.
    const tsl_object_t as_integer = vm.integer(number);
    const tsl_object_t f = vm.real(0.0f);
    const std::string real = "tarsel/lang/Float";
    const std::string strbuf = "tarsel/lang/StringBuffer";
    const std::string n = std::to_string(number);
    // name is the label in the printed report, and it can differ from the method called:
    // initWindowPosition reports as GLUT_GLUT_initPosition_2. index is the zero-based argument at
    // fault, and form the result when the raise returns. trace is the method's own line, which
    // follows the report when the call carries on.
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        const char* name;
        int index;
        std::string actual, expected, trace;
        Form form;
    } cases[] = {
        // Before the display mode is spoilt: GLUT ends the process when no visual fits.
        {"createWindow",
         {window, vm.integer(0), vm.integer(0), handle("HWindow", 10), vm.integer(10)},
         "GLUT_Metaglut_createWindow_5",
         3,
         hwindow,
         integer,
         "",
         Form::fresh},
        {"initDisplayMode", {f}, "GLUT_GLUT_initDisplayMode_1", 0, real, integer, "", Form::nil},
        {"initWindowPosition",
         {vm.integer(0), f},
         "GLUT_GLUT_initPosition_2",
         1,
         real,
         integer,
         "",
         Form::nil},
        {"initWindowSize",
         {f, vm.integer(100)},
         "GLUT_GLUT_initSize_2",
         0,
         real,
         integer,
         "",
         Form::nil},
        {"_timerFunc",
         {f, vm.integer(1)},
         "GLUT_Metaglut_timerFunc_1",
         0,
         real,
         integer,
         "",
         Form::nil},
        {"_timerFunc",
         {vm.integer(1), f},
         "GLUT_Metaglut_timerFunc_1",
         1,
         real,
         integer,
         "",
         Form::nil},
        {"postRedisplay",
         {as_integer},
         "GLUT_Metaglut_postRedisplay_1",
         0,
         integer,
         hwindow,
         "",
         Form::receiver},
        {"setWindow",
         {as_integer},
         "GLUT_Metaglut_setWindow_1",
         0,
         integer,
         hwindow,
         "GLUT_Metaglut_setWindow_1(" + n + ")\n",
         Form::receiver},
        {"positionWindow",
         {vm.integer(0), f},
         "GLUT_Metaglut_positionWindow_2",
         1,
         real,
         integer,
         "",
         Form::receiver},
        {"reshapeWindow",
         {window, vm.integer(100)},
         "GLUT_Metaglut_reshapeWindow_2",
         0,
         hwindow,
         integer,
         "",
         Form::receiver},
        {"useLayer", {f}, "GLUT_Metaglut_useLayer_1", 0, real, integer, "", Form::receiver},
        {"postOverlayRedisplay",
         {as_integer},
         "GLUT_Metaglut_postOverlayRedisplay_1",
         0,
         integer,
         hwindow,
         "",
         Form::receiver},
        // A rejected title is never read as characters: 5 is no address.
        {"_setWindowTitle",
         {vm.integer(5)},
         "GLUT_Metaglut__setWindowTitle_1",
         0,
         integer,
         strbuf,
         "",
         Form::receiver},
        {"_setIconTitle",
         {vm.integer(5)},
         "GLUT_Metaglut__setIconTitle_1",
         0,
         integer,
         strbuf,
         "",
         Form::receiver},
        {"_createWindow",
         {vm.integer(5)},
         "GLUT_Metaglut__createWindow_1",
         0,
         integer,
         strbuf,
         "",
         Form::nil},
        {"_destroyWindow",
         {as_integer},
         "GLUT_Metaglut_destroyWindow_1",
         0,
         integer,
         hwindow,
         "GLUT_Metaglut_destroyWindow_1(" + n + ")\n",
         Form::nil},
    };
    for (const auto& c : cases) {
        vm.clear_errors();
        // The createWindow row goes on after a raise that returns and leaves its new subwindow
        // current, so the top-level window is selected again for the rows that follow.
        glutSetWindow(number);
        Result r;
        const Output out = Vm::capture([&] { r = glut(c.method, c.args); });
        // For setWindow on window 1 this is the report followed by GLUT_Metaglut_setWindow_1(1)
        // where the raise returns, and the report alone where it unwinds.
        EXPECT_EQ(out.out, check_arg_line(c.name, c.index, c.actual, c.expected) +
                               (vm.raise_returns() ? c.trace : ""))
            << c.method;
        ASSERT_EQ(vm.errors().size(), 1u) << c.method;
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], c.expected, c.actual)) << c.method;
        EXPECT_EQ(r.form, form_after_raise(vm, c.form)) << c.method;
        if (std::string(c.method) == "_createWindow") {
            // A new window would become current, so an unchanged number shows that a rejected
            // title made none.
            EXPECT_EQ(glutGetWindow(), number);
        }
    }
}

// GLUT's own end of a program: the last top-level window destroyed from a
// callback ends the process with status 0.
TEST_F(GlutScenario, DestroyingTheLastWindowEndsTheProcessWithStatusZero) {
    // EXPECT_EXIT runs the block in a child process, so the exit ends the child and not the whole
    // test run. Status 3 tells a loop that returned apart from the expected 0.
    EXPECT_EXIT(
        {
            load();
            bind();
            const tsl_object_t only = create_window(0, 0, 100, 100);
            on_event = [&](const Event& e) {
                if (e.key == "time_1") Vm::capture([&] { glut("_destroyWindow", {only}); });
            };
            glut("_timerFunc", {vm.integer(0), vm.integer(1)});
            glut("_mainLoop");
            std::exit(3);  // the loop returned instead
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Event dispatch ----------------------------------------------------------------

TEST_F(GlutScenario, DisplayAndReshapeReachTheReceiver) {
    load();
    bind();
    create_window(0, 0, 640, 480);
    // Resizing waits for the first display and reshape, so the opening 640 by 480 reshape is
    // recorded before the one asked for here.
    when([&] { return !of("display_0").empty() && !of("reshape_2").empty(); },
         [&] { Vm::capture([&] {
                   glut("reshapeWindow", {vm.integer(320), vm.integer(200)});
               }); });
    when([&] { return has_args(of("reshape_2"), {320, 200}); }, [] {});
    run_steps();
    EXPECT_TRUE(contains(out, "display() called\n"));
    const auto displays = of("display_0");
    ASSERT_FALSE(displays.empty());
    EXPECT_TRUE(displays[0].args.empty());
    EXPECT_EQ(displays[0].self, receiver);
    const auto reshapes = of("reshape_2");
    ASSERT_FALSE(reshapes.empty());
    EXPECT_EQ(reshapes.front().args, (std::vector<int64_t>{640, 480}));
    EXPECT_EQ(reshapes.back().args, (std::vector<int64_t>{320, 200}));
}

TEST_F(GlutScenario, MouseKeysAndMotionArriveAsIntegers) {
    load();
    bind();
    create_window(0, 0, 200, 200);
    // A keycode remapped below to eacute, whose Latin-1 code 233 is above 127 and so tests how the
    // character is widened.
    const unsigned high_key = 248;
    when([&] { return shown_at(10, 20); },
         [&] {
             map_key(high_key, XK_eacute);
             move(12, 22);  // the pointer may already be at (10,20)
             move(10, 20);
         });
    // Button and key events carry the pointer position, so they are sent after the pointer is
    // known to rest at 10,20. With an earlier send the coordinates asserted below could differ.
    when(
        [&] {
            return has_args(of("passiveMotion_2"), {10, 20});
        },
        [&] {
            button(1, true);
            button(1, false);
            key(keycode(XK_a), true);
            key(keycode(XK_a), false);
            key(keycode(XK_F1), true);
            key(keycode(XK_F1), false);
            key(high_key, true);
            key(high_key, false);
        });
    // The remapped key is the last one pressed, so its arrival means the clicks and keys sent
    // before it have been handled.
    when([&] { return has_args(of("keyboard_3"), {233, 10, 20}); }, [] {});
    // load, bind and create_window resolve symbols and methods, so their calls are cleared to
    // leave the counts of the loop.
    vm.reset_counters();
    run_steps();
    // Dispatch resolves nothing per event: one push per argument, one invocation.
    EXPECT_EQ(vm.calls(Op::getsym) + vm.calls(Op::get_method4tf) + vm.calls(Op::get_global4sym),
              0u);
    std::size_t arguments = 0;
    // A mouse event adds 4 and a keyboard event 3, so the push count must match the arguments the
    // receiver saw, with none dropped or repeated.
    for (const Event& e : events) arguments += e.args.size();
    EXPECT_EQ(vm.calls(Op::push), arguments);
    EXPECT_EQ(vm.calls(Op::invoke_with_frame), events.size());
    EXPECT_TRUE(contains(out, "mouse(0,0,10,20) called\nmouse(0,1,10,20) called\n")) << out;
    const auto mice = of("mouse_4");
    ASSERT_EQ(mice.size(), 2u);
    // The arguments are button, state, x and y. X button 1 arrives as GLUT's left button 0, and
    // state goes from 0, down, to 1, up.
    EXPECT_EQ(mice[0].args, (std::vector<int64_t>{0, 0, 10, 20}));
    EXPECT_EQ(mice[1].args, (std::vector<int64_t>{0, 1, 10, 20}));
    EXPECT_EQ(mice[0].types, (std::vector<tsl_sym_t>(4, tsl::integer_type)));
    const auto keys = of("keyboard_3");
    EXPECT_TRUE(has_args(keys, {'a', 10, 20}));
    EXPECT_TRUE(has_args(keys, {233, 10, 20}));  // zero-extended, not -23
    EXPECT_TRUE(has_args(of("special_3"), {GLUT_KEY_F1, 10, 20}));
    EXPECT_TRUE(has_args(of("passiveMotion_2"), {10, 20}));
    EXPECT_FALSE(of("entry_1").empty());
}

TEST_F(GlutScenario, MotionLeftOfTheWindowStaysNegative) {
    load();
    bind();
    // The window's corner is at 100,100, so root position 50,60 becomes 50 - 100 = -50 and 60 -
    // 100 = -40. An unsigned conversion on the way would turn these into large numbers.
    create_window(100, 100, 200, 200);
    const auto pressed = [&](int state) { return has_args(of("mouse_4"), {0, state, -50, -40}); };
    when([&] { return shown_at(150, 150); },
         [&] {
             move(150, 150);
             button(1, true);
         });
    // The button stays down during the move, and X's implicit grab keeps sending motion to the
    // window while the pointer is outside it.
    when([&] { return !of("mouse_4").empty(); }, [&] { move(50, 60); });
    when([&] { return has_args(of("motion_2"), {-50, -40}); }, [&] { button(1, false); });
    when([&] { return pressed(1); }, [] {});
    run_steps();
    EXPECT_TRUE(has_args(of("motion_2"), {-50, -40}));
    EXPECT_TRUE(contains(out, "mouse(0,1,-50,-40) called\n")) << out;
}

TEST_F(GlutScenario, TimerValueReachesTime) {
    load();
    bind();
    create_window(0, 0, 100, 100);
    Result r;
    Vm::capture([&] { r = glut("_timerFunc", {vm.integer(100), vm.integer(7)}); });
    EXPECT_EQ(r.form, Form::nil);
    when([&] { return !of("time_1").empty(); }, [] {});
    run_steps();
    const auto times = of("time_1");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].args, std::vector<int64_t>{7});
    EXPECT_EQ(times[0].self, receiver);
}

TEST_F(GlutScenario, IdleReceiverIsCalledUntilSymbolZeroUnregistersIt) {
    load();
    bind();
    create_window(0, 0, 100, 100);
    tsl_object_t computer = receiver_class("app/Computer", {"idleCB_0"});
    Result r = glut("idleFunc", {computer});
    EXPECT_EQ(r.form, Form::nil);
    std::size_t idles_before_clear = 0;
    when([&] { return !of("idleCB_0").empty(); },
         [&] {
             // The count is taken before the clear, in the same step; any idle call after it would
             // make the totals below differ.
             idles_before_clear = of("idleCB_0").size();
             EXPECT_EQ(glut("idleFunc", {vm.nil()}).form, Form::nil);
             glut("_timerFunc", {vm.integer(100), vm.integer(1)});  // loop passes without idling
         });
    when([&] { return !of("time_1").empty(); }, [] {});
    run_steps();
    // Without this the equality below would hold for 0 and 0 and prove nothing.
    EXPECT_GT(idles_before_clear, 0u);
    const auto idles = of("idleCB_0");
    EXPECT_EQ(idles.size(), idles_before_clear);
    // The receiver is the module's own record, the first collector root.
    EXPECT_EQ(idles[0].self, vm.gc_roots()[0]);
    EXPECT_TRUE(std::all_of(idles.begin(), idles.end(),
                            [&](const Event& e) { return e.self == idles[0].self; }));
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(GlutScenario, ReceiversWithoutTheirMethodRaiseAndDispatchNothing) {
    load();
    bind();
    create_window(0, 0, 100, 100);
    const tsl_object_t bare = receiver_class("app/Bare", {});
    EXPECT_EQ(glut("idleFunc", {bare}).form, form_after_raise(vm, Form::nil));
    EXPECT_EQ(glut("menuStateFunc", {bare}).form, form_after_raise(vm, Form::nil));
    ASSERT_EQ(vm.errors().size(), 2u);
    EXPECT_EQ(vm.errors()[0].kind, "NoSuchMethod");
    // The message says computer, not app/Bare, the class that was passed.
    EXPECT_EQ(vm.errors()[0].text1, "computer class has no idleCB_0 method");
    EXPECT_EQ(vm.errors()[1].text1, "menustate class has no menuStateCB_3 method");
    EXPECT_EQ(vm.errors()[1].text2, "");
    run(300);  // a raise that returned left the idle trampoline registered with a null method
    EXPECT_TRUE(of("idleCB_0").empty());
}

TEST_F(GlutScenario, SubwindowInvokesNothingAndTheLoopRuns) {
    load();
    bind();
    const tsl_object_t top = create_window(0, 0, 300, 300);
    Result r;
    const Output made = Vm::capture([&] {
        r = glut("createWindow",
                 {top, vm.integer(100), vm.integer(100), vm.integer(100), vm.integer(100)});
    });
    EXPECT_EQ(made.out, "");
    ASSERT_EQ(r.form, Form::fresh);
    EXPECT_EQ(r.value.type, vm.sym(hwindow));
    EXPECT_EQ(tsl::int_payload(r.value), glutGetWindow());
    EXPECT_NE(tsl::int_payload(r.value), tsl::int_payload(top));
    // Root position 150,150 lies in the subwindow, which starts at 100,100, and 20,20 in the top
    // window alone. The subwindow is clicked first, so any event it wrongly dispatched would
    // precede the two awaited ones.
    when([&] { return shown_at(150, 150, 2) && shown_at(20, 20); },
         [&] {
             move(150, 150);
             button(1, true);
             button(1, false);
             move(20, 20);
             button(1, true);
             button(1, false);
         });
    when([&] { return of("mouse_4").size() >= 2; }, [] {});
    run_steps();
    const auto mice = of("mouse_4");
    // Both come from the click at 20,20. The subwindow's click would have been 50,50 in its own
    // coordinates, from 150 - 100, and even its trace line must be missing.
    ASSERT_EQ(mice.size(), 2u);
    EXPECT_EQ(mice[0].args, (std::vector<int64_t>{0, 0, 20, 20}));
    EXPECT_FALSE(contains(out, "mouse(0,0,50,50)"));
}

}  // namespace
}  // namespace tarsel::test
