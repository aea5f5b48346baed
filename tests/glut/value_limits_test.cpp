// Values that freeglut, X or GLX cannot take: shape counts whose sizes
// overflow freeglut's int arithmetic or that are negative, window sizes that reach X as 0 or
// beyond 16 bits, display modes without a visual and titles longer than one X
// request.  Each case runs in its own process: the process lives, the right
// error is raised, GLUT is not called and the method answers in its usual
// form.  The largest values still accepted really draw or make the window.
#include <GL/freeglut.h>

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <utility>

#include "scenario.h"

namespace tarsel::test {
namespace {

// Edge of the window AcceptedShape draws in and of the square lit_pixels reads; the two must
// agree.
constexpr int side = 100;

// The tables' lambdas are not members, so glut, vm and the small helpers they call are public
// here.
class ValueLimits : public GlutScenario {
public:
    using GlutScenario::glut;
    using GlutScenario::vm;

    tsl_object_t i(int value) const { return vm.integer(value); }
    tsl_object_t real(float value) { return vm.real(value); }
    // Made on first use and then returned again, so a row's before and args can both ask for it
    // and get one window. Its 200 x 150 size appears in the expected texts of the relative
    // subwindow sizes.
    tsl_object_t parent() {
        if (!window_made) {
            parent_window = create_window(0, 0, 200, 150);
            window_made = true;
        }
        return parent_window;
    }
    // The cast lets all 32 bits through: ~0u travels as the Integer -1 and is expected back as
    // 0xFFFFFFFF.
    void mode(unsigned bits) { glut("initDisplayMode", {i(static_cast<int>(bits))}); }

protected:
    void SetUp() override {
        GlutScenario::SetUp();
        load();
        bind();
    }

    // GLUT's loop runs a moment, so that any request X refused would end the
    // process now; `then` runs in the loop before it leaves, while freeglut
    // still answers queries.
    void settle(std::function<void()> then = [] {}) {
        // Depends on window_made, so a test that calls create_window itself has to set the flag or
        // its loop is skipped.
        if (!window_made) return;
        // Leaves after 150 ms; the 2000 ms given to run is the bound if that timer is late.
        at(150, [this, then] {
            then();
            leave();
        });
        run(2000);
    }

    // The current window's size as freeglut has it after the loop has run.
    std::pair<int, int> settled_size() {
        // Stays at -1 by -1 if the loop ends before the query runs, which matches no expected
        // size. The lambda may refer to this local because settle returns after the loop has
        // ended.
        std::pair<int, int> size{-1, -1};
        settle([&] { size = {glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)}; });
        return size;
    }
    // Takes whatever initial size and display mode are in force, unlike create_window, which sets
    // a size first. Tests of initWindowSize and initDisplayMode therefore use this one.
    tsl_object_t make_window(const char* title) {
        Result r;
        Vm::capture([&] { r = glut("_createWindow", {vm.string(title)}); });
        window_made = true;
        EXPECT_EQ(r.form, Form::fresh) << title;
        return r.value;
    }

    // Pixels of the current window's back buffer that are not black.
    int lit_pixels() {
        std::vector<unsigned char> rgba(side * side * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        // Looks at the red byte of each pixel, which is enough because the shapes are drawn white
        // on black. Rows are 400 bytes, so GL's default 4-byte row alignment adds no padding.
        for (int k = 0; k < side * side; ++k) lit += rgba[k * 4] != 0;
        return lit;
    }

    tsl_object_t parent_window{};
    bool window_made = false;
};

// ---- Refused --------------------------------------------------------------------

struct Refusal {
    // One refused call. The test runs before, then args, then the method, and compares the last
    // error with kind, function and what. The texts are compared whole, so the numbers in them are
    // worked examples of the module's arithmetic and change with a row's arguments.
    const char* name;
    // May be null when the call needs nothing prepared.
    std::function<void(ValueLimits&)> before;  // the state the call meets
    const char* method;
    std::function<std::vector<tsl_object_t>(ValueLimits&)> args;
    Form usual;
    const char* kind;
    const char* function;
    std::string what;
    std::size_t mismatches = 0;  // TypeMismatch raises before the refusal
};

using Args = std::vector<tsl_object_t>;

// Shape, reshape and title calls act on the current window, so one has to exist before them.
void with_window(ValueLimits& t) { t.parent(); }

// A Float passed where a count is expected reads as its bits: 1.0 is 1065353216.
const std::string float_one_vertices =
    "1065353216 slices and 1065353216 stacks make 1134977473776189442 vertices, more than "
    "715827882";

// The limit of 16777184 bytes is 32 short of 16 MiB; the refused titles are one byte past it, 16
// MiB and 17 MiB.
std::string title_of(std::size_t bytes) { return std::string(bytes, 't'); }

// The vertex limit 715827882 is the largest count whose three coordinates still fit an int: times
// 3 it is 2147483646, and one vertex more gives 2147483649. Each count has a second limit in its
// strip indices. The rows named First sit just past one limit while keeping within whatever is
// checked before it.
const Refusal refusals[] = {
    {"SphereNegativeSlices", with_window, "solidSphere",
     [](ValueLimits& t) {
         // A negative count is named as such, before any vertex total is worked out from it.
         return Args{t.real(1), t.i(-5), t.i(4)};
     },
     Form::receiver, "BadShapeCount", "glutSolidSphere", "slices must be 0 or more, not -5"},
    // freeglut writes past a 12-byte block here instead of failing to allocate.
    {"SphereMinusOneSlice", with_window, "solidSphere",
     [](ValueLimits& t) {
         // The total alone would not show the fault: -1 slices and 2 stacks make -1 * 1 + 2 = 1
         // vertex, whose three floats are the 12 bytes.
         return Args{t.real(1), t.i(-1), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutSolidSphere", "slices must be 0 or more, not -1"},
    {"SphereFirstVertexPastInt", with_window, "wireSphere",
     [](ValueLimits& t) {
         // A sphere has slices * (stacks - 1) + 2 vertices, here 715827881 * 1 + 2 = 715827883,
         // one past the limit.
         return Args{t.real(1), t.i(715827881), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutWireSphere",
     "715827881 slices and 2 stacks make 715827883 vertices, more than 715827882"},
    {"SphereFirstStripIndexPastInt", with_window, "solidSphere",
     [](ValueLimits& t) {
         // The vertices, 536870913, are within their limit. The strips take (slices + 1) * 2 *
         // stacks indices, here 536870912 * 4 = 2147483648, one past INT_MAX.
         return Args{t.real(1), t.i(536870911), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutSolidSphere",
     "536870911 slices and 2 stacks make 2147483648 strip indices, more than 2147483647"},
    {"SphereIntMaxSlices", with_window, "solidSphere",
     [](ValueLimits& t) {
         // The vertex total 2147483647 + 2 does not fit an int either, so the expected text
         // requires the sum to be made in a wider type.
         return Args{t.real(1), t.i(INT_MAX), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutSolidSphere",
     "2147483647 slices and 2 stacks make 2147483649 vertices, more than 715827882"},
    {"SphereFloatCounts", with_window, "wireSphere",
     [](ValueLimits& t) {
         // Both counts are Floats, hence two mismatches ahead of the refusal. The radius is a
         // Float by right and raises nothing.
         return Args{t.real(1), t.real(1), t.real(1)};
     },
     Form::receiver, "BadShapeCount", "glutWireSphere", float_one_vertices, 2},
    {"ConeNegativeSlices", with_window, "wireCone",
     [](ValueLimits& t) {
         return Args{t.real(1), t.real(1), t.i(-5), t.i(4)};
     },
     Form::receiver, "BadShapeCount", "glutWireCone", "slices must be 0 or more, not -5"},
    {"ConeFirstVertexPastInt", with_window, "solidCone",
     [](ValueLimits& t) {
         // A cone has slices * (stacks + 2) + 1 vertices, here 25487 * 28086 + 1 = 715827883, one
         // past the limit.
         return Args{t.real(1), t.real(1), t.i(25487), t.i(28084)};
     },
     Form::receiver, "BadShapeCount", "glutSolidCone",
     "25487 slices and 28084 stacks make 715827883 vertices, more than 715827882"},
    {"ConeFirstStripIndexPastInt", with_window, "solidCone",
     [](ValueLimits& t) {
         // The vertices come to 536870914, which is allowed. The strips take (slices + 1) * 2 *
         // (stacks + 1) indices, here 2 * 2 * 536870912 = 2147483648.
         return Args{t.real(1), t.real(1), t.i(1), t.i(536870911)};
     },
     Form::receiver, "BadShapeCount", "glutSolidCone",
     "1 slices and 536870911 stacks make 2147483648 strip indices, more than 2147483647"},
    {"ConeFloatSlices", with_window, "solidCone",
     [](ValueLimits& t) {
         // Just the slices are a Float, hence one mismatch; 1065353216 * 4 + 1 gives the
         // 4261412865 vertices.
         return Args{t.real(1), t.real(1), t.real(1), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutSolidCone",
     "1065353216 slices and 2 stacks make 4261412865 vertices, more than 715827882", 1},
    // No product of two counts of 2 or more is 715827883.
    {"TorusFirstVertexPastInt", with_window, "wireTorus",
     [](ValueLimits& t) {
         // A torus has sides * rings vertices; 236 * 3033169 = 715827884 is the nearest product
         // past the limit.
         return Args{t.real(.3f), t.real(1), t.i(236), t.i(3033169)};
     },
     Form::receiver, "BadShapeCount", "glutWireTorus",
     "236 sides and 3033169 rings make 715827884 vertices, more than 715827882"},
    {"TorusIntMaxSides", with_window, "solidTorus",
     [](ValueLimits& t) {
         return Args{t.real(.3f), t.real(1), t.i(INT_MAX), t.i(2)};
     },
     Form::receiver, "BadShapeCount", "glutSolidTorus",
     "2147483647 sides and 2 rings make 4294967294 vertices, more than 715827882"},

    {"SubwindowWidthZero", nullptr, "createWindow",
     [](ValueLimits& t) {
         // The arguments are parent, x, y, width and height.
         return Args{t.parent(), t.i(0), t.i(0), t.i(0), t.i(100)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow", "width 0 must be 1 to 65535"},
    {"SubwindowHeight65536", nullptr, "createWindow",
     [](ValueLimits& t) {
         return Args{t.parent(), t.i(0), t.i(0), t.i(100), t.i(65536)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow", "height 65536 must be 1 to 32768"},
    // The first swap ends the process in xcb.
    {"Subwindow32767Square", nullptr, "createWindow",
     [](ValueLimits& t) {
         // Each side is within its own range, so it is the product that refuses: 32767 rounds up
         // to 32768, and 32768 * 32768 = 1073741824, one past the limit.
         return Args{t.parent(), t.i(0), t.i(0), t.i(32767), t.i(32767)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow",
     "32767 x 32767 makes 1073741824 pixels with each side rounded up to 64, more than 1073741823"},
    // The renderer reads a taller window's bottom rows out of bounds.
    {"SubwindowHeightPastTheReadBack", nullptr, "createWindow",
     [](ValueLimits& t) {
         return Args{t.parent(), t.i(0), t.i(0), t.i(100), t.i(32769)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow", "height 32769 must be 1 to 32768"},
    {"SubwindowWidthTheWholeParent", nullptr, "createWindow",
     [](ValueLimits& t) {
         // A negative width counts back from the parent's: 200 - 200 leaves 0. The text therefore
         // gives both the size asked for and the size it makes.
         return Args{t.parent(), t.i(0), t.i(0), t.i(-200), t.i(100)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow",
     "-200 x 100 at 0, 0 makes 0 x 100 in a parent 200 x 150 in size"},
    {"SubwindowHeightBeforeTheParentIsShown", nullptr, "createWindow",
     [](ValueLimits& t) {
         return Args{t.parent(), t.i(0), t.i(-50), t.i(100), t.i(-50)};
     },
     Form::fresh, "BadWindowSize", "glutCreateSubWindow",
     "100 x -50 at 0, -50 makes 100 x 0 until the parent is shown"},
    {"ReshapeWidthZero", with_window, "reshapeWindow",
     [](ValueLimits& t) {
         return Args{t.i(0), t.i(100)};
     },
     Form::receiver, "BadWindowSize", "glutReshapeWindow", "width 0 must be 1 to 65535"},
    {"ReshapeBothZero", with_window, "reshapeWindow",
     [](ValueLimits& t) {
         // Width is checked before height, so the error names width alone.
         return Args{t.i(0), t.i(0)};
     },
     Form::receiver, "BadWindowSize", "glutReshapeWindow", "width 0 must be 1 to 65535"},
    {"Reshape65536", with_window, "reshapeWindow",
     [](ValueLimits& t) {
         return Args{t.i(100), t.i(65536)};
     },
     Form::receiver, "BadWindowSize", "glutReshapeWindow", "height 65536 must be 1 to 32768"},
    {"Reshape32767Square", with_window, "reshapeWindow",
     [](ValueLimits& t) {
         return Args{t.i(32767), t.i(32767)};
     },
     Form::receiver, "BadWindowSize", "glutReshapeWindow",
     "32767 x 32767 makes 1073741824 pixels with each side rounded up to 64, more than 1073741823"},
    {"InitialSize65536", nullptr, "initWindowSize",
     [](ValueLimits& t) {
         return Args{t.i(65536), t.i(100)};
     },
     Form::nil, "BadWindowSize", "glutInitWindowSize", "width 65536 must be 1 to 65535"},
    {"InitialSizeFirstPastTheSwap", nullptr, "initWindowSize",
     [](ValueLimits& t) {
         // 32704 is 511 * 64, so one more on each side rounds up to 32768 and passes the pixel
         // limit. LargestSwappedWindowIsMade covers the size just below.
         return Args{t.i(32705), t.i(32705)};
     },
     Form::nil, "BadWindowSize", "glutInitWindowSize",
     "32705 x 32705 makes 1073741824 pixels with each side rounded up to 64, more than 1073741823"},
    {"InitialSize32767Square", nullptr, "initWindowSize",
     [](ValueLimits& t) {
         return Args{t.i(32767), t.i(32767)};
     },
     Form::nil, "BadWindowSize", "glutInitWindowSize",
     "32767 x 32767 makes 1073741824 pixels with each side rounded up to 64, more than 1073741823"},
    {"InitialHeightPastTheReadBack", with_window, "initWindowSize",
     [](ValueLimits& t) {
         return Args{t.i(100), t.i(32769)};
     },
     Form::nil, "BadWindowSize", "glutInitWindowSize", "height 32769 must be 1 to 32768"},

    {"StereoWindow", [](ValueLimits& t) { t.mode(GLUT_STEREO); }, "_createWindow",
     [](ValueLimits& t) { return Args{t.vm.string("w")}; }, Form::nil, "NoVisual",
     "glutCreateWindow", "no visual has display mode 0x100"},
    {"IndexWindow", [](ValueLimits& t) { t.mode(GLUT_INDEX | GLUT_DOUBLE); }, "_createWindow",
     [](ValueLimits& t) { return Args{t.vm.string("w")}; }, Form::nil, "NoVisual",
     "glutCreateWindow", "no visual has display mode 0x3"},
    {"EveryModeBitWindow", [](ValueLimits& t) { t.mode(~0u); }, "_createWindow",
     [](ValueLimits& t) { return Args{t.vm.string("w")}; }, Form::nil, "NoVisual",
     "glutCreateWindow", "no visual has display mode 0xFFFFFFFF"},
    {"StereoSubwindow",
     [](ValueLimits& t) {
         // Made before the mode changes, since no window could be made afterwards; args then gets
         // this same parent back.
         t.parent();
         t.mode(GLUT_STEREO);
     },
     "createWindow",
     [](ValueLimits& t) {
         return Args{t.parent(), t.i(0), t.i(0), t.i(50), t.i(50)};
     },
     Form::fresh, "NoVisual", "glutCreateSubWindow", "no visual has display mode 0x100"},
    {"StereoSecondMenu",
     [](ValueLimits& t) {
         t.parent();
         // The first menu has to exist already: in this mode a first menu is still accepted, as
         // FirstMenuIsMadeInFreeglutsOwnMode shows, and the program's mode counts from the second
         // on.
         t.glut("_createMenu");
         t.mode(GLUT_STEREO | GLUT_DOUBLE);
     },
     "_createMenu", [](ValueLimits&) { return Args{}; }, Form::fresh, "NoVisual", "glutCreateMenu",
     "no visual has display mode 0x102"},
    // freeglut's own mode for the first menu is RGBA: its context cannot be
    // made for a colour-index mode.
    {"IndexFirstMenu",
     [](ValueLimits& t) {
         t.parent();
         t.mode(GLUT_INDEX | GLUT_DOUBLE);
     },
     "_createMenu", [](ValueLimits&) { return Args{}; }, Form::fresh, "NoVisual", "glutCreateMenu",
     "no visual has display mode 0x3"},
    // The first menu's context outlives it.
    {"StereoMenuAfterTheFirstIsDestroyed",
     [](ValueLimits& t) {
         t.parent();
         // Leaves no menu behind, yet the next one is still judged by the program's mode and not
         // as a first menu.
         t.glut("_destroyMenu", {t.glut("_createMenu").value});
         t.mode(GLUT_STEREO | GLUT_DOUBLE);
     },
     "_createMenu", [](ValueLimits&) { return Args{}; }, Form::fresh, "NoVisual", "glutCreateMenu",
     "no visual has display mode 0x102"},

    {"CreateWindowTitleOneByteTooLong", nullptr, "_createWindow",
     [](ValueLimits& t) { return Args{t.vm.string(title_of(16777185))}; }, Form::nil,
     "TitleTooLong", "glutCreateWindow", "a title of 16777185 bytes is longer than 16777184"},
    {"WindowTitleOf16MiB", with_window, "_setWindowTitle",
     [](ValueLimits& t) { return Args{t.vm.string(title_of(16 << 20))}; }, Form::receiver,
     "TitleTooLong", "glutSetWindowTitle", "a title of 16777216 bytes is longer than 16777184"},
    {"IconTitleOf17MiB", with_window, "_setIconTitle",
     [](ValueLimits& t) { return Args{t.vm.string(title_of(17 << 20))}; }, Form::receiver,
     "TitleTooLong", "glutSetIconTitle", "a title of 17825792 bytes is longer than 16777184"},
};

// Lets GoogleTest print a row by its name in place of the struct's bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refused : public ValueLimits, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, RaisesSkipsGlutAndAnswersInItsUsualForm) {
    const Refusal& c = GetParam();
    if (c.before) c.before(*this);
    const Args args = c.args(*this);
    // Read after args has run, because args may make the parent window and so change the current
    // one.
    const int current = glutGetWindow();
    // Drops whatever the preparation raised, so the counts below belong to the one call under
    // test.
    vm.clear_errors();
    Result r;
    const Output printed = Vm::capture([&] { r = glut(c.method, args); });

    // Only the CheckArg lines of the mismatches: no line of freeglut or X.
    EXPECT_EQ(printed.err, "");
    if (c.mismatches == 0) {
        EXPECT_EQ(printed.out, "");
    } else {
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the output begins with the prefix.
        EXPECT_EQ(printed.out.rfind("CheckArg: ", 0), 0u) << printed.out;
    }
    // Where a raise returns, the method goes on past each mismatch to the refusal:
    // SphereFloatCounts raises 2 + 1 = 3 errors. Where it does not, the first raise ends the call,
    // so there is one error, and it is a TypeMismatch if the row has any.
    const std::size_t raises = vm.raise_returns() ? c.mismatches + 1 : 1;
    // An assertion, not an expectation, because back() below needs a non-empty list.
    ASSERT_EQ(vm.errors().size(), raises);
    const Error& last = vm.errors().back();
    if (vm.raise_returns() || c.mismatches == 0) {
        EXPECT_EQ(last.kind, c.kind);
        EXPECT_EQ(last.text1, c.function);
        EXPECT_EQ(last.text2, c.what);
    } else {
        EXPECT_EQ(last.kind, "TypeMismatch");
    }
    EXPECT_EQ(r.form, form_after_raise(vm, c.usual));
    if (r.form == Form::fresh) {
        EXPECT_EQ(r.value.nfields, 0);
        EXPECT_EQ(tsl::payload_bits(r.value), 0u) << "no window or menu was made";
    }
    EXPECT_EQ(glutGetWindow(), current) << "the current window stays";
    // Does nothing for rows that never made a window.
    settle();
}

// The names become parts of test names, so each must be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Limits, Refused, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Accepted at the limits -------------------------------------------------------

struct Shape {
    const char* name;
    const char* method;
    std::function<Args(ValueLimits&)> args;
    bool draws;  // false: freeglut builds nothing for these counts
    bool wraps;  // past 65535 vertices freeglut warns that its indices wrap
};

// freeglut's own bounds lie at hundreds of millions of vertices, which take
// gigabytes to build: the refusals above test them without building.
const Shape accepted_shapes[] = {
    {"SphereOf65282Vertices", "solidSphere",
     [](ValueLimits& t) {
         // 256 * 255 + 2 = 65282.
         return Args{t.real(.8f), t.i(256), t.i(256)};
     },
     true, false},
    {"SphereOf65535Vertices", "wireSphere",
     [](ValueLimits& t) {
         // 1 * 65533 + 2 = 65535, the most a sphere can have without the warning.
         return Args{t.real(.8f), t.i(1), t.i(65534)};
     },
     true, false},
    {"SphereOf65537Vertices", "solidSphere",
     [](ValueLimits& t) {
         // 257 * 255 + 2 = 65537, so one slice more than the first row brings the warning.
         return Args{t.real(.8f), t.i(257), t.i(256)};
     },
     true, true},
    {"ConeOf65535Vertices", "wireCone",
     [](ValueLimits& t) {
         // 1 * 65534 + 1 = 65535.
         return Args{t.real(.8f), t.real(.8f), t.i(1), t.i(65532)};
     },
     true, false},
    {"ConeOf65533Vertices", "solidCone",
     [](ValueLimits& t) {
         // 3 * 21844 + 1 = 65533, close below the limit with enough slices to make a solid.
         return Args{t.real(.8f), t.real(.8f), t.i(3), t.i(21842)};
     },
     true, false},
    {"ConeOf65793Vertices", "solidCone",
     [](ValueLimits& t) {
         // 256 * 257 + 1 = 65793.
         return Args{t.real(.8f), t.real(.8f), t.i(256), t.i(255)};
     },
     true, true},
    {"TorusOf65535Vertices", "solidTorus",
     [](ValueLimits& t) {
         // 255 * 257 = 65535 exactly; the next row's 256 * 256 is one more and warns.
         return Args{t.real(.2f), t.real(.6f), t.i(255), t.i(257)};
     },
     true, false},
    {"TorusOf65536Vertices", "wireTorus",
     [](ValueLimits& t) {
         return Args{t.real(.2f), t.real(.6f), t.i(256), t.i(256)};
     },
     true, true},
    {"SphereWithOneStackAndNegativeSlices", "solidSphere",
     [](ValueLimits& t) {
         // With fewer than 2 stacks freeglut builds no sphere, so the slices do not matter and
         // even -5 is accepted. SphereNegativeSlices has the same -5 with 4 stacks and is refused.
         return Args{t.real(.8f), t.i(-5), t.i(1)};
     },
     false, false},
    {"SphereWithOneStackAndIntMaxSlices", "wireSphere",
     [](ValueLimits& t) {
         return Args{t.real(.8f), t.i(INT_MAX), t.i(1)};
     },
     false, false},
    {"ConeWithNoStacksAndNegativeSlices", "wireCone",
     [](ValueLimits& t) {
         // No stacks means no cone, so here too the negative slices pass.
         return Args{t.real(.8f), t.real(.8f), t.i(-5), t.i(0)};
     },
     false, false},
    {"TorusWithNegativeCounts", "wireTorus",
     [](ValueLimits& t) {
         // One unusable count is enough for freeglut to build nothing, so INT_MAX rings are never
         // multiplied out.
         return Args{t.real(.2f), t.real(.6f), t.i(-5), t.i(INT_MAX)};
     },
     false, false},
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class AcceptedShape : public ValueLimits, public ::testing::WithParamInterface<Shape> {};

TEST_P(AcceptedShape, ReachesFreeglut) {
    const Shape& c = GetParam();
    // Not parent(), whose window has another size: lit_pixels reads exactly side x side.
    create_window(0, 0, side, side);
    // create_window leaves the flag alone, and without it settle would return at once.
    window_made = true;
    // Black behind and white in front is what lit_pixels relies on to tell drawing from
    // background.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    const Args args = c.args(*this);
    Result r;
    const Output printed = Vm::capture([&] {
        r = glut(c.method, args);
        // Waits for the drawing to finish while output is still being captured, so messages
        // printed during it are seen too.
        glFinish();
    });
    EXPECT_EQ(printed.out, "");
    if (c.wraps) {
        EXPECT_NE(printed.err.find("too many slices or stacks requested, indices will wrap"),
                  std::string::npos)
            << printed.err;
    } else {
        EXPECT_EQ(printed.err, "");
    }
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(r.form, Form::receiver);
    if (c.draws) {
        EXPECT_GT(lit_pixels(), 0);
    }
    settle();
}

INSTANTIATE_TEST_SUITE_P(Limits, AcceptedShape, ::testing::ValuesIn(accepted_shapes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The initial size from the VM's command line ---------------------------------

struct Geometry {
    const char* name;
    const char* value;  // of -geometry
    const char* what;   // the refusal's text
};

void PrintTo(const Geometry& g, std::ostream* os) { *os << g.name; }

const Geometry geometries[] = {
    {"WidthZero", "0x100", "width 0 must be 1 to 65535"},
    {"HeightZero", "100x0", "height 0 must be 1 to 32768"},
    {"Width65536", "65536x100", "width 65536 must be 1 to 65535"},
    {"Square32767", "32767x32767+0+0",
     "32767 x 32767 makes 1073741824 pixels with each side rounded up to 64, more than 1073741823"},
};

class InitialGeometry : public GlutScenario, public ::testing::WithParamInterface<Geometry> {
protected:
    // GetParam is static and GoogleTest sets the parameter before it constructs the fixture, so it
    // can be used here, where the VM needs its command line. The first string stands in the
    // program name's place.
    InitialGeometry() : GlutScenario(VmOptions{{"tarsel", "-geometry", GetParam().value}}) {}
};

// freeglut takes the size as it parsed it; _createWindow checks it as
// initWindowSize would.  A window of a size set afterwards is made, and X
// takes it.
TEST_P(InitialGeometry, CreateWindowChecksTheSize) {
    const Geometry& g = GetParam();
    load();
    bind();
    Result r;
    const Output printed = Vm::capture([&] { r = glut("_createWindow", {vm.string("g")}); });
    EXPECT_EQ(printed.out, "");
    // Asserted first, because the lines below index the error.
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "BadWindowSize");
    EXPECT_EQ(vm.errors()[0].text1, "glutCreateWindow");
    EXPECT_EQ(vm.errors()[0].text2, g.what);
    EXPECT_EQ(r.form, form_after_raise(vm, Form::nil));
    vm.clear_errors();
    // Replaces the refused size in GLUT, so this also shows that the refusal leaves the program
    // able to make a window.
    create_window(0, 0, 64, 64);
    at(150, [&] { leave(); });
    run(5000);
    EXPECT_TRUE(vm.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, InitialGeometry, ::testing::ValuesIn(geometries),
                         [](const auto& info) { return std::string(info.param.name); });

// Sizes, modes and titles just inside what X and GLX take.
TEST_F(ValueLimits, LargestInitialSizeMakesTheWindow) {
    // Far inside the pixel limit despite its width: rounded up to 64 the sides are 65536 and 64,
    // which makes 4194304 pixels.
    EXPECT_EQ(glut("initWindowSize", {i(65535), i(1)}).form, Form::nil);
    EXPECT_GT(tsl::payload_bits(make_window("wide")), 0u);
    EXPECT_EQ(settled_size(), std::pair(65535, 1));
    EXPECT_TRUE(vm.errors().empty());
}

// Past OpenGL's largest viewport the renderer still clears the whole window
// and reads back its far corners, up to the tallest it reads.
TEST_F(ValueLimits, WindowsPastTheViewportAreDrawn) {
    // Wide and tall windows are tried separately, ending with 32768, the greatest height accepted.
    for (const auto& [width, height] :
         {std::pair(16385, 8), std::pair(20000, 8), std::pair(8, 16385), std::pair(24000, 100),
          std::pair(8, 32768)}) {
        glut("initWindowSize", {i(width), i(height)});
        make_window("large");
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The first and last pixels are opposite corners, so a clear or read-back cut short in
        // either direction misses the second.
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(width - 1, height - 1)}) {
            // Starts at zero, so a read that writes nothing fails the check for red.
            unsigned char rgba[4] = {0, 0, 0, 0};
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            EXPECT_EQ(rgba[0], 255) << width << " x " << height << " at " << x << ", " << y;
            EXPECT_EQ(rgba[1], 0);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(vm.errors().empty());
}

// The largest window whose swap X survives: made, swapped, and drawn into by
// nothing.
TEST_F(ValueLimits, LargestSwappedWindowIsMade) {
    // A multiple of 64 already, so nothing is rounded: 32704 * 32704 = 1069551616 pixels, below
    // 1073741823.
    glut("initWindowSize", {i(32704), i(32704)});
    make_window("largest");
    EXPECT_EQ(glut("swapBuffers").form, Form::receiver);
    EXPECT_EQ(settled_size(), std::pair(32704, 32704));
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut ignores a pair with a width or height of 0 or less, whatever the
// other is, and keeps its default size.
TEST_F(ValueLimits, DefaultInitialSizesStillGoToGlut) {
    // Each pair has a side of 0 or less beside one that may be far out of range, such as 70000 or
    // INT_MAX. The module has to pass them on without an error.
    for (const auto& [width, height] :
         {std::pair(0, -5), std::pair(-1, 70000), std::pair(INT_MAX, 0), std::pair(0, INT_MIN)}) {
        EXPECT_EQ(glut("initWindowSize", {i(width), i(height)}).form, Form::nil);
    }
    make_window("default");
    // 300 x 300 is freeglut's default, so none of the four pairs took effect.
    EXPECT_EQ(settled_size(), std::pair(300, 300));
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(ValueLimits, LargestAndRelativeSubwindowSizesMakeTheWindow) {
    const tsl_object_t top = parent();
    const struct {
        int x, y, width, height;
    } sizes[] = {{0, 0, 65535, 1}, {0, 0, 1, 32768}, {50, 0, -100, 100}, {0, 0, -199, -149}};
    for (const auto& s : sizes) {
        const Result r = glut("createWindow", {top, i(s.x), i(s.y), i(s.width), i(s.height)});
        ASSERT_EQ(r.form, Form::fresh);
        EXPECT_GT(tsl::payload_bits(r.value), 0u) << s.width << " by " << s.height;
        // Creating a subwindow makes it current, so the parent is made current again before the
        // next one.
        glutSetWindow(static_cast<int>(tsl::payload_bits(top)));
    }
    settle();
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(ValueLimits, ReshapeToTheLimitsReachesGlut) {
    parent();
    EXPECT_EQ(glut("reshapeWindow", {i(8), i(32768)}).form, Form::receiver);
    // The new size is read after the loop has run, since freeglut carries out a reshape there and
    // not in the call.
    EXPECT_EQ(settled_size(), std::pair(8, 32768));
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut's own query says no to these, yet makes their windows.
TEST_F(ValueLimits, ModesThatFreeglutStillMakesAreAccepted) {
    for (unsigned bits : {GLUT_MULTISAMPLE | GLUT_ACCUM | GLUT_DOUBLE | GLUT_DEPTH,
                          GLUT_AUX | GLUT_DOUBLE | GLUT_DEPTH}) {
        mode(bits);
        make_window("mode");
        // In the second pass this is no longer the first menu, so it is the program's mode that
        // has to be accepted for it.
        EXPECT_EQ(glut("_createMenu").form, Form::fresh) << bits;
    }
    settle();
    EXPECT_TRUE(vm.errors().empty());
}

// The first menu is made in freeglut's own mode, whatever the program's mode
// asks for outside colour-index mode.
TEST_F(ValueLimits, FirstMenuIsMadeInFreeglutsOwnMode) {
    // Needs to come before the mode, in which a window would be refused.
    parent();
    mode(GLUT_STEREO | GLUT_DOUBLE);
    const Result first = glut("_createMenu");
    ASSERT_EQ(first.form, Form::fresh);
    EXPECT_GT(tsl::payload_bits(first.value), 0u);
    EXPECT_TRUE(vm.errors().empty());
    glut("_addMenuEntry", {vm.string("entry"), i(1)});
    // Asked inside the loop, while freeglut still holds its menus. The one entry shows that a real
    // menu was made and became the current one.
    settle([] { EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 1); });
}

TEST_F(ValueLimits, LongestTitleReachesX) {
    parent();
    const std::string longest = title_of(16777184);
    EXPECT_EQ(glut("_setWindowTitle", {vm.string(longest)}).form, Form::receiver);
    EXPECT_EQ(glut("_setIconTitle", {vm.string(longest)}).form, Form::receiver);
    // The loop gives X the time to refuse either request, which would end the process.
    settle();
    EXPECT_TRUE(vm.errors().empty());
}

// An accepted font handle is handed on even when null: freeglut only warns.
TEST_F(ValueLimits, NullFontReachesFreeglut) {
    parent();
    // A payload of 0 is a null font pointer under the right handle class, so the type check has
    // nothing to raise.
    const tsl_object_t bitmap = handle("HBitmapFont", 0);
    const tsl_object_t stroke = handle("HStrokeFont", 0);
    const tsl_object_t a = vm.character('a');
    const Output printed = Vm::capture([&] {
        EXPECT_EQ(glut("bitmapCharacter", {bitmap, a}).form, Form::receiver);
        // freeglut answers 0 for the width of a font it does not know, and that comes back as an
        // ordinary Integer.
        EXPECT_TRUE(is_integer(glut("bitmapWitdh", {bitmap, a}), 0));
        EXPECT_EQ(glut("strokeCharacter", {stroke, a}).form, Form::receiver);
        EXPECT_TRUE(is_integer(glut("strokeWitdh", {stroke, a}), 0));
    });
    // One warning is expected from each of the four calls, naming the GLUT function that was
    // reached.
    for (const char* function : {"glutBitmapCharacter: bitmap font 0x00000000 not found",
                                 "glutBitmapWidth: bitmap font 0x00000000 not found",
                                 "glutStrokeCharacter: stroke font 0x00000000 not found",
                                 "glutStrokeWidth: stroke font 0x00000000 not found"}) {
        EXPECT_NE(printed.err.find(function), std::string::npos) << printed.err;
    }
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
