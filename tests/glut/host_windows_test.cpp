// Windows that the module did not make or destroy itself: the host's C code
// made them, or destroyed one of the module's.  A number freeglut no longer
// knows reaches it, as in C, and it ignores it.  And a parent rejected by its
// argument check, which the window check then judges by its number.
#include <GL/freeglut.h>

#include "scenario.h"

namespace tarsel::test {

namespace {

int number(const tsl_object_t& handle) { return tsl::int_payload(handle); }

class HostWindows : public GlutScenario {
protected:
    tsl_object_t subwindow_of(const tsl_object_t& parent) {
        return glut("createWindow",
                    {parent, vm.integer(0), vm.integer(0), vm.integer(20), vm.integer(20)})
            .value;
    }

    void expect_refused(const Error& error, const char* function, int window) {
        EXPECT_EQ(error.kind, "NoSuchWindow");
        EXPECT_EQ(error.text1, function);
        EXPECT_EQ(error.text2, "window " + std::to_string(window) + " does not exist");
    }
};

TEST_F(HostWindows, AWindowTheHostMadeIsAParentAndCanBeDestroyed) {
    load();
    bind();
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(64, 64);
    const int host = glutCreateWindow("host");
    glutDisplayFunc([] {});
    const tsl_object_t child = subwindow_of(handle("HWindow", host));
    ASSERT_NE(number(child), 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_PARENT), host);

    glutSetWindow(host);
    const tsl_object_t current = glut("getWindow").value;
    Result r;
    const Output out = Vm::capture([&] { r = glut("_destroyWindow", {current}); });
    EXPECT_EQ(out.out, "GLUT_Metaglut_destroyWindow_1(" + std::to_string(host) + ")\n");
    EXPECT_EQ(r.form, Form::nil);
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGetWindow(), 0);

    // Gone with its subwindow, though freeglut closes both only in its loop.
    create_window(100, 0, 64, 64);
    for (const tsl_object_t& window : {current, child}) {
        vm.clear_errors();
        Vm::capture([&] { glut("_destroyWindow", {window}); });
        ASSERT_EQ(vm.errors().size(), 1u);
        expect_refused(vm.errors()[0], "glutDestroyWindow", number(window));
    }
}

// A size relative to a parent the host made needs the parent's size, which X
// gives for the current window only: any other would have to be selected.
TEST_F(HostWindows, ARelativeSubwindowOfAHostWindowNeedsItCurrent) {
    load();
    bind();
    glutInitWindowSize(300, 100);
    const int host = glutCreateWindow("host");
    glutDisplayFunc([] {});
    const tsl_object_t parent = handle("HWindow", host);
    const std::vector<tsl_object_t> relative = {parent, vm.integer(-100), vm.integer(0),
                                                vm.integer(-400), vm.integer(50)};
    const tsl_object_t made = glut("createWindow", relative).value;
    ASSERT_NE(number(made), 0);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 300);
    EXPECT_TRUE(vm.errors().empty());

    const Result refused = glut("createWindow", relative);
    EXPECT_EQ(number(refused.value), 0);
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "BadWindowSize");
    EXPECT_EQ(vm.errors()[0].text2, "a size of -400 x 50 is relative to window " +
                                        std::to_string(host) +
                                        ", which the module did not make and is not current");
    EXPECT_EQ(glutGetWindow(), number(made));
}

TEST_F(HostWindows, AWindowTheHostDestroyedAndTheLoopClosedIsIgnoredAsInC) {
    load();
    bind();
    const tsl_object_t kept = create_window(0, 0, 64, 64);
    const tsl_object_t gone = create_window(100, 0, 64, 64);
    at(20, [&] { glutDestroyWindow(number(gone)); });
    Result destroyed, child;
    std::vector<Error> raised;
    int current = 0;
    at(200, [&] {
        glutSetWindow(number(kept));
        vm.clear_errors();
        Vm::capture([&] {
            child = glut("createWindow",
                         {gone, vm.integer(0), vm.integer(0), vm.integer(20), vm.integer(20)});
            destroyed = glut("_destroyWindow", {gone});
        });
        raised = vm.errors();
        current = glutGetWindow();
        leave();
    });
    run(5000);
    EXPECT_TRUE(raised.empty()) << raised.front().kind << ": " << raised.front().text2;
    EXPECT_EQ(destroyed.form, Form::nil);
    ASSERT_EQ(child.form, Form::fresh);
    EXPECT_EQ(number(child.value), 0) << "freeglut makes no subwindow in a window it does not know";
    EXPECT_EQ(current, number(kept));
}

// The payload of a rejected parent is still read as a window number, as every
// window method reads one when the raise returns.
TEST_F(HostWindows, ARejectedParentCarriesOnToTheWindowCheck) {
    load();
    bind();
    const tsl_object_t top = create_window(0, 0, 64, 64);
    for (const bool live : {true, false}) {
        const int parent = live ? number(top) : 9999;
        vm.clear_errors();
        glutSetWindow(number(top));
        Result r;
        const Output out = Vm::capture([&] {
            r = glut("createWindow", {vm.integer(parent), vm.integer(0), vm.integer(0),
                                      vm.integer(20), vm.integer(20)});
        });
        EXPECT_EQ(out.out, check_arg_line("GLUT_Metaglut_createWindow_5", 0, "tarsel/lang/Integer",
                                          "GLUT/HWindow"));
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "TypeMismatch");
        if (!vm.raise_returns()) {
            EXPECT_EQ(r.form, Form::raised);
            continue;
        }
        ASSERT_EQ(r.form, Form::fresh);
        if (live) {
            EXPECT_NE(number(r.value), 0);
            EXPECT_EQ(glutGetWindow(), number(r.value));
            EXPECT_EQ(glutGet(GLUT_WINDOW_PARENT), parent);
        } else {
            EXPECT_EQ(number(r.value), 0);
        }
    }
}

}  // namespace
}  // namespace tarsel::test
