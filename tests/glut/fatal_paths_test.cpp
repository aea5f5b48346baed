// The states in which freeglut would end or hang the process.  With no
// current window (none made yet, or the current one destroyed), or no window
// at all for the main loop, the methods raise instead, skip GLUT and still
// answer in their usual form; the joystick counts and an empty extension name
// get their answer without harm.  With a window current nothing changes.
#include <GL/freeglut.h>

#include "scenario.h"
// After GoogleTest, whose names Xlib's macros would replace.
#include <GL/glx.h>

namespace tarsel::test {
namespace {

struct Guarded {
    std::string method;
    std::vector<tsl_object_t> args;
    std::string function;
    Form usual;
};

class FatalPaths : public GlutScenario {
protected:
    std::vector<Guarded> guarded() {
        const tsl_object_t red = handle("HRGBComp", 0);
        return {
            {"postRedisplay", {}, "glutPostRedisplay", Form::receiver},
            {"swapBuffers", {}, "glutSwapBuffers", Form::receiver},
            {"_setWindowTitle", {vm.string("t")}, "glutSetWindowTitle", Form::receiver},
            {"_setIconTitle", {vm.string("t")}, "glutSetIconTitle", Form::receiver},
            {"positionWindow",
             {vm.integer(1), vm.integer(2)},
             "glutPositionWindow",
             Form::receiver},
            {"reshapeWindow",
             {vm.integer(30), vm.integer(40)},
             "glutReshapeWindow",
             Form::receiver},
            {"popWindow", {}, "glutPopWindow", Form::receiver},
            {"pushWindow", {}, "glutPushWindow", Form::receiver},
            {"iconifyWindow", {}, "glutIconifyWindow", Form::receiver},
            {"showWindow", {}, "glutShowWindow", Form::receiver},
            {"hideWindow", {}, "glutHideWindow", Form::receiver},
            {"fullScreen", {}, "glutFullScreen", Form::receiver},
            {"setColor",
             {vm.integer(1), vm.real(.5f), vm.real(.5f), vm.real(.5f)},
             "glutSetColor",
             Form::receiver},
            {"getColor", {vm.integer(1), red}, "glutGetColor", Form::fresh},
            {"get", {vm.integer(0x01FF)}, "glutGet", Form::fresh},  // GLUT_FULL_SCREEN
        };
    }

    // Each guarded call raises once, naming its GLUT function, and answers in
    // its usual form; a fresh value is well-formed and holds 0.
    void expect_all_refused() {
        for (const Guarded& g : guarded()) {
            vm.clear_errors();
            Result r;
            const Output printed = Vm::capture([&] { r = glut(g.method, g.args); });
            EXPECT_EQ(printed.out, "") << g.method;
            ASSERT_EQ(vm.errors().size(), 1u) << g.method;
            EXPECT_EQ(vm.errors()[0].kind, "NoCurrentWindow") << g.method;
            EXPECT_EQ(vm.errors()[0].text1, g.function);
            EXPECT_EQ(vm.errors()[0].text2, "no current window");
            EXPECT_EQ(r.form, form_after_raise(vm, g.usual)) << g.method;
            if (r.form == Form::fresh) {
                EXPECT_EQ(r.value.nfields, 0) << g.method;
                EXPECT_EQ(tsl::payload_bits(r.value), 0u) << g.method;
            }
        }
    }
};

TEST_F(FatalPaths, NoWindowMadeYet) {
    load();
    bind();
    expect_all_refused();

    vm.clear_errors();
    Result r = glut("_mainLoop");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoWindow");
    EXPECT_EQ(vm.errors()[0].text1, "glutMainLoop");
    EXPECT_EQ(vm.errors()[0].text2, "no window");
    EXPECT_EQ(r.form, form_after_raise(vm, Form::nil));
}

TEST_F(FatalPaths, CurrentWindowDestroyed) {
    load();
    bind();
    create_window(0, 0, 64, 64);
    const tsl_object_t gone = create_window(0, 0, 64, 64);
    Vm::capture([&] { glut("_destroyWindow", {gone}); });
    ASSERT_EQ(glutGetWindow(), 0);
    expect_all_refused();

    // Another window is still open, so the loop runs.
    vm.clear_errors();
    at(50, [&] { leave(); });
    run(2000);
    EXPECT_TRUE(vm.errors().empty());
}

// Destroying the current window, or the window a current subwindow lies in,
// leaves no GL context current: GL calls from a later timer reach no
// drawable once X has freed the window (freeglut may have made another
// window's context current for its events by then), and the program goes on
// drawing its other window.
class DestroyedContext : public FatalPaths {
protected:
    void draw_after_destroying(bool from_subwindow) {
        Vm::capture([&] { vm.load("GL"); });
        load();
        bind();
        const tsl_object_t kept = create_window(0, 0, 64, 64);
        const tsl_object_t gone = create_window(200, 0, 64, 64);
        const tsl_object_t current = from_subwindow
                                         ? glut("createWindow", {gone, vm.integer(0), vm.integer(0),
                                                                 vm.integer(20), vm.integer(20)})
                                               .value
                                         : gone;
        GLXContext gone_context = nullptr;
        const tsl_object_t colour_bit = vm.call("GL", "GL", "COLOR_BUFFER_BIT").value;
        std::size_t displays = 0;
        when([&] { return shown_at(230, 30); },
             [&] {
                 glut("setWindow", {current});
                 // freeglut drops the drawing of a window it queues for
                 // destruction, but still draws a subwindow of it before
                 // freeing them, which leaves the subwindow's context
                 // current: posted here, that drawing comes however far the
                 // loop had got.
                 glut("postRedisplay", {current});
                 gone_context = glXGetCurrentContext();
                 Vm::capture([&] { glut("_destroyWindow", {gone}); });
                 EXPECT_EQ(glXGetCurrentContext(), nullptr);
             });
        when([&] { return !shown_at(230, 30); },
             [&] {
                 EXPECT_NE(glXGetCurrentContext(), gone_context);
                 vm.call("GL", "gl", "clear", {colour_bit});
                 vm.call("GL", "gl", "finish");
                 displays = of("display_0").size();
                 glut("postRedisplay", {kept});
             });
        when([&] { return of("display_0").size() > displays; }, [] {});
        run_steps();
        EXPECT_EQ(out.find("Failure"), std::string::npos) << out;
        EXPECT_TRUE(vm.errors().empty());
    }
};

TEST_F(DestroyedContext, GlAfterTheCurrentWindowIsDestroyedMeetsNoContext) {
    draw_after_destroying(false);
}

TEST_F(DestroyedContext, GlAfterTheCurrentSubwindowsParentIsDestroyedMeetsNoContext) {
    draw_after_destroying(true);
}

TEST_F(FatalPaths, LastWindowDestroyed) {
    load();
    bind();
    const tsl_object_t only = create_window(0, 0, 64, 64);
    Vm::capture([&] { glut("_destroyWindow", {only}); });
    vm.clear_errors();
    Result r = glut("_mainLoop");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoWindow");
    EXPECT_EQ(r.form, form_after_raise(vm, Form::nil));
}

// With a window current the same calls reach GLUT: no error.
TEST_F(FatalPaths, WithACurrentWindowNothingChanges) {
    load();
    bind();
    create_window(0, 0, 64, 64);
    for (const Guarded& g : guarded()) {
        if (g.method == "fullScreen" || g.method == "iconifyWindow")
            continue;  // would resize the window
        vm.clear_errors();
        Result r;
        Vm::capture([&] { r = glut(g.method, g.args); });
        EXPECT_TRUE(vm.errors().empty()) << g.method;
        EXPECT_EQ(r.form, g.usual) << g.method;
    }
    // An RGBA window has no colour map: GLUT itself answers -1.
    const Result colour = glut("getColor", {vm.integer(1), handle("HRGBComp", 0)});
    EXPECT_EQ(tsl::float_payload(colour.value), -1.0f);
}

// States that do not read the current window still go to GLUT with none.
TEST_F(FatalPaths, OtherQueriesStillReachGlutWithoutAWindow) {
    load();
    bind();
    EXPECT_TRUE(is_integer(glut("get", {vm.integer(GLUT_WINDOW_WIDTH)}), 0));
    EXPECT_TRUE(is_integer(glut("get", {vm.integer(GLUT_SCREEN_WIDTH)}), 1024));
    EXPECT_TRUE(is_integer(glut("deviceGet", {vm.integer(GLUT_HAS_KEYBOARD)}), 1));
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut crashes on the joystick counts before its joystick table exists;
// the method has it made first, and GLUT answers.
TEST_F(FatalPaths, JoystickCountsAnswerBeforeAnyJoystickQuery) {
    load();
    bind();
    for (int state : {GLUT_JOYSTICK_BUTTONS, GLUT_JOYSTICK_AXES}) {
        const Result r = glut("deviceGet", {vm.integer(state)});
        EXPECT_EQ(r.form, Form::fresh);
        EXPECT_EQ(r.value.type, tsl::integer_type);
    }
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut never returns from an empty extension name in a live context.
TEST_F(FatalPaths, EmptyExtensionNameAnswersZero) {
    load();
    bind();
    create_window(0, 0, 64, 64);
    EXPECT_TRUE(is_integer(glut("_extensionSupported", {vm.string("")}), 0));
    EXPECT_TRUE(is_integer(glut("_extensionSupported", {vm.string("GL_ARB_multitexture")}), 1));
}

}  // namespace
}  // namespace tarsel::test
