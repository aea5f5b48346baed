// Every native method, every argument position, every wrong kind of value in
// turn with the other arguments correct: the check reports exactly that
// argument, nothing crashes, no rejected payload is used and every result is
// well-formed.  GLUT methods run against a live freeglut window, GL and GLU
// methods in its context.
//
// Where a raise returns, a method goes on with the numbers it reads from
// rejected payloads.  Every wrong scalar value therefore carries the payload
// 0xA5A5A5A5'00000003: read as a number it is 3, which no GL or GLUT call
// turns into an unbounded allocation or loop (a Float holding 0.5 would read
// as 1056964608 slices), and read as an address it is not canonical, so any
// use of a rejected payload faults at once.
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "argconv.h"
#include "kind_values.h"
#include "methods.h"
#include "reported_names.h"
#include "scenario.h"

namespace tarsel::test {
namespace {

constexpr uintptr_t wrong_payload = 0xA5A5A5A500000003u;
constexpr std::size_t array_length = 8192;  // longer than anything GL reads or writes here

const std::string integer_class = "tarsel/lang/Integer";
const std::string float_class = "tarsel/lang/Float";
const std::string array_class = "tarsel/lang/PackedArray";

// The classes a wrong value is taken from; an unrelated object last.
const std::vector<std::string> value_classes = {
    integer_class,       float_class,           "tarsel/lang/Char", "tarsel/lang/StringBuffer",
    array_class,         "img/RGBAPixelBuffer", "GLUT/HWindow",     "GLUT/HMenu",
    "GLUT/HMouseButton", "GLUT/HBitmapFont",    "GLUT/HStrokeFont", "GLUT/HRGBComp",
    "GLU/QuadricPeer",   "tarsel/lang/Nil",     "sweep/Unrelated"};

void no_display() {}
void no_choice(int) {}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Calls a converter through its own type; the address of a vector's storage,
// else null.
const void* convert(const std::string& name, void* fn, tsl_object_t* argv) {
    Vm& vm = Vm::current();
    if (name == "init_iscalar") {
        reinterpret_cast<decltype(&init_iscalar)>(fn)(vm.env(), argv, 0, "sweep");
    } else if (name == "init_fscalar") {
        reinterpret_cast<decltype(&init_fscalar)>(fn)(vm.env(), argv, 0, "sweep");
    } else if (name == "init_dscalar") {
        reinterpret_cast<decltype(&init_dscalar)>(fn)(vm.env(), argv, 0, "sweep");
    } else if (name == "init_ivec") {
        return reinterpret_cast<decltype(&init_ivec)>(fn)(vm.env(), argv, 0, "sweep");
    } else if (name == "init_fvec") {
        return reinterpret_cast<decltype(&init_fvec)>(fn)(vm.env(), argv, 0, "sweep");
    }
    return nullptr;
}

// One argument value and what the call must make of it.
struct Case {
    tsl_object_t value;
    std::string label;
    enum { reported, silent, accepted } outcome;
    std::string expected, actual;  // the "TypeMismatch" texts
};

// Which GLUT state a sweep runs in: a live current window and menu, or none.
enum class State { window, no_window };

class Sweep : public GlutScenario {
protected:
    void SetUp() override {
        GlutScenario::SetUp();
        if (HasFatalFailure()) return;
        Vm::capture([&] {
            vm.load("GL");
            vm.load("GLU");
        });
        load();
        bind();
        vm.define_class("sweep/Unrelated");
        ints = vm.int_array(std::vector<int32_t>(array_length, 1));
        floats = vm.float_array(std::vector<float>(array_length, 0.5f));
        other_ints = vm.int_array(std::vector<int32_t>(array_length, 1));
        other_floats = vm.float_array(std::vector<float>(array_length, 0.5f));
        pixels = vm.pixel_buffer(1 << 16);
        bitmap_font = vm.call("GLUT", "GLUT", "BITMAP_8_BY_13").value;
        stroke_font = vm.call("GLUT", "GLUT", "STROKE_ROMAN").value;
        peer = vm.call("GLU", "Quadric", "createpeer").value;
        base_depth = vm.depth(vm.env());
    }

    void TearDown() override {
        std::printf("%zu calls tried\n", tried);
        GlutScenario::TearDown();
    }

    // The window and menus every call may use.  Rejected payloads read as the
    // number 3, so window 3 and menu 3 are decoys: freeglut numbers a menu's
    // pop-up window among the windows, and destroying that as a window
    // corrupts its menus.
    void open_window() {
        const tsl_object_t w = create_window(0, 0, 64, 64);
        window_number = static_cast<int>(tsl::int_payload(w));
        for (int decoy = 0; decoy < 2; ++decoy) {
            glutCreateSubWindow(window_number, 0, 0, 8, 8);
            glutDisplayFunc(no_display);
        }
        glutSetWindow(window_number);
        for (int decoy = 0; decoy < 3; ++decoy) glutCreateMenu(no_choice);
        sub_menu = glutCreateMenu(no_choice);
        main_menu = glutCreateMenu(no_choice);
        state = State::window;
    }

    // Values every check accepts, from the sweep's fixtures; a throwaway
    // window or menu is a fresh one while there is a window.
    class Correct final : public KindValues {
    public:
        explicit Correct(Sweep& sweep) : KindValues(sweep.vm), s(sweep) {}

    protected:
        tsl_object_t string() override { return s.vm.string("sweep"); }
        tsl_object_t int_array() override { return s.ints; }
        tsl_object_t float_array() override { return s.floats; }
        tsl_object_t pixel_buffer() override { return s.pixels; }
        tsl_object_t window() override { return s.handle("HWindow", s.window_number); }
        tsl_object_t throwaway_window() override {
            if (s.state != State::window) return window();
            // Made by the module, which destroys only windows it made.
            const tsl_object_t w =
                s.glut("createWindow", {window(), s.vm.integer(0), s.vm.integer(0), s.vm.integer(8),
                                        s.vm.integer(8)})
                    .value;
            glutSetWindow(s.window_number);
            return w;
        }
        tsl_object_t menu() override { return s.handle("HMenu", s.sub_menu); }
        tsl_object_t throwaway_menu() override {
            if (s.state != State::window) return s.handle("HMenu", s.main_menu);
            const int m = glutCreateMenu(no_choice);
            glutSetMenu(s.main_menu);
            return s.handle("HMenu", m);
        }
        tsl_object_t bitmap_font() override { return s.bitmap_font; }
        tsl_object_t stroke_font() override { return s.stroke_font; }

    private:
        Sweep& s;
    };

    tsl_object_t correct(Kind kind) { return correct_values.value(kind); }

    tsl_object_t record(const std::string& cls, uintptr_t payload) {
        return {vm.sym(cls), 0, reinterpret_cast<tsl_object_t*>(payload)};
    }

    // A class of its own below the expected one, defined once.
    tsl_sym_t subclass_of(const std::string& cls) {
        const std::string sub = "sweep/Sub" + std::to_string(subclasses.size()) + "Of" + cls;
        auto found = subclasses.find(cls);
        if (found != subclasses.end()) return found->second;
        return subclasses[cls] = vm.define_class(sub, cls);
    }

    std::vector<Case> cases(Kind kind) {
        std::vector<Case> out;
        if (kind == Kind::any) {
            for (const std::string& cls : value_classes)
                out.push_back({record(cls, wrong_payload), cls, Case::accepted, "", ""});
            return out;
        }
        const std::string expected = expected_class(kind);
        for (const std::string& cls : value_classes) {
            if (cls == expected) continue;
            out.push_back({record(cls, wrong_payload), cls, Case::reported, expected, cls});
        }
        if (kind == Kind::int_array) {
            out.push_back({other_floats, "Float array", Case::silent, integer_class, float_class});
            out.push_back({vm.empty_array(integer_class), "empty array", Case::accepted, "", ""});
        }
        if (kind == Kind::float_array) {
            out.push_back({other_ints, "Integer array", Case::silent, float_class, integer_class});
            out.push_back({vm.empty_array(float_class), "empty array", Case::accepted, "", ""});
        }
        tsl_object_t sub = correct(kind);
        sub.type = subclass_of(expected);
        out.push_back({sub, "subclass", Case::accepted, "", ""});
        return out;
    }

    // What a call may leave of GL and GLUT state for the next: no pending
    // begin or list, render mode back to GL_RENDER, the window and menu
    // current again, the display mode and sizes usable, destroyed windows
    // gone for good.
    void restore(bool glut_call) {
        if (glut_call) {
            glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
            glutInitWindowSize(64, 64);
            glutInitWindowPosition(0, 0);
            Vm::capture([] { glutMainLoopEvent(); });
            if (state == State::window) {
                glutSetWindow(window_number);
                glutSetMenu(main_menu);
            } else if (const int made = glutGetMenu()) {
                glutDestroyMenu(made);  // keeps the state without a current menu
            }
        }
        if (state == State::window) {
            glEnd();
            glEndList();
            glRenderMode(GL_RENDER);
            for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
            }
        }
        vm.truncate(vm.env(), base_depth);
        vm.clear_errors();
    }

    Result call(const Method& m, const std::vector<tsl_object_t>& args) {
        ++tried;
        std::string name = m.export_name;
        if (m.on_peer) return vm.call_export(name, &peer, args);
        const auto first = name.find('_');
        const auto second = name.find('_', first + 1);
        const std::string cls = name.substr(first + 5, second - first - 5);  // after "Meta"
        return vm.call_export(name, vm.class_record(name.substr(0, first) + "/" + cls), args);
    }

    // The usual result of `m`: nil, its receiver, or a fresh value of its class.
    void expect_well_formed(const Method& m, const Result& r, const std::string& what) {
        if (r.form == Form::raised) return;
        switch (m.answer) {
            case Answer::nil:
                EXPECT_EQ(r.form, Form::nil) << what;
                break;
            case Answer::receiver:
                EXPECT_EQ(r.form, Form::receiver) << what;
                break;
            case Answer::fresh_or_nil:
                if (r.form == Form::nil) break;
                [[fallthrough]];
            case Answer::fresh:
                ASSERT_EQ(r.form, Form::fresh) << what;
                EXPECT_EQ(r.value.nfields, 0) << what;
                EXPECT_EQ(vm.name(r.value.type), m.result_class) << what;
                break;
        }
    }

    // The errors a method may raise in the state of the sweep besides the
    // argument check's own.
    // The decoys and the window of the state without one are no windows the
    // module made.
    bool state_error(const Error& e) const {
        if (e.kind == "NoSuchWindow") return true;
        if (state == State::no_window) return e.kind == "NoCurrentWindow" || e.kind == "NoWindow";
        return false;
    }

    void sweep_method(const Method& m) {
        std::vector<tsl_object_t> args;
        for (Kind k : m.args) args.push_back(correct(k));
        {
            Result r;
            const Output o = Vm::capture([&] { r = call(m, args); });
            EXPECT_EQ(count(o.out, "CheckArg:"), 0u) << m.export_name << " with correct arguments";
            for (const Error& e : vm.errors()) {
                EXPECT_TRUE(state_error(e) ||
                            (m.args == std::vector<Kind>{Kind::any} && e.kind == "NoSuchMethod"))
                    << m.export_name << " raised " << e.kind << " " << e.text1;
            }
            expect_well_formed(m, r, m.export_name + " with correct arguments");
            EXPECT_TRUE(vm.faults().empty()) << m.export_name << ": " << vm.faults().front();
            restore(is_glut(m));
        }
        for (std::size_t i = 0; i < m.args.size(); ++i) {
            for (const Case& c : cases(m.args[i])) {
                std::vector<tsl_object_t> with = args;
                for (std::size_t j = 0; j < m.args.size(); ++j) {
                    if (j != i) with[j] = correct(m.args[j]);
                }
                with[i] = c.value;
                check_case(m, static_cast<int>(i), c, with);
                restore(is_glut(m));
                if (HasFatalFailure()) return;
            }
        }
    }

    void check_case(const Method& m, int index, const Case& c,
                    const std::vector<tsl_object_t>& args) {
        const std::string what = m.export_name + " arg #" + std::to_string(index) + " " + c.label;
        Result r;
        const Output o = Vm::capture([&] { r = call(m, args); });
        std::vector<Error> errors;
        bool state_raised = false;
        for (const Error& e : vm.errors()) {
            if (state_error(e)) {
                state_raised = true;
            } else {
                errors.push_back(e);
            }
        }
        ASSERT_TRUE(vm.faults().empty()) << what << ": " << vm.faults().front();
        if (c.outcome == Case::reported) {
            EXPECT_EQ(count(o.out, "CheckArg:"), 1u) << what << "\n" << o.out;
            EXPECT_NE(o.out.find(check_arg_line(m.reported, index, c.actual, c.expected)),
                      std::string::npos)
                << what << "\n"
                << o.out;
        } else {
            EXPECT_EQ(count(o.out, "CheckArg:"), 0u) << what << "\n" << o.out;
        }
        if (c.outcome == Case::accepted) {
            for (const Error& e : errors) {
                EXPECT_TRUE(m.args[index] == Kind::any && e.kind == "NoSuchMethod")
                    << what << " raised " << e.kind << " " << e.text1;
            }
            if (m.args[index] != Kind::any && !state_raised) {
                EXPECT_NE(r.form, Form::raised) << what;
            }
        } else {
            ASSERT_EQ(errors.size(), 1u) << what;
            EXPECT_TRUE(is_type_mismatch(errors[0], c.expected, c.actual)) << what;
            if (!vm.raise_returns()) {
                EXPECT_EQ(r.form, Form::raised) << what;
            }
        }
        expect_well_formed(m, r, what);
    }

    static bool is_glut(const Method& m) { return m.export_name.rfind("GLUT_", 0) == 0; }

    void sweep(const std::vector<Method>& methods, const std::set<std::string>& excluded) {
        for (const Method& m : methods) {
            if (excluded.count(m.export_name)) continue;
            sweep_method(m);
            if (HasFatalFailure()) return;
        }
    }

    State state = State::no_window;
    int window_number = 0;
    int main_menu = 0, sub_menu = 0;
    tsl_object_t ints{}, floats{}, other_ints{}, other_floats{}, pixels{};
    tsl_object_t bitmap_font{}, stroke_font{}, peer{};
    Correct correct_values{*this};
    std::map<std::string, tsl_sym_t> subclasses;
    std::size_t base_depth = 0;
    std::size_t tried = 0;
};

// _mainLoop hands the thread to GLUT's loop for good; it is swept where no
// window exists, which is the one state in which it returns.
const std::set<std::string> live_exclusions = {"GLUT_Metaglut__mainLoop_0"};

TEST_F(Sweep, GlAndGluInALiveWindow) {
    open_window();
    sweep(gl_methods(), {});
    sweep(glu_methods(), {});
}

TEST_F(Sweep, ConvertersAlone) {
    open_window();
    for (const Converter& conv : converters) {
        void* fn = vm.symbol(conv.name);
        ASSERT_NE(fn, nullptr) << conv.name;
        const Method as_method{conv.name, {conv.kind}, "sweep", Answer::nil, ""};
        std::vector<Case> all = cases(conv.kind);
        all.push_back({correct(conv.kind), "correct", Case::accepted, "", ""});
        for (const Case& c : all) {
            ++tried;
            tsl_object_t argv[1] = {c.value};
            const void* answer = nullptr;
            const Output o =
                Vm::capture([&] { vm.bounded([&] { answer = convert(conv.name, fn, argv); }); });
            const std::string what = conv.name + " " + c.label;
            ASSERT_TRUE(vm.faults().empty()) << what << ": " << vm.faults().front();
            if (c.outcome == Case::reported) {
                EXPECT_EQ(o.out, check_arg_line("sweep", 0, c.actual, c.expected)) << what;
                if (conv.kind == Kind::int_array || conv.kind == Kind::float_array) {
                    EXPECT_EQ(answer, nullptr) << what;
                }
            } else {
                EXPECT_EQ(o.out, "") << what;
            }
            EXPECT_EQ(vm.errors().size(), c.outcome == Case::accepted ? 0u : 1u) << what;
            vm.clear_errors();
        }
    }
    ++tried;
    reinterpret_cast<decltype(&initwrappers)>(vm.symbol("initwrappers"))(vm.env());
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Sweep, GlutInALiveWindow) {
    open_window();
    sweep(glut_methods(), live_exclusions);
}

// freeglut would end the process from several of these with no current
// window; every method must leave it alive, whatever its arguments.
TEST_F(Sweep, GlutWithNoWindowAndNoMenu) {
    std::vector<Method> methods = glut_methods();
    // Creating a window ends the state: those two go last.
    std::stable_partition(methods.begin(), methods.end(), [](const Method& m) {
        return m.export_name != "GLUT_Metaglut__createWindow_1" &&
               m.export_name != "GLUT_Metaglut_createWindow_5";
    });
    sweep(methods, {});
}

TEST_F(Sweep, GlutWithTheCurrentWindowDestroyed) {
    const tsl_object_t w = create_window(0, 0, 64, 64);
    window_number = static_cast<int>(tsl::int_payload(w));
    Vm::capture([&] {
        glut("_destroyWindow", {w});
        glutMainLoopEvent();
    });
    ASSERT_EQ(glutGetWindow(), 0);
    std::vector<Method> methods = glut_methods();
    std::stable_partition(methods.begin(), methods.end(), [](const Method& m) {
        return m.export_name != "GLUT_Metaglut__createWindow_1" &&
               m.export_name != "GLUT_Metaglut_createWindow_5";
    });
    sweep(methods, {});
}

// The sweep covers exactly what the libraries export, and every method the
// docs give a reported name.
TEST(SweepSet, EqualsTheExports) {
    std::set<std::string> swept;
    for (const auto& list : {gl_methods(), glu_methods(), glut_methods()}) {
        for (const Method& m : list)
            EXPECT_TRUE(swept.insert(m.export_name).second) << m.export_name;
    }
    for (const Converter& c : converters) swept.insert(c.name);
    swept.insert("initwrappers");
    std::set<std::string> exported;
    for (const char* lib : {"gl", "glu", "glut", "argconv"}) {
        std::ifstream in(std::string(TARSEL_EXPORTS_DIR) + "/" + lib + ".txt");
        ASSERT_TRUE(in) << lib;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) exported.insert(line);
        }
    }
    EXPECT_EQ(exported.size(), 1029u + 238u + 10u + 6u);
    EXPECT_EQ(swept, exported);
    for (const reported_names::Row& row : reported_names::rows)
        EXPECT_TRUE(swept.count(row.export_name)) << "reported_names.def: " << row.export_name;
}

}  // namespace
}  // namespace tarsel::test
