// The mode in which OpenGL's errors raise, set by TARSEL_GL_ERRORS when the
// package is initialised; every test sets it before its Vm loads GL.
#include <GL/gl.h>

#include <cstdlib>

#include "gl_module.h"

namespace tarsel::test {
namespace {

struct Setting {
    explicit Setting(const char* value) {
        if (value) {
            setenv("TARSEL_GL_ERRORS", value, 1);
        } else {
            unsetenv("TARSEL_GL_ERRORS");
        }
    }
};

std::string text(const std::vector<Error>& errors) {
    std::string all;
    for (const Error& e : errors) all += e.kind + "(" + e.text1 + ", " + e.text2 + ") ";
    return all;
}

std::string raise_of(const std::string& function, const std::string& error) {
    return "GLError(" + function + ", " + error + ") ";
}

class Raising : public Setting, public GlDrawing {
protected:
    Raising() : Setting("raise") {}
    tsl_object_t i(int64_t value) const { return vm.integer(value); }
    // The raises of one call, cleared for the next.
    std::string raised(const std::string& method, const std::vector<tsl_object_t>& args = {}) {
        vm.clear_errors();
        last = gl(method, args);
        return text(vm.errors());
    }
};

// Each case leaves one error in OpenGL, which the call itself raises.
TEST_F(Raising, AFailedCallRaisesTheFunctionAndTheError) {
    struct Case {
        const char* method;
        std::vector<int64_t> args;
        const char* function;
        const char* error;
        Form usual;
    };
    const Case cases[] = {
        {"enable", {12345}, "glEnable", "GL_INVALID_ENUM", Form::nil},
        {"lineWidth", {}, "glLineWidth", "GL_INVALID_VALUE", Form::nil},
        {"popMatrix", {}, "glPopMatrix", "GL_STACK_UNDERFLOW", Form::nil},
        {"isEnabled", {12345}, "glIsEnabled", "GL_INVALID_ENUM", Form::fresh},
        {"end", {}, "glEnd", "GL_INVALID_OPERATION", Form::nil},
        {"_readPixels",
         {0, 0, 1, 1, 0, GL_UNSIGNED_BYTE},
         "glReadPixels",
         "GL_INVALID_ENUM",
         Form::nil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        std::vector<tsl_object_t> args;
        for (int64_t a : c.args) args.push_back(i(a));
        if (c.method == std::string("lineWidth")) args.push_back(vm.real(-1));
        if (c.method == std::string("_readPixels")) args.push_back(vm.pixel_buffer(4));
        EXPECT_EQ(raised(c.method, args), raise_of(c.function, c.error));
        EXPECT_EQ(last.form, form_after_raise(vm, c.usual));
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << "the raise read it";
    }
    EXPECT_EQ(raised("enable", {i(GL_LIGHTING)}), "") << "a good call raises nothing";
}

// The upload's error is printed, as without the mode, and raised.
TEST_F(Raising, TexImagePrintsAndRaisesItsError) {
    tsl_object_t texels = vm.pixel_buffer(4 * 4 * 4);
    std::string raises;
    const Output o = Vm::capture([&] {
        raises = raised("_texImage2D", {i(0), i(0), i(GL_RGBA), i(4), i(4), i(0), i(GL_RGBA),
                                        i(GL_UNSIGNED_BYTE), texels});
    });
    EXPECT_EQ(o.err, "GL error occurred: 1280\n");
    EXPECT_EQ(raises, raise_of("glTexImage2D", "GL_INVALID_ENUM"));
}

// glGetError between begin and end would itself be an error: the calls made
// there are checked at end, under glEnd's name.
TEST_F(Raising, ACallOpenGLRefusesInAPairIsReportedAtEnd) {
    EXPECT_EQ(raised("begin", {i(GL_POINTS)}), "");
    EXPECT_EQ(raised("vertex3f", {vm.real(0), vm.real(0), vm.real(0)}), "");
    EXPECT_EQ(raised("enable", {i(GL_LIGHTING)}), "") << "refused by OpenGL, not yet read";
    EXPECT_EQ(raised("end"), raise_of("glEnd", "GL_INVALID_OPERATION"));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    EXPECT_EQ(raised("begin", {i(GL_TRIANGLES)}), "");
    EXPECT_EQ(raised("vertex3f", {vm.real(0), vm.real(0), vm.real(0)}), "");
    EXPECT_EQ(raised("end"), "") << "a good pair raises nothing";
}

// A display list may open the pair that the program closes; and while a
// list is made, the errors wait for endList.
TEST_F(Raising, DisplayListsMoveThePairAndDeferTheirErrors) {
    for (const int mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
        SCOPED_TRACE(mode);
        gl("newList", {i(1), i(mode)});
        EXPECT_EQ(raised("begin", {i(GL_POINTS)}), "");
        EXPECT_EQ(raised("vertex3f", {vm.real(0), vm.real(0), vm.real(0)}), "");
        EXPECT_EQ(raised("endList"), "");
        if (mode == GL_COMPILE_AND_EXECUTE) {
            EXPECT_EQ(raised("end"), raise_of("glEnd", "GL_INVALID_OPERATION"))
                << "the list's pair ran, and OpenGL refused endList inside it";
        }
        EXPECT_EQ(raised("callList", {i(1)}), "");
        EXPECT_EQ(raised("enable", {i(GL_LIGHTING)}), "") << "inside the list's pair";
        EXPECT_EQ(raised("end"), raise_of("glEnd", "GL_INVALID_OPERATION"));
    }

    gl("newList", {i(2), i(GL_COMPILE)});
    EXPECT_EQ(raised("getFloatv", {i(12345), vm.float_array({0, 0, 0, 0})}), "")
        << "executed at once, read at endList";
    EXPECT_EQ(raised("endList"), raise_of("glEndList", "GL_INVALID_ENUM"));
    EXPECT_EQ(glIsList(2), GL_TRUE);

    gl("deleteLists", {i(1), i(1)});
    gl("newList", {i(1), i(GL_COMPILE)});
    gl("endList");
    EXPECT_EQ(raised("callList", {i(1)}), "");
    EXPECT_EQ(raised("enable", {i(12345)}), raise_of("glEnable", "GL_INVALID_ENUM"))
        << "the list made again opens no pair";
}

// A list that calls another runs the other as it is when it runs, as OpenGL
// does: made again after the caller, it opens a pair, or none, as it now does.
TEST_F(Raising, AListCallingAnotherFollowsItAsMadeAgain) {
    auto make = [&](int list, const std::vector<std::pair<const char*, int64_t>>& commands) {
        gl("newList", {i(list), i(GL_COMPILE)});
        for (const auto& [method, arg] : commands) gl(method, {i(arg)});
        gl("endList");
    };
    make(2, {});
    make(1, {{"callList", 2}});
    make(2, {{"begin", GL_POINTS}});
    EXPECT_EQ(raised("callList", {i(1)}), "");
    EXPECT_EQ(raised("vertex3f", {vm.real(0), vm.real(0), vm.real(0)}), "");
    EXPECT_EQ(raised("end"), "") << "nothing was asked inside the pair list 2 opened";

    make(2, {});
    EXPECT_EQ(raised("callList", {i(1)}), "");
    EXPECT_EQ(raised("enable", {i(12345)}), raise_of("glEnable", "GL_INVALID_ENUM"))
        << "list 2 opens no pair now";
}

// Mesa keeps one error until it is read: the first of several failed calls.
TEST_F(Raising, SeveralFailuresLeaveNothingPending) {
    gl("begin", {i(GL_POINTS)});
    gl("enable", {i(GL_LIGHTING)});
    gl("matrixMode", {i(12345)});
    gl("popMatrix");
    EXPECT_EQ(raised("end"), raise_of("glEnd", "GL_INVALID_OPERATION"));
    glEnable(12345);
    glPopMatrix();
    EXPECT_EQ(raised("flush"), raise_of("glFlush", "GL_INVALID_ENUM")) << "left by direct calls";
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A program that polls still sees its errors: getError is never checked.
TEST_F(Raising, GetErrorAnswersTheErrorAndRaisesNothing) {
    glEnable(12345);
    EXPECT_EQ(raised("getError"), "");
    EXPECT_TRUE(is_integer(last, GL_INVALID_ENUM));
}

// With no current context OpenGL ignores every call and records no error.
// In the mode, a call that reached no context raises, a pair that was never
// opened included; getError, which reads the errors itself, answers 0 as
// OpenGL does.  Off, nothing is raised.
TEST(ErrorsWithoutAContext, ACallThatReachesNoContextRaisesInTheModeOnly) {
    for (const char* value : {"raise", static_cast<const char*>(nullptr)}) {
        const bool raising = value != nullptr;
        SCOPED_TRACE(raising ? "raise" : "off");
        Setting setting(value);
        Vm vm;
        vm.load("GL");
        auto raises = [&](const std::string& method, const std::vector<tsl_object_t>& args) {
            vm.clear_errors();
            vm.call("GL", "gl", method, args);
            return text(vm.errors());
        };
        auto reached_none = [&](const std::string& function) {
            return raising ? "NoGLContext(" + function + ", no current GL context) " : "";
        };
        const tsl_object_t origin = vm.real(0);
        struct Case {
            const char* method;
            std::vector<tsl_object_t> args;
            const char* function;
        };
        const Case cases[] = {
            {"clear", {vm.integer(GL_COLOR_BUFFER_BIT)}, "glClear"},
            {"isEnabled", {vm.integer(GL_LIGHTING)}, "glIsEnabled"},
            {"begin", {vm.integer(GL_POINTS)}, "glBegin"},
            {"vertex3f", {origin, origin, origin}, "glVertex3f"},
            {"end", {}, "glEnd"},
            {"_readPixels",
             {vm.integer(0), vm.integer(0), vm.integer(1), vm.integer(1), vm.integer(GL_RGBA),
              vm.integer(GL_UNSIGNED_BYTE), vm.pixel_buffer(4)},
             "glReadPixels"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.method);
            EXPECT_EQ(raises(c.method, c.args), reached_none(c.function));
        }
        EXPECT_EQ(raises("getError", {}), "");
        {
            GlContext context;
            EXPECT_EQ(raises("clear", {vm.integer(GL_COLOR_BUFFER_BIT)}), "") << "one is current";
        }
        EXPECT_EQ(raises("clear", {vm.integer(GL_COLOR_BUFFER_BIT)}), reached_none("glClear"))
            << "after the context went";
    }
}

// Off, and for any other setting, nothing is raised and OpenGL keeps its
// errors for getError.
TEST(ErrorSetting, OnlyRaiseOrOneTurnsTheModeOn) {
    GlContext context;
    struct Case {
        const char* value;
        bool raises;
    };
    for (const Case& c : {Case{nullptr, false},
                          {"", false},
                          {"0", false},
                          {"Raise", false},
                          {"raise", true},
                          {"1", true}}) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        Setting setting(c.value);
        Vm vm;
        vm.load("GL");
        vm.call("GL", "gl", "enable", {vm.integer(12345)});
        EXPECT_EQ(vm.errors().size(), c.raises ? 1u : 0u);
        EXPECT_TRUE(is_integer(vm.call("GL", "gl", "getError"), c.raises ? 0 : GL_INVALID_ENUM));
    }
}

}  // namespace
}  // namespace tarsel::test
