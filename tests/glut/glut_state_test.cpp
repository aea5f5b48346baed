// freeglut ends the process in most of its functions while it is not
// initialised (no display was opened, or its main loop returned), and is not
// made for calls from a second thread.  The package initialiser checks the
// command line and the display first and raises; every method of glut whose
// freeglut function needs glutInit then refuses, answers in its usual form,
// and the program goes on, while the rest reach freeglut.  The VM's command
// line comes from each case, as GLUT's options do.
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "kind_values.h"
#include "methods.h"
#include "scenario.h"

namespace tarsel::test {
namespace {

bool of_glut(const Method& m) { return m.export_name.rfind("GLUT_Metaglut_", 0) == 0; }

// The methods whose freeglut functions need no glutInit; `get` needs it for
// every state but two, and is called with another.
const std::set<std::string> served_uninitialised = {"GLUT_Metaglut_initDisplayMode_1",
                                                    "GLUT_Metaglut_initWindowPosition_2",
                                                    "GLUT_Metaglut_initWindowSize_2",
                                                    "GLUT_Metaglut_getWindow_0",
                                                    "GLUT_Metaglut_establishOverlay_0",
                                                    "GLUT_Metaglut_removeOverlay_0",
                                                    "GLUT_Metaglut_useLayer_1",
                                                    "GLUT_Metaglut_postOverlayRedisplay_0",
                                                    "GLUT_Metaglut_postOverlayRedisplay_1",
                                                    "GLUT_Metaglut_showOverlay_0",
                                                    "GLUT_Metaglut_hideOverlay_0"};

bool needs_glut_init(const Method& m) {
    return of_glut(m) && m.export_name != "GLUT_Metaglut__init_0" &&
           served_uninitialised.count(m.export_name) == 0;
}

class GlutState : public GlutScenario {
protected:
    GlutState() = default;
    explicit GlutState(VmOptions options) : GlutScenario(std::move(options)) {}

    // Every method of glut that `refused` picks, called on `env`, raises
    // `kind` once, naming a GLUT function (_init names itself), and answers
    // in its usual form: a fresh value of its class holds 0.
    void expect_every_method_refused(tsl_threadenv_t* env, const std::string& kind,
                                     const std::string& what, bool (*refused_method)(const Method&),
                                     std::size_t count) {
        KindValues values(vm);
        std::size_t refused = 0;
        for (const Method& m : glut_methods()) {
            if (!refused_method(m)) continue;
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
            if (m.export_name == "GLUT_Metaglut__init_0") {
                EXPECT_EQ(vm.errors()[0].text1, "_init");
            } else {
                EXPECT_EQ(vm.errors()[0].text1.rfind("glut", 0), 0u) << m.export_name;
            }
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
        EXPECT_EQ(refused, count);
        vm.clear_errors();
    }

    void expect_uninitialised_refusals() {
        expect_every_method_refused(vm.env(), "NotInitialised", uninitialised, needs_glut_init, 62);
    }

    // What freeglut serves uninitialised reaches it: the first window's
    // settings are kept for the next glutInit, the overlay methods do
    // nothing, and getWindow and the two states answer.
    void expect_uninitialised_calls_served() {
        const Output printed = Vm::capture([&] {
            EXPECT_EQ(glut("initWindowSize", {vm.integer(123), vm.integer(77)}).form, Form::nil);
            EXPECT_EQ(glut("initWindowPosition", {vm.integer(0), vm.integer(0)}).form, Form::nil);
            EXPECT_EQ(glut("initDisplayMode", {vm.integer(GLUT_RGBA | GLUT_DOUBLE)}).form,
                      Form::nil);
            for (const char* overlay : {"establishOverlay", "postOverlayRedisplay", "showOverlay",
                                        "hideOverlay", "removeOverlay"})
                EXPECT_EQ(glut(overlay).form, Form::receiver) << overlay;
            EXPECT_EQ(glut("useLayer", {vm.integer(GLUT_NORMAL)}).form, Form::receiver);
            EXPECT_EQ(glut("postOverlayRedisplay", {handle("HWindow", 1)}).form, Form::receiver);
            const Result window = glut("getWindow");
            EXPECT_EQ(vm.name(window.value.type), "GLUT/HWindow");
            EXPECT_EQ(tsl::payload_bits(window.value), 0u);
            EXPECT_TRUE(is_integer(glut("get", {vm.integer(GLUT_INIT_STATE)}), 0));
            EXPECT_EQ(glut("get", {vm.integer(GLUT_ELAPSED_TIME)}).value.type, tsl::integer_type);
        });
        EXPECT_EQ(printed.out + printed.err, "");
        EXPECT_TRUE(vm.errors().empty()) << vm.errors()[0].kind;
    }

    // The window made first takes what expect_uninitialised_calls_served set.
    void expect_the_settings_kept() {
        Result r;
        Vm::capture([&] { r = glut("_createWindow", {vm.string("kept")}); });
        ASSERT_EQ(r.form, Form::fresh);
        EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 123);
        EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 77);
        EXPECT_EQ(glutGet(GLUT_WINDOW_DOUBLEBUFFER), 1);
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
    // freeglut would make the first window the size of two locals it never set.
    {"UnparsedGeometry",
     {"tarsel", "-geometry", "abc"},
     true,
     "BadCommandLine",
     "-geometry abc gives no width and no height"},
    {"GeometryOfAWidthOnly",
     {"tarsel", "-geometry", "100"},
     true,
     "BadCommandLine",
     "-geometry 100 gives no height"},
    {"GeometryOfAHeightOnly",
     {"tarsel", "-geometry", "x100+0+0"},
     true,
     "BadCommandLine",
     "-geometry x100+0+0 gives no width"},
    {"GeometryOfAPositionFromTheFarEdges",
     {"tarsel", "-geometry", "-0-0"},
     true,
     "BadCommandLine",
     "-geometry -0-0 gives no width and no height"},
    // freeglut keeps each as -1, which reads as its default size.
    {"GeometryBeyondAnInt",
     {"tarsel", "-geometry", "4294967295x4294967295"},
     true,
     "BadCommandLine",
     "-geometry 4294967295x4294967295 gives a size above 2147483647"},
    {"LastGeometryCounts",
     {"tarsel", "-geometry", "64x64", "-geometry", "+5+5"},
     true,
     "BadCommandLine",
     "-geometry +5+5 gives no width and no height"},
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

TEST_P(NoDisplay, InitialiserRaisesAndLaterMethodsNeedingGlutAreRefused) {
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
    expect_uninitialised_refusals();
    expect_uninitialised_calls_served();

    // A later initialiser tries again: the same command line fails the same way.
    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, start.kind);
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, NoDisplay, ::testing::ValuesIn(starts),
                         [](const auto& info) { return std::string(info.param.name); });

// Once DISPLAY names a server, the next initialiser initialises GLUT, and
// its first window has the settings given before.
TEST_F(GlutState, LaterInitialiserWithADisplayInitialisesGlut) {
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    load();
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoDisplay");
    bind();
    vm.clear_errors();
    expect_uninitialised_calls_served();
    Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 1);
    expect_the_settings_kept();
    run_a_window();
    EXPECT_TRUE(vm.errors().empty());
}

// A geometry with both a width and a height is freeglut's, however placed.
struct Sized {
    const char* geometry;
    int x;  // where freeglut puts the window, from the screen's 1024 x 768
    int y;
};

class GeometrySized : public GlutState, public ::testing::WithParamInterface<Sized> {
protected:
    GeometrySized() : GlutState(VmOptions{{"tarsel", "-geometry", GetParam().geometry}}) {}
};

TEST_P(GeometrySized, FirstWindowTakesIt) {
    load();
    bind();
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_WIDTH), 64);
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_HEIGHT), 48);
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_X), GetParam().x);
    EXPECT_EQ(glutGet(GLUT_INIT_WINDOW_Y), GetParam().y);
    Vm::capture([&] { glut("_createWindow", {vm.string("sized")}); });
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 64);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 48);
    EXPECT_TRUE(vm.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, GeometrySized,
                         ::testing::Values(Sized{"64x48", -1, -1}, Sized{"64x48+5+6", 5, 6},
                                           Sized{"=64x48-0-0", 960, 720}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- A loop that returned --------------------------------------------------------

// freeglut takes its options out of the vector glutInit gets; the VM's own
// keeps them.  freeglut cannot be initialised again after its loop returned,
// so GLUT stays uninitialised.
class LoopReturned : public GlutState {
protected:
    LoopReturned()
        : GlutState(
              VmOptions{{"tarsel", "-display", std::getenv("DISPLAY"), "-geometry", "64x64"}}) {}

    void expect_initialiser_refused() {
        vm.clear_errors();
        Vm::capture([&] { vm.call("GLUT", "Library", "init"); });
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "GLUTEnded");
        EXPECT_EQ(vm.errors()[0].text1, "glutInit");
        EXPECT_EQ(vm.errors()[0].text2,
                  "GLUT's main loop has returned, and freeglut cannot start again in this process");
        EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
        vm.clear_errors();
    }
};

TEST_F(LoopReturned, GlutStaysUninitialised) {
    load();
    bind();
    run_a_window();
    ASSERT_TRUE(vm.errors().empty());
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);
    EXPECT_EQ(tarsel_system_vmargc(), 5);
    EXPECT_STREQ(tarsel_system_vmargv()[2], std::getenv("DISPLAY"));
    expect_uninitialised_refusals();
    expect_uninitialised_calls_served();
    // freeglut closed its display and left no context current on it: GL
    // calls meet no context.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    Vm::capture([&] { vm.load("GL"); });
    vm.call("GL", "gl", "clear", {vm.call("GL", "GL", "COLOR_BUFFER_BIT").value});
    vm.call("GL", "gl", "finish");
    EXPECT_TRUE(vm.errors().empty());

    expect_initialiser_refused();
    expect_uninitialised_refusals();
    expect_initialiser_refused();
}

// freeglut never forgets a menu that was open as its loop returned: a menu
// call after another glutInit would end the process.
TEST_F(LoopReturned, LeftWithAMenuOpenTheProgramGoesOn) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    glut("_createMenu");
    glut("_addMenuEntry", {vm.string("one"), vm.integer(1)});
    glut("attachMenu", {vm.call("GLUT", "GLUT", "RIGHT_BUTTON").value});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    when([&] { return shown_at(100, 100); },
         [&] {
             move(100, 100);
             button(3, true);
         });
    when([&] { return !of("menuStateCB_3").empty(); }, [] {});
    run_steps();
    ASSERT_EQ(of("menuStateCB_3").size(), 1u);
    EXPECT_EQ(of("menuStateCB_3")[0].args[0], GLUT_MENU_IN_USE);
    ASSERT_TRUE(vm.errors().empty());

    expect_initialiser_refused();
    const Result menu = glut("_createMenu");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NotInitialised");
    EXPECT_EQ(menu.form, form_after_raise(vm, Form::fresh));
    button(3, false);
}

// ---- Another thread ----------------------------------------------------------------

// The thread brings its own environment; the one that initialised GLUT could
// equally bring several of its own, and is never refused.
TEST_F(GlutState, EveryMethodFromASecondThreadIsRefused) {
    load();
    bind();
    create_window(0, 0, 64, 64);
    tsl_threadenv_t* second = vm.new_env();
    // _init would look the methods up on this receiver, which has none.
    const tsl_object_t bound = *receiver;
    vm.define_class("app/Other");
    vm.bind_global("GLUT/glut", vm.instance("app/Other"));
    std::thread([&] {
        expect_every_method_refused(second, "WrongThread", "GLUT was initialised on another thread",
                                    of_glut, 74);
        Vm::capture([&] {
            vm.call_export("GLUT_MetaLibrary_init_0", vm.class_record("GLUT/Library"), {}, second);
        });
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "WrongThread");
        EXPECT_EQ(vm.errors()[0].text1, "glutInit");
        vm.clear_errors();
    }).join();
    vm.bind_global("GLUT/glut", bound);

    // Another environment of the first thread is served; nothing was made or
    // changed from the second, and GLUT still calls back the first receiver
    // on the first thread's environment.
    const Result current =
        vm.call_export("GLUT_Metaglut_getWindow_0", vm.class_record("GLUT/glut"), {}, vm.new_env());
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(tsl::int_payload(current.value), 1);
    EXPECT_EQ(run_a_window(), 2);
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
