// The GLU module driven as the VM drives it, drawing into a real Mesa context;
// GL state is read back with direct GL calls.
#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "gl_context.h"
#include "harness.h"

namespace tarsel::test {
namespace {

// Class names in the form the VM uses. The tests compare them with the module's class loads, with
// the CheckArg lines and with the names in type mismatches, so the spelling must match exactly.
const std::string integer = "tarsel/lang/Integer";
const std::string real = "tarsel/lang/Float";
const std::string peer_class = "GLU/QuadricPeer";
const std::string pixelbuffer = "img/RGBAPixelBuffer";

// The cast to unsigned keeps only the low 32 bits, so an address 0x7F12ABCD0010 gives "ABCD0010".
// Expected lines built from it therefore hold eight digits at most, even on a 64-bit system.
std::string hex(const void* address) {
    char text[16];
    std::snprintf(text, sizeof text, "%X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

// The whole trace line of _build2DMipmaps, newline included, since the tests compare captured
// output for equality. The format and type appear in decimal, the address in hex.
std::string mipmap_line(int width, int height, int format, int type, const void* pixels) {
    return "width=" + std::to_string(width) + ",height=" + std::to_string(height) +
           ",format=" + std::to_string(format) + ",type=" + std::to_string(type) + ",pixelbuf=0x" +
           hex(pixels) + " (GL_RGBA=6408, GL_UNSIGNED_BYTE=5121)\n";
}

// Gives each test a current 64 x 64 context and a VM with the GLU module loaded. Tests read pixels
// and texture state back straight from that context, and every peer left in `peers` is deleted at
// the end.
class Glu : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vm.load("GLU").form, Form::receiver); }
    void TearDown() override {
        // Frees the quadrics while the context and the VM still exist, as members are destroyed
        // only after TearDown. A peer that a test deletes itself must not stay in the list, or it
        // would be deleted twice.
        for (tsl_object_t& peer : peers) vm.call("GLU", "Quadric", "deletepeer", {peer});
        // The streamed operand is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(vm.faults().empty()) << vm.faults().front();
    }

    // A peer from createpeer, kept where `self` can point at it.
    tsl_object_t* new_peer() {
        // A deque leaves its elements where they are when another is pushed at the end, so
        // pointers returned earlier stay valid. A vector could move them as it grows.
        peers.push_back(vm.call("GLU", "Quadric", "createpeer").value);
        return &peers.back();
    }

    // The receiver is passed by pointer, not as an argument, so the object it points at must
    // outlive the call.
    Result on_peer(tsl_object_t* peer, const std::string& method,
                   const std::vector<tsl_object_t>& args) {
        return vm.call_on(peer, "GLU", "QuadricPeer", method, args);
    }

    // A Float whose payload bits read as `bits` when taken for an Integer.
    tsl_object_t float_with_bits(uint32_t bits) {
        // Copies the bits without converting the value: for 8 the result is a tiny Float with bit
        // pattern 8, not 8.0. A method that reads it as an Integer after a failed check gets a
        // usable 8.
        float single;
        std::memcpy(&single, &bits, sizeof single);
        return vm.real(single);
    }

    // Pixels of the frame whose red channel is lit.
    int lit_pixels() {
        std::vector<uint8_t> rgba(4 * ctx.width() * ctx.height());
        glReadPixels(0, 0, ctx.width(), ctx.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        // The step of 4 visits only red bytes, and each comparison adds 0 or 1. Drawing therefore
        // has to be in a colour with red above 128 to be counted.
        for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 128;
        return lit;
    }

    // Declaration order matters: the context is made before the VM and destroyed after it.
    GlContext ctx{64, 64};
    Vm vm;
    std::deque<tsl_object_t> peers;
};

// Uses no fixture, so there is no GL context here. The module is opened and init called by hand,
// so that the results of the first and the second call can both be inspected.
TEST(GluInitialiser, ResolvesOnlyItsOwnClassesOnceAndReturnsItsReceiver) {
    Vm vm;
    vm.open("GLU");
    const Result first = vm.call("GLU", "Library", "init");
    EXPECT_EQ(first.form, Form::receiver);
    EXPECT_EQ(first.record, vm.class_record("GLU/Library"));
    // The converters' PackedArray cache is never filled: no initwrappers.
    EXPECT_EQ(vm.class_loads(), (std::vector<std::string>{real, pixelbuffer, peer_class}));
    EXPECT_EQ(vm.calls(Op::getsym), 3u);

    vm.reset_counters();
    const Result second = vm.call("GLU", "Library", "init");
    EXPECT_EQ(second.form, Form::receiver);
    EXPECT_EQ(second.pushes, 0u);
    EXPECT_EQ(vm.total_calls(), 0u) << "a second initialiser call resolves nothing";
    // The list of loads outlasts reset_counters, so a size of still 3 means the second call added
    // none.
    EXPECT_EQ(vm.class_loads().size(), 3u);
    EXPECT_TRUE(vm.faults().empty());
}

TEST_F(Glu, ModeConstantsAreIntegersThatPeersPrintInHex) {
    const Result fill = vm.call("GLU", "GLU", "FILL");
    const Result smooth = vm.call("GLU", "GLU", "SMOOTH");
    EXPECT_TRUE(is_integer(fill, 100012));
    EXPECT_TRUE(is_integer(smooth, 100000));

    tsl_object_t* peer = new_peer();
    Output o = Vm::capture([&] {
        EXPECT_EQ(on_peer(peer, "drawStyle", {fill.value}).form, Form::nil);
        EXPECT_EQ(on_peer(peer, "normals", {smooth.value}).form, Form::nil);
    });
    // 100012 is 0x186AC and 100000 is 0x186A0, so the peer received the very values the constants
    // returned.
    EXPECT_EQ(o.out, "quadric draw style = 0x186AC\nquadric normals = 0x186A0\n");
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Glu, CreatepeerMakesADistinctQuadricPeerEachCall) {
    tsl_object_t* a = new_peer();
    tsl_object_t* b = new_peer();
    for (const tsl_object_t* peer : {a, b}) {
        EXPECT_EQ(peer->type, vm.sym(peer_class));
        EXPECT_EQ(peer->nfields, 0);
        // A peer has no fields, yet its fields pointer is set: that word carries the quadric's
        // address. Two peers must therefore differ in it.
        EXPECT_NE(peer->fields, nullptr);
    }
    EXPECT_NE(a->fields, b->fields);
    // Called directly because new_peer keeps only the value, while the form and the number of
    // pushes are checked here. The peer then joins the list so that TearDown frees it.
    const Result made = vm.call("GLU", "Quadric", "createpeer");
    EXPECT_EQ(made.form, Form::fresh);
    EXPECT_EQ(made.pushes, 1u);
    peers.push_back(made.value);
}

TEST_F(Glu, SphereCoversPixelsInTheQuadricsDrawStyle) {
    tsl_object_t* peer = new_peer();
    glColor3f(1, 1, 1);
    // Clears first, so that each count belongs to one style alone. Only drawStyle is captured, as
    // it prints a trace line and sphere prints none.
    auto draw = [&](int style) {
        glClear(GL_COLOR_BUFFER_BIT);
        Vm::capture([&] { on_peer(peer, "drawStyle", {vm.integer(style)}); });
        EXPECT_EQ(on_peer(peer, "sphere", {vm.real(0.5f), vm.integer(12), vm.integer(12)}).form,
                  Form::nil);
        return lit_pixels();
    };
    // A disc of radius 16 pixels is about 804 of them.
    const int filled = draw(GLU_FILL);
    // With 12 slices the outline is a 12-sided polygon rather than a circle: 6 x 16 x 16 x sin 30
    // degrees is 768 pixels, inside both bounds.
    EXPECT_GT(filled, 700);
    EXPECT_LT(filled, 900);
    // Points only at the 12 x 13 vertices.
    const int points = draw(GLU_POINT);
    EXPECT_GT(points, 0);
    // An upper limit only, since vertices of the near and far halves can fall on the same pixel,
    // as do all those of a pole.
    EXPECT_LE(points, 12 * 13);
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Glu, NormalsModeDecidesTheSpheresShading) {
    tsl_object_t* peer = new_peer();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);  // from the viewer's side
    // Drops the far half of the sphere. This test enables no depth test, so far faces drawn later
    // could otherwise cover the near ones.
    glEnable(GL_CULL_FACE);
    // Red of the centre pixel and of one 12 pixels from it, on a 16-pixel sphere.
    auto shade = [&](int mode) {
        glClear(GL_COLOR_BUFFER_BIT);
        glNormal3f(0, 0, 1);  // a sphere drawn with normals leaves its last one current
        Vm::capture([&] { on_peer(peer, "normals", {vm.integer(mode)}); });
        on_peer(peer, "sphere", {vm.real(0.5f), vm.integer(24), vm.integer(24)});
        uint8_t centre[4], side[4];
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
        glReadPixels(44, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, side);
        return std::pair<int, int>(centre[0], side[0]);
    };
    const auto smooth = shade(GLU_SMOOTH);
    // With OpenGL's default light and material the centre gets 0.04 + 0.8 = 0.84, about 214 of
    // 255. At 12 of 16 pixels out the normal's z is about 0.65, which gives roughly 140, so a
    // margin of 40 leaves room for rounding and facets.
    EXPECT_GT(smooth.first, smooth.second + 40) << "the side faces away from the light";
    const auto none = shade(GLU_NONE);
    EXPECT_GT(none.second, 150) << "every vertex has the current normal, facing the light";
    // With one normal for all vertices the light is the same everywhere, about 214 at both pixels.
    // The tolerance of 2 covers rounding only.
    EXPECT_NEAR(none.first, none.second, 2);
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Glu, PerspectiveSetsTheProjectionFromSingles) {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies the current matrix instead of replacing it, so the result equals
    // the expected matrix only when starting from the identity.
    glLoadIdentity();
    Output o = Vm::capture([&] {
        EXPECT_EQ(
            vm.call("GLU", "glu", "perspective",
                    {vm.real(60.0f), vm.real(1.5f), vm.real(0.1f, 0xFFFFFFFF), vm.real(100.0f)})
                .form,
            Form::nil);
    });
    EXPECT_EQ(o.out, "perspective = 60.000000 1.500000 0.100000 100.000000\n");

    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    const double pi = std::acos(-1.0);
    // The cotangent of half the field of view: 60 x pi / 360 is 30 degrees in radians, so f is
    // about 1.732 and element 0, divided by the aspect 1.5, about 1.155.
    const double f = 1 / std::tan(60.0 * pi / 360);
    const double near = 0.1f, far = 100.0;  // the near distance crossed as a single
    // Starts as all zeros, so the comparison below also proves that the eleven elements not set
    // here are zero.
    std::vector<double> expected(16, 0.0);  // column-major
    expected[0] = f / 1.5;
    expected[5] = f;
    expected[10] = (far + near) / (near - far);
    expected[11] = -1;
    expected[14] = 2 * far * near / (near - far);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Glu, Build2DMipmapsBuildsEveryLevelAndPrintsItsLine) {
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Three bytes a pixel make rows of 24 bytes, a multiple of OpenGL's default unpack alignment
    // of 4, so the rows need no padding.
    tsl_object_t rgb = vm.pixel_buffer(8 * 8 * 3);
    // One colour for all pixels: averaging them for a smaller level must give the same colour
    // again, which allows an exact comparison below.
    for (int i = 0; i < 8 * 8; ++i) std::memcpy(vm.pixels(rgb) + 3 * i, "\x0A\xC8\x1E", 3);

    Output o = Vm::capture([&] {
        EXPECT_EQ(vm.call("GLU", "glu", "_build2DMipmaps",
                          {vm.integer(GL_TEXTURE_2D), vm.integer(GL_RGBA), vm.integer(8),
                           vm.integer(8), vm.integer(GL_RGB), vm.integer(GL_UNSIGNED_BYTE), rgb})
                      .form,
                  Form::nil);
    });
    // The last two numbers are fixed, whatever the format.
    EXPECT_EQ(o.out, mipmap_line(8, 8, GL_RGB, GL_UNSIGNED_BYTE, vm.pixels(rgb)));

    // The widths of the levels are 8, 4, 2 and 1, so level 3 is the last, and finding it shows
    // that the chain was built to its end.
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    uint8_t level1[4 * 4 * 4];
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1);
    for (int i = 0; i < 16; ++i) {
        // The source has no alpha, so OpenGL fills in full alpha, read back as 255.
        EXPECT_EQ(std::vector<int>(level1 + 4 * i, level1 + 4 * i + 4),
                  (std::vector<int>{10, 200, 30, 255}));
    }
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Glu, WrongArgumentsAreReportedByIndexUnderTheReportedName) {
    tsl_object_t* peer = new_peer();
    tsl_object_t rgba = vm.pixel_buffer(4 * 4 * 4);
    const std::string perspective = "GLU_MetaFunctions_perspective_4";
    const std::string sphere = "GLU_MetaQuadric_sphere_3";
    const std::string mipmaps = "GLU_glu__build2DMipmaps_7";
    // One wrong call and all it should cause. The entries of raised_actual pair up with those of
    // checks by index, so both lists need the same length.
    const struct {
        std::function<void()> call;
        std::vector<std::string> checks;         // CheckArg lines in argument order
        std::string trace;                       // printed once the checks are passed
        std::vector<std::string> raised_actual;  // each raise expects the other class
    } cases[] = {
        {[&] {
             // When the raise returns, the method goes on with the payload as it is: the Integer 3
             // read as a Float's bits is about 4.2e-45, which prints as 0.000000.
             vm.call("GLU", "glu", "perspective",
                     {vm.real(45), vm.real(1), vm.integer(3), vm.real(100)});
         },
         {check_arg_line(perspective, 2, integer, real)},
         "perspective = 45.000000 1.000000 0.000000 100.000000\n",
         {integer}},
        {[&] {
             // Two wrong arguments with good ones between them: both are reported, in argument
             // order, provided the first raise returns.
             vm.call("GLU", "glu", "perspective",
                     {vm.integer(45), vm.real(1), vm.real(1), vm.integer(9)});
         },
         {check_arg_line(perspective, 0, integer, real),
          check_arg_line(perspective, 3, integer, real)},
         "perspective = 0.000000 1.000000 1.000000 0.000000\n",
         {integer, integer}},
        {[&] {
             // The payload reads as 8 slices, so a method that goes on after the raise still hands
             // GLU a valid count.
             on_peer(peer, "sphere", {vm.real(0.5f), float_with_bits(8), vm.integer(8)});
         },
         {check_arg_line(sphere, 1, real, integer)},
         "",
         {real}},
        {[&] {
             on_peer(peer, "sphere", {vm.integer(1), vm.integer(8), vm.integer(8)});
         },
         {check_arg_line(sphere, 0, integer, real)},
         "",
         {integer}},
        {[&] { on_peer(peer, "drawStyle", {float_with_bits(GLU_FILL)}); },
         {check_arg_line("GLU_MetaQuadric_drawStyle_1", 0, real, integer)},
         "quadric draw style = 0x186AC\n",
         {real}},
        {[&] { on_peer(peer, "normals", {vm.real(1.0f)}); },
         {check_arg_line("GLU_MetaQuadric_normals_1", 0, real, integer)},
         "quadric normals = 0x3F800000\n",
         {real}},
        {[&] {
             vm.call("GLU", "glu", "_build2DMipmaps",
                     {vm.integer(GL_TEXTURE_2D), vm.integer(GL_RGBA), vm.integer(4),
                      float_with_bits(4), vm.integer(GL_RGBA), vm.integer(GL_UNSIGNED_BYTE), rgba});
         },
         {check_arg_line(mipmaps, 3, real, integer)},
         mipmap_line(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, vm.pixels(rgba)),
         {real}},
    };
    for (const auto& c : cases) {
        vm.clear_errors();
        // What to expect depends on whether a raise returns to the method. If it does, all checks
        // run and the trace follows; if not, the method ends at a raise and the trace is left out.
        const std::size_t reached = raises_reached(vm, c.checks.size());
        const std::string out = lines_reached(vm, c.checks) + (vm.raise_returns() ? c.trace : "");
        EXPECT_EQ(Vm::capture(c.call).out, out);
        // An assertion rather than an expectation, because the loop below indexes the errors up to
        // this count.
        ASSERT_EQ(vm.errors().size(), reached) << out;
        for (std::size_t i = 0; i < reached; ++i) {
            // Only Integer and Float are mixed up in this table, so the expected class is
            // whichever of the two was not passed.
            const std::string& actual = c.raised_actual[i];
            EXPECT_TRUE(is_type_mismatch(vm.errors()[i], actual == real ? integer : real, actual))
                << out;
        }
    }
}

TEST_F(Glu, RejectedPeerOrPixelBufferIsNeverUsedAsAnAddress) {
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Payloads that would crash GLU if freed or read as pixels.
    int not_a_quadric = 0;
    vm.define_class("test/Other");
    const tsl_object_t other = vm.handle("test/Other", reinterpret_cast<uintptr_t>(&not_a_quadric));
    // One value is a plain Integer, the other a handle of an unrelated class holding a real
    // address. The class alone must decide, however plausible the payload looks.
    for (const tsl_object_t& bad : {vm.integer(0x1234), other}) {
        vm.clear_errors();
        Result r;
        Output o = Vm::capture([&] { r = vm.call("GLU", "Quadric", "deletepeer", {bad}); });
        EXPECT_EQ(r.form, form_after_raise(vm, Form::nil));
        EXPECT_EQ(o.out,
                  check_arg_line("GLU_MetaQuadric_deletepeer_1", 0, vm.name(bad.type), peer_class));
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], peer_class, vm.name(bad.type)));

        vm.clear_errors();
        o = Vm::capture([&] {
            r = vm.call("GLU", "glu", "_build2DMipmaps",
                        {vm.integer(GL_TEXTURE_2D), vm.integer(GL_RGBA), vm.integer(4),
                         vm.integer(4), vm.integer(GL_RGBA), vm.integer(GL_UNSIGNED_BYTE), bad});
        });
        EXPECT_EQ(r.form, form_after_raise(vm, Form::nil));
        // Only the check's line: the trace line belongs to a GLU call that is skipped.
        EXPECT_EQ(o.out,
                  check_arg_line("GLU_glu__build2DMipmaps_7", 6, vm.name(bad.type), pixelbuffer));
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], pixelbuffer, vm.name(bad.type)));
    }
    // Starts at -1, so that a 0 can only have come from OpenGL. Level 0 of a texture that was
    // never given an image has width 0.
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0) << "no texture was built";
    glDeleteTextures(1, &texture);
}

TEST_F(Glu, ConformingPixelBufferAndPeerClassesPass) {
    // The second argument names the class to conform to, so these objects have another type than
    // the one checked for and must still be accepted.
    vm.define_class("test/Pixels", pixelbuffer);
    vm.define_class("test/Peer", peer_class);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    tsl_object_t pixels = vm.pixel_buffer(2 * 2 * 4, "test/Pixels");
    // Copies the peer, then takes it off the list, because this test deletes it itself and
    // TearDown would otherwise pass the same quadric to deletepeer again.
    tsl_object_t peer = *new_peer();
    peers.pop_back();
    // Changes only the type; the copy still carries the address of a live quadric, so deletepeer
    // has something real to free.
    peer.type = vm.sym("test/Peer");
    Output o = Vm::capture([&] {
        vm.call("GLU", "glu", "_build2DMipmaps",
                {vm.integer(GL_TEXTURE_2D), vm.integer(GL_RGBA), vm.integer(2), vm.integer(2),
                 vm.integer(GL_RGBA), vm.integer(GL_UNSIGNED_BYTE), pixels});
        vm.call("GLU", "Quadric", "deletepeer", {peer});
    });
    // Equality also shows that no CheckArg line was printed for either class, and that deletepeer
    // prints nothing of its own.
    EXPECT_EQ(o.out, mipmap_line(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, vm.pixels(pixels)));
    EXPECT_TRUE(vm.errors().empty());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    glDeleteTextures(1, &texture);
}

// A peer outlives its quadric on the language side: once deletepeer has
// freed it, or when gluNewQuadric gave none, GLU must never see it again.
TEST_F(Glu, PeerWithoutALiveQuadricIsRefusedBeforeGlu) {
    // Not made by new_peer, so TearDown leaves it alone. The local copy keeps its old payload
    // after the deletion, as a variable in the language would.
    tsl_object_t deleted = vm.call("GLU", "Quadric", "createpeer").value;
    EXPECT_EQ(vm.call("GLU", "Quadric", "deletepeer", {deleted}).form, Form::nil);
    ASSERT_TRUE(vm.errors().empty());
    tsl_object_t* live = new_peer();
    // The peer a failed gluNewQuadric would leave: the right class with a null address.
    const tsl_object_t empty = vm.handle(peer_class, 0);
    // Gives the third peer a valid address with no quadric behind it. Its class is right, so the
    // class check cannot be what refuses it.
    int not_a_quadric = 0;
    const tsl_object_t stranger =
        vm.handle(peer_class, reinterpret_cast<uintptr_t>(&not_a_quadric));

    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // A copy for each round, so that &peer can serve as receiver. The lambdas refer to this copy
    // and are called only within the same round.
    for (tsl_object_t peer : {deleted, empty, stranger}) {
        const struct {
            std::function<Result()> call;
            const char* function;
        } cases[] = {
            {[&] { return vm.call("GLU", "Quadric", "deletepeer", {peer}); }, "gluDeleteQuadric"},
            {[&] { return on_peer(&peer, "drawStyle", {vm.integer(GLU_FILL)}); },
             "gluQuadricDrawStyle"},
            {[&] { return on_peer(&peer, "normals", {vm.integer(GLU_SMOOTH)}); },
             "gluQuadricNormals"},
            {[&] {
                 return on_peer(&peer, "sphere", {vm.real(0.5f), vm.integer(8), vm.integer(8)});
             },
             "gluSphere"},
        };
        for (const auto& c : cases) {
            vm.clear_errors();
            Result r;
            // The trace line belongs to a GLU call that is skipped.
            EXPECT_EQ(Vm::capture([&] { r = c.call(); }).out, "") << c.function;
            EXPECT_EQ(r.form, form_after_raise(vm, Form::nil)) << c.function;
            ASSERT_EQ(vm.errors().size(), 1u) << c.function;
            const Error& e = vm.errors()[0];
            EXPECT_EQ(e.kind, "NoSuchQuadric");
            EXPECT_EQ(e.text1, c.function);
            EXPECT_EQ(e.text2, "the quadric was deleted or never made");
        }
    }
    // The frame was cleared before the loop, so a sphere drawn for a refused peer would show here,
    // and a write through the stranger's address would change the integer below.
    EXPECT_EQ(lit_pixels(), 0);
    EXPECT_EQ(not_a_quadric, 0);

    // The other peer's quadric is untouched by all of it.
    vm.clear_errors();
    // Sets the fill style explicitly, so the pixel count does not rest on the quadric's default.
    // The frame is still black, so the lit pixels come from this one sphere.
    Vm::capture([&] { on_peer(live, "drawStyle", {vm.integer(GLU_FILL)}); });
    on_peer(live, "sphere", {vm.real(0.5f), vm.integer(12), vm.integer(12)});
    EXPECT_GT(lit_pixels(), 700);
    EXPECT_TRUE(vm.errors().empty());
}

// Arguments for a 2 x 2 RGBA image, 16 bytes of pixels. Indices 2 and 3 are the width and height,
// which the size test overwrites.
std::vector<tsl_object_t> mipmap_args(Vm& vm, const tsl_object_t& pixels) {
    return {vm.integer(GL_TEXTURE_2D), vm.integer(GL_RGBA),          vm.integer(2), vm.integer(2),
            vm.integer(GL_RGBA),       vm.integer(GL_UNSIGNED_BYTE), pixels};
}

// The one raise of a _build2DMipmaps that GLU was not called for.
::testing::AssertionResult refused(const Vm& vm, const Result& r, const std::string& kind,
                                   const std::string& what) {
    if (r.form != form_after_raise(vm, Form::nil))
        return ::testing::AssertionFailure() << "not its usual result";
    // Tested before the first error is read, so an empty list gives a failure message instead of
    // an access out of range.
    if (vm.errors().size() != 1u)
        return ::testing::AssertionFailure() << vm.errors().size() << " raises";
    const Error& e = vm.errors()[0];
    if (e.kind == kind && e.text1 == "gluBuild2DMipmaps" && e.text2 == what)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "raised " << e.kind << "(" << e.text1 << ", " << e.text2 << ")";
}

// GLU reads the pixels through the address: null is refused, not handed on.
TEST_F(Glu, NullPixelsAreRefusedBeforeGlu) {
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    Result r;
    const Output o = Vm::capture([&] {
        r = vm.call("GLU", "glu", "_build2DMipmaps", mipmap_args(vm, vm.handle(pixelbuffer, 0)));
    });
    // Neither a CheckArg line nor a trace: the class is right, so the null address is caught after
    // the class check and before the line that precedes the GLU call.
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(refused(vm, r, "NullPixels", "the pixel buffer's address is null"));
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0) << "no texture was built";
    glDeleteTextures(1, &texture);
}

// Between begin and end GLU would get no version string either; the refusal
// says so, and neither it nor the size check asks OpenGL anything there.
TEST_F(Glu, Build2DMipmapsBetweenBeginAndEndIsRefusedAsSuch) {
    vm.load("GL");
    const auto gl = [&](const std::string& method, const std::vector<tsl_object_t>& args) {
        vm.call("GL", "gl", method, args);
    };
    // Compiles a list that holds nothing but a glBegin. GL_COMPILE does not execute it, so the
    // pair opens only when callList runs the list, without a call of the module's own begin
    // method.
    gl("newList", {vm.integer(1), vm.integer(GL_COMPILE)});
    gl("begin", {vm.integer(GL_POINTS)});
    gl("endList", {});
    tsl_object_t pixels = vm.pixel_buffer(2 * 2 * 4);
    for (const char* opener : {"begin", "callList"}) {
        SCOPED_TRACE(opener);
        // Compares the text, not the pointers. The one argument is the primitive for begin and the
        // number of the list, 1, for callList.
        gl(opener, {vm.integer(opener == std::string("begin") ? GL_POINTS : 1)});
        vm.clear_errors();
        Result r;
        const Output o = Vm::capture(
            [&] { r = vm.call("GLU", "glu", "_build2DMipmaps", mipmap_args(vm, pixels)); });
        // Closes the pair before the errors are read, since glGetError is itself not allowed
        // between glBegin and glEnd.
        gl("end", {});
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(refused(vm, r, "InsideBeginEnd", "between glBegin and glEnd"));
        // What OpenGL records for the version query it refused in the pair.
        EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
        // The read above cleared the flag, so this one shows that no other error was recorded and
        // lets the next opener start without any.
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
}

// An image of an extent's worth of pixels, as zero pages that cost nothing
// until GLU reads them.  GLU's scaling reads a little past the end of an
// image: a page more is mapped.
struct MappedImage {
    explicit MappedImage(std::size_t pixel_bytes)
        : bytes(pixel_bytes + 4096),
          address(mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                       0)) {}
    ~MappedImage() { munmap(address, bytes); }
    // Must stay declared before address: members are initialised in this order, and the mmap call
    // uses bytes.
    std::size_t bytes;
    void* address;
};

// GLU first tries half of each extent rounded to the nearest power of two as
// a proxy texture, and Mesa ends the process on one 2^25 or more wide or
// high: GLU reaches it from 3 x 2^24 on.  Every smaller image GLU scales down
// to the largest texture OpenGL takes.
TEST_F(Glu, Build2DMipmapsRefusesOnlyTheSizesThatEndTheProcess) {
    // 3 x 2^24 is 50331648. Half of it, 25165824, lies midway between 2^24 and 2^25 and rounds up
    // to 33554432; one pixel less rounds down to 2^24 and passes.
    const int bound = 3 << 24;
    const std::string tried = "33554432";
    // Just 16 bytes, far fewer than the sizes below claim, which works only because the refusal
    // comes before any pixel is read.
    tsl_object_t pixels = vm.pixel_buffer(16);
    const struct {
        int width, height;
        std::string what;
    } refused_sizes[] = {
        {bound, 1, "50331648x1: GLU tries " + tried + "x1"},
        {1, bound, "1x50331648: GLU tries 1x" + tried},
        {1 << 30, 2, "1073741824x2: GLU tries 536870912x1"},
    };
    for (const auto& c : refused_sizes) {
        SCOPED_TRACE(c.what);
        std::vector<tsl_object_t> args = mipmap_args(vm, pixels);
        args[2] = vm.integer(c.width);
        args[3] = vm.integer(c.height);
        vm.clear_errors();
        Result r;
        const Output o = Vm::capture([&] { r = vm.call("GLU", "glu", "_build2DMipmaps", args); });
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(refused(vm, r, "TextureTooLarge",
                            c.what + " on OpenGL, and Mesa ends the process on a width or height "
                                     "of 33554432 or more"));
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }

    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // The two ends of the accepted range that needs scaling: one pixel more than the largest
    // texture, and the last width before the bound.
    for (const int width : {most + 1, bound - 1}) {
        SCOPED_TRACE(width);
        // Four bytes a pixel; for the larger width that is 201326588 bytes. The mapping lives
        // until the end of the round, so it outlasts the GLU call that reads it.
        const MappedImage image(std::size_t(width) * 4);
        ASSERT_NE(image.address, MAP_FAILED);
        std::vector<tsl_object_t> args =
            mipmap_args(vm, vm.handle(pixelbuffer, reinterpret_cast<uintptr_t>(image.address)));
        args[2] = vm.integer(width);
        args[3] = vm.integer(1);
        vm.clear_errors();
        Result r;
        const Output o = Vm::capture([&] { r = vm.call("GLU", "glu", "_build2DMipmaps", args); });
        EXPECT_EQ(o.out, mipmap_line(width, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.address));
        EXPECT_TRUE(vm.errors().empty());
        // This test binds no texture of its own, so both rounds build into the texture already
        // bound, and the second replaces the level 0 of the first.
        GLint level0 = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level0);
        EXPECT_EQ(level0, most) << "GLU scaled the image down";
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
}

// Without a context GLU would hand the null version string to strtod.
TEST(GluWithoutAContext, Build2DMipmapsIsRefused) {
    Vm vm;
    vm.load("GLU");
    tsl_object_t pixels = vm.pixel_buffer(2 * 2 * 4);
    Result r;
    const Output o =
        Vm::capture([&] { r = vm.call("GLU", "glu", "_build2DMipmaps", mipmap_args(vm, pixels)); });
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(refused(vm, r, "NoGLContext", "no current GL context"));
    EXPECT_TRUE(vm.faults().empty());
}

}  // namespace
}  // namespace tarsel::test
