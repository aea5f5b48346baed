// freeglut ends the process in every function called while it is not
// initialised (no display was opened, or its main loop returned), and is not
// made for calls from a second thread.  The package initialiser checks the
// display first and raises; every method of glut but _init then refuses,
// answers in its usual form, and the program goes on.  The VM's command line
// comes from each case, as GLUT's options do.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdlib>
#include <thread>

#include "kind_values.h"
#include "methods.h"
#include "scenario.h"

namespace tarsel::test {
namespace {

// Methods that never reach freeglut take no guard.
bool guarded(const Method& m) {
    return m.export_name.rfind("GLUT_Metaglut_", 0) == 0 &&
           m.export_name != "GLUT_Metaglut__init_0";
}

class GlutState : public GlutScenario {
protected:
    GlutState() = default;
    explicit GlutState(VmOptions options) : GlutScenario(std::move(options)) {}

    // Every method of glut that reaches freeglut, called on `env`, raises
    // `kind` once, naming a GLUT function, and answers in its usual form: a
    // fresh value of its class holds 0.
    void expect_every_method_refused(tsl_threadenv_t* env, const std::string& kind,
                                     const std::string& what) {
        KindValues values(vm);
        std::size_t refused = 0;
        for (const Method& m : glut_methods()) {
            if (!guarded(m)) continue;
            std::vector<tsl_object_t> args;
            for (Kind k : m.args) args.push_back(values.value(k));
            vm.clear_errors();
            Result r;
            const Output printed = Vm::capture([&] {
                r = vm.call_export(m.export_name, vm.class_record("GLUT/glut"), args, env);
            });
            EXPECT_EQ(printed.out + printed.err, "") << m.export_name;
            ASSERT_EQ(vm.errors().size(), 1u) << m.export_name;
            EXPECT_EQ(vm.errors()[0].kind, kind) << m.export_name;
            EXPECT_EQ(vm.errors()[0].text1.rfind("glut", 0), 0u) << m.export_name;
            EXPECT_EQ(vm.errors()[0].text2, what) << m.export_name;
            if (!vm.raise_returns()) {
                EXPECT_EQ(r.form, Form::raised) << m.export_name;
            } else if (m.answer == Answer::nil || m.answer == Answer::fresh_or_nil) {
                EXPECT_EQ(r.form, Form::nil) << m.export_name;
            } else if (m.answer == Answer::receiver) {
                EXPECT_EQ(r.form, Form::receiver) << m.export_name;
            } else {
                ASSERT_EQ(r.form, Form::fresh) << m.export_name;
                EXPECT_EQ(vm.name(r.value.type), m.result_class) << m.export_name;
                EXPECT_EQ(r.value.nfields, 0);
                EXPECT_EQ(tsl::payload_bits(r.value), 0u) << m.export_name;
            }
            ++refused;
        }
        EXPECT_EQ(refused, 73u);  // every method of glut but _init
        vm.clear_errors();
    }

    // Makes a window, runs GLUT's loop until a display event has come, and
    // leaves; the events come on the environment that initialised GLUT.
    // Answers the window's number.
    int run_a_window() {
        const std::size_t displays = of("display_0").size();
        const tsl_object_t window = create_window(0, 0, 64, 64);
        when([&] { return of("display_0").size() > displays; }, [] {});
        run_steps();
        EXPECT_EQ(of("display_0").back().env, vm.env());
        return tsl::int_payload(window);
    }

    const std::string uninitialised = "GLUT is not initialised";
};

// ---- No display ------------------------------------------------------------------

struct Start {
    const char* name;
    std::vector<std::string> command_line;
    bool display_variable;  // DISPLAY names the test's server, else it is unset
    const char* kind;
    const char* what;
};

void PrintTo(const Start& start, std::ostream* os) { *os << start.name; }

const char* const nowhere = ":59999";  // no server listens there

const Start starts[] = {
    {"NoDisplayVariable", {"tarsel"}, false, "NoDisplay", "cannot open display \"\""},
    {"DisplayArgumentOfNoServer",
     {"tarsel", "-display", nowhere},
     true,
     "NoDisplay",
     "cannot open display \":59999\""},
    {"LastDisplayArgumentCounts",
     {"tarsel", "-display", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0", "-display",
      nowhere},
     true,
     "NoDisplay",
     "cannot open display \":59999\""},
    {"DisplayArgumentWithoutValue",
     {"tarsel", "-geometry", "64x64", "-display"},
     true,
     "BadCommandLine",
     "-display ends the command line without a value"},
    {"GeometryArgumentWithoutValue",
     {"tarsel", "-iconic", "-geometry"},
     true,
     "BadCommandLine",
     "-geometry ends the command line without a value"},
};

class NoDisplay : public GlutState, public ::testing::WithParamInterface<Start> {
protected:
    NoDisplay() : GlutState(VmOptions{GetParam().command_line}) {}

    void SetUp() override {
        GlutState::SetUp();
        const char* display = std::getenv("DISPLAY");
        saved_display = display ? display : "";
        if (!GetParam().display_variable) unsetenv("DISPLAY");
    }

    void TearDown() override {
        setenv("DISPLAY", saved_display.c_str(), 1);
        GlutState::TearDown();
    }

    std::string saved_display;
};

TEST_P(NoDisplay, InitialiserRaisesAndEveryLaterMethodIsRefused) {
    const Start& start = GetParam();
    load();
    EXPECT_EQ(loaded.out + loaded.err, "GLUT_MetaLibrary_init_0\n");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, start.kind);
    EXPECT_EQ(vm.errors()[0].text1, "glutInit");
    EXPECT_EQ(vm.errors()[0].text2, start.what);
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);

    // _init and the constants reach no freeglut.
    vm.clear_errors();
    bind();
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_TRUE(is_integer(vm.call("GLUT", "GLUT", "DOUBLE"), GLUT_DOUBLE));
    expect_every_method_refused(vm.env(), "NotInitialised", uninitialised);

    // A later initialiser tries again: the same command line fails the same way.
    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, start.kind);
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, NoDisplay, ::testing::ValuesIn(starts),
                         [](const auto& info) { return std::string(info.param.name); });

// Once DISPLAY names a server, the next initialiser initialises GLUT.
TEST_F(GlutState, LaterInitialiserWithADisplayInitialisesGlut) {
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    load();
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoDisplay");
    bind();
    vm.clear_errors();
    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 1);
    run_a_window();
    EXPECT_TRUE(vm.errors().empty());
}

// ---- A loop that returned --------------------------------------------------------

// freeglut takes its options out of the vector glutInit gets; the VM's own
// keeps them for the initialiser after the loop.
class LoopReturned : public GlutState {
protected:
    LoopReturned()
        : GlutState(
              VmOptions{{"tarsel", "-display", std::getenv("DISPLAY"), "-geometry", "64x64"}}) {}
};

TEST_F(LoopReturned, MethodsAreRefusedUntilTheNextInitialiser) {
    load();
    bind();
    run_a_window();
    ASSERT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
    EXPECT_EQ(tarsel_system_vmargc(), 5);
    EXPECT_STREQ(tarsel_system_vmargv()[2], std::getenv("DISPLAY"));
    expect_every_method_refused(vm.env(), "NotInitialised", uninitialised);
    // freeglut closed its display and left no context current on it: GL
    // calls meet no context.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    Vm::capture([&] { vm.load("GL"); });
    vm.call("GL", "gl", "clear", {vm.call("GL", "GL", "COLOR_BUFFER_BIT").value});
    vm.call("GL", "gl", "finish");
    EXPECT_TRUE(vm.errors().empty());

    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 1);
    run_a_window();
    EXPECT_TRUE(vm.errors().empty());
}

// ---- Another thread ----------------------------------------------------------------

// The thread brings its own environment; the one that initialised GLUT could
// equally bring several of its own, and is never refused.
TEST_F(GlutState, EveryMethodFromASecondThreadIsRefused) {
    load();
    bind();
    create_window(0, 0, 64, 64);
    tsl_threadenv_t* second = vm.new_env();
    std::thread([&] {
        expect_every_method_refused(second, "WrongThread",
                                    "GLUT was initialised on another thread");
        Vm::capture([&] {
            vm.call_export("GLUT_MetaLibrary_init_0", vm.class_record("GLUT/Library"), {}, second);
        });
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "WrongThread");
        EXPECT_EQ(vm.errors()[0].text1, "glutInit");
        vm.clear_errors();
    }).join();

    // Another environment of the first thread is served; nothing was made or
    // changed from the second, and GLUT still calls back on the first
    // thread's environment.
    const Result current =
        vm.call_export("GLUT_Metaglut_getWindow_0", vm.class_record("GLUT/glut"), {}, vm.new_env());
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(tsl::int_payload(current.value), 1);
    EXPECT_EQ(run_a_window(), 2);
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
