// Shapes, fonts, the colour map and state queries, drawn into a real GLUT
// window and read back.
#include <GL/freeglut.h>

#include <cstring>

#include "scenario.h"

namespace tarsel::test {
namespace {

// Draws shapes and glyphs into a GLUT window, reads the pixels back, and checks the module's
// reports for bad arguments and its state answers. The Drawing fixture prepares a bound module and
// a 100 by 100 window before each test. Rendering work is handed to draw_once, which runs it in
// the first display callback and leaves the loop; pixel counts, result forms and GL errors can be
// saved in locals and asserted afterwards. Calls with bad arguments need no loop, and their
// captured text is compared with the expected report lines.
const std::string integer = "tarsel/lang/Integer";
const std::string real = "tarsel/lang/Float";

// Window side in pixels. lit_pixels sizes its buffer from it, so the window has to be made with
// the same value.
constexpr int side = 100;

// A Float whose low 32 bits read as the small Integer `bits`.
tsl_object_t float_bits(Vm& vm, uint32_t bits) {
    // The bits are copied, not converted: 8 becomes a Float of about 1.1e-44, not 8.0, so code
    // that reads the payload as an integer still sees 8.
    float single;
    std::memcpy(&single, &bits, sizeof single);
    return vm.real(single);
}

class Drawing : public GlutScenario {
protected:
    // The base set-up goes first and the window last, because the module makes no window before
    // bind.
    void SetUp() override {
        GlutScenario::SetUp();
        load();
        bind();
        window = create_window(0, 0, side, side);
    }

    tsl_object_t constant(const char* name) { return vm.call("GLUT", "GLUT", name).value; }

    // Runs `draw` in the first display callback, then leaves the loop.
    void draw_once(std::function<void()> draw) {
        on_event = [this, draw](const Event& e) {
            if (e.key != "display_0" || drawn) return;
            // Set before draw runs, so later display events are ignored. Nothing resets it, so
            // draw_once works once in a test.
            drawn = true;
            draw();
            leave();
        };
        run(60000);  // the first frame compiles llvmpipe's shaders
        EXPECT_TRUE(drawn);
    }

    // Pixels of the back buffer that are not black.
    int lit_pixels() {
        std::vector<unsigned char> rgba(side * side * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // A pixel counts once if its red, green or blue is non-zero. Alpha is left out because
        // clear sets it to 1 over the whole buffer.
        int lit = 0;
        for (int i = 0; i < side * side; ++i)
            lit += rgba[i * 4] || rgba[i * 4 + 1] || rgba[i * 4 + 2];
        return lit;
    }

    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
    }

    struct Shape {
        const char* method;
        std::vector<tsl_object_t> args;
    };
    // Every shape, each wire one before its solid.
    std::vector<Shape> every_shape() {
        const tsl_object_t half = vm.real(0.5f);
        const tsl_object_t quarter = vm.real(0.25f);
        // Even entries are wires and odd ones solids with the same arguments, so entry i + 1 can
        // be compared with entry i. The tests also pick arrays and list modes by index, so a new
        // shape has to come as a pair.
        return {
            {"wireSphere", {vm.real(0.8f), vm.integer(16), vm.integer(8)}},
            {"solidSphere", {vm.real(0.8f), vm.integer(16), vm.integer(8)}},
            {"wireCone", {half, half, vm.integer(12), vm.integer(4)}},
            {"solidCone", {half, half, vm.integer(12), vm.integer(4)}},
            {"wireCube", {vm.real(1.0f)}},
            {"solidCube", {vm.real(1.0f)}},
            {"wireTorus", {quarter, half, vm.integer(8), vm.integer(12)}},
            {"solidTorus", {quarter, half, vm.integer(8), vm.integer(12)}},
            {"wireTeapot", {vm.real(0.8f)}},
            {"solidTeapot", {vm.real(0.8f)}},
            {"wireDodecahedron", {}},
            {"solidDodecahedron", {}},
            {"wireOctahedron", {}},
            {"solidOctahedron", {}},
            {"wireTetrahedron", {}},
            {"solidTetrahedron", {}},
            {"wireIcosahedron", {}},
            {"solidIcosahedron", {}},
        };
    }

    void view_all() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The view is 3 units wide over 100 pixels, about 33 pixels to a unit, and reaches 2 units
        // to either side of the origin in depth.
        glOrtho(-1.5, 1.5, -1.5, 1.5, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    tsl_object_t window{};
    bool drawn = false;
};

TEST_F(Drawing, EveryShapeDrawsAndSolidsCoverMoreThanWires) {
    const std::vector<Shape> shapes = every_shape();
    std::vector<int> lit;
    draw_once([&] {
        view_all();
        for (const auto& s : shapes) {
            clear();
            EXPECT_EQ(glut(s.method, s.args).form, Form::receiver) << s.method;
            glFinish();
            lit.push_back(lit_pixels());
        }
    });
    ASSERT_EQ(lit.size(), shapes.size());
    for (std::size_t i = 0; i < lit.size(); i += 2) {
        EXPECT_GT(lit[i], 0) << shapes[i].method;
        EXPECT_GT(lit[i + 1], lit[i]) << shapes[i + 1].method;
    }
    // Area 3.14 * 0.8 * 0.8 is about 2.01 of the 9 square units in view, or some 2230 of 10000
    // pixels; the bound is 2000.
    EXPECT_GT(lit[1], side * side / 5);  // a sphere of radius 0.8 in a 3-wide view: about 22%
    EXPECT_TRUE(vm.errors().empty());
}

// A display list being compiled copies every enabled array a shape's draw
// reads, through a null pointer too: a shape is refused there while an array
// freeglut does not give it has none, in either mode and in a pair the list
// began.  The same shape is compiled with the array disabled, or with one
// freeglut gives it, and the list draws it; in a pair with no list the shape
// is freeglut's, as in plain C.
TEST_F(Drawing, AShapeIsNotCompiledIntoAListWithAnArrayWithoutStorage) {
    const struct {
        GLenum array;
        const char* name;
    } arrays[] = {{GL_COLOR_ARRAY, "colour"},
                  {GL_INDEX_ARRAY, "index"},
                  {GL_TEXTURE_COORD_ARRAY, "texture coordinate"},
                  {GL_EDGE_FLAG_ARRAY, "edge flag"},
                  {GL_FOG_COORD_ARRAY, "fog coordinate"},
                  {GL_SECONDARY_COLOR_ARRAY, "secondary colour"}};
    // What each shape met, in the display callback, where failures print
    // into the captured output.
    struct Seen {
        Form refused_form, compiled_form;
        std::vector<Error> refusals;
        int lit;
        GLenum error;
        std::size_t later_errors;
    };
    const std::vector<Shape> shapes = every_shape();
    std::vector<Seen> seen;
    Form teapot_given_texture, teapot_in_pair;
    GLenum pair_error = GL_NO_ERROR;
    draw_once([&] {
        view_all();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& s = shapes[i];
            // 18 shapes over 6 arrays give each array three shapes. Since 2 and 3 both divide 6,
            // an array keeps the same mode and pair setting each time: colour gets GL_COMPILE
            // inside a pair, edge flag GL_COMPILE_AND_EXECUTE inside a pair. Changing the table's
            // length changes this mix.
            const GLenum array = arrays[i % std::size(arrays)].array;
            const bool in_pair = i % 3 == 0;
            Seen r{};
            // The solid teapot leaves the texture coordinates pointing at its own.
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
            // Enabling an array is client state, which is not stored in a display list, so it is
            // done directly and before the list begins.
            glEnableClientState(array);
            glNewList(1, i % 2 ? GL_COMPILE_AND_EXECUTE : GL_COMPILE);
            if (in_pair) glBegin(GL_TRIANGLES);
            vm.clear_errors();
            r.refused_form = glut(s.method, s.args).form;
            r.refusals = vm.errors();
            // The refusal is saved first and then cleared, so later_errors counts what the second
            // call raises.
            vm.clear_errors();
            // Closes the pair inside the same list, so the shape compiled next stands outside it.
            if (in_pair) glEnd();
            glDisableClientState(array);
            r.compiled_form = glut(s.method, s.args).form;
            glEndList();
            // GL_COMPILE_AND_EXECUTE has already drawn the shape once, so the buffer is cleared to
            // make the count show what glCallList draws.
            clear();
            glCallList(1);
            glFinish();
            r.lit = lit_pixels();
            r.error = glGetError();
            r.later_errors = vm.errors().size();
            seen.push_back(r);
        }
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glNewList(1, GL_COMPILE);
        // The solid teapot brings its own texture coordinates, so the enabled array has storage by
        // the time it is read and nothing is raised.
        teapot_given_texture = glut("solidTeapot", {vm.real(0.8f)}).form;
        glEndList();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // No list is open here, so the module passes the shape on, and GL itself objects to array
        // drawing between glBegin and glEnd.
        glBegin(GL_TRIANGLES);
        teapot_in_pair = glut("solidTeapot", {vm.real(0.8f)}).form;
        glEnd();
        // Read after glEnd, because glGetError may not be called inside a pair.
        pair_error = glGetError();
        glDisableClientState(GL_COLOR_ARRAY);
    });
    ASSERT_EQ(seen.size(), shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Seen& r = seen[i];
        const char* method = shapes[i].method;
        EXPECT_EQ(r.refused_form, form_after_raise(vm, Form::receiver)) << method;
        ASSERT_EQ(r.refusals.size(), 1u) << method;
        EXPECT_EQ(r.refusals[0].kind, "NoArrayStorage");
        EXPECT_EQ(r.refusals[0].text2, std::string("the ") + arrays[i % std::size(arrays)].name +
                                           " array is enabled but has no storage");
        EXPECT_EQ(r.compiled_form, Form::receiver) << method;
        EXPECT_GT(r.lit, 0) << method;
        EXPECT_EQ(r.error, GL_NO_ERROR) << method;
        EXPECT_EQ(r.later_errors, 0u) << method;
    }
    EXPECT_EQ(teapot_given_texture, Form::receiver);
    EXPECT_EQ(teapot_in_pair, Form::receiver);
    EXPECT_EQ(pair_error, GL_INVALID_OPERATION);
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Drawing, ShapeArgumentsGoThroughTheConverters) {
    // The wrong Floats for wireCone hold the bits of 8 and 4, since a raise that returns lets the
    // payload through as the count. A plain 1.0 would stand for 1065353216 slices.
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        std::vector<std::string> lines;
    } cases[] = {
        {"wireCone",
         {vm.real(1.0f), vm.real(1.0f), float_bits(vm, 8), float_bits(vm, 4)},
         {check_arg_line("GLUT_Metaglut_wireCone_4", 2, real, integer),
          check_arg_line("GLUT_Metaglut_wireCone_4", 3, real, integer)}},
        {"solidCube",
         {vm.integer(1)},
         {check_arg_line("GLUT_Metaglut_solidCube_1", 0, integer, real)}},
        {"solidTeapot",
         {vm.integer(1)},
         {check_arg_line("GLUT_Metaglut_solidTeapot_1", 0, integer, real)}},
        {"wireTorus",
         {vm.integer(1), vm.real(1.0f), vm.integer(4), vm.integer(4)},
         {check_arg_line("GLUT_Metaglut_wireTorus_4", 0, integer, real)}},
    };
    for (const auto& c : cases) {
        Result r;
        // wireCone has two bad arguments, so two lines appear where a raise returns and just the
        // first where it unwinds.
        EXPECT_EQ(Vm::capture([&] { r = glut(c.method, c.args); }).out, lines_reached(vm, c.lines))
            << c.method;
        EXPECT_EQ(r.form, form_after_raise(vm, Form::receiver));
    }
}

TEST_F(Drawing, BitmapAndStrokeFonts) {
    const tsl_object_t fixed = constant("BITMAP_8_BY_13");
    const tsl_object_t roman = constant("STROKE_ROMAN");
    const tsl_object_t a = vm.character('A');
    Result r = glut("bitmapWitdh", {fixed, a});
    EXPECT_TRUE(is_integer(r, 8));
    r = glut("strokeWitdh", {roman, a});
    EXPECT_TRUE(is_integer(r, glutStrokeWidth(GLUT_STROKE_ROMAN, 'A')));
    EXPECT_GT(tsl::int_payload(r.value), 0);

    const std::string bitmap = "GLUT/HBitmapFont";
    const std::string stroke = "GLUT/HStrokeFont";
    const std::string character = "tarsel/lang/Char";
    const tsl_object_t five = vm.integer(5);  // no address: used as a font it would crash
    // A wrong font gives width 0 and is not used, while a wrong character type still has its
    // payload read: Integer 65 in the fixed font gives 8.
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        std::string out;
        int64_t width;  // -1: the receiver
    } cases[] = {
        {"bitmapWitdh",
         {roman, a},
         check_arg_line("GLUT_Metaglut_bitmapWitdh_2", 0, stroke, bitmap),
         0},
        {"bitmapWitdh",
         {fixed, vm.integer('A')},
         check_arg_line("GLUT_Metaglut_bitmapWitdh_2", 1, integer, character),
         8},
        {"strokeWitdh",
         {five, a},
         check_arg_line("GLUT_Metaglut_strokeWitdh_2", 0, integer, stroke),
         0},
        {"bitmapCharacter",
         {five, a},
         check_arg_line("GLUT_Metaglut_bitmapCharacter_2", 0, integer, bitmap),
         -1},
        {"strokeCharacter",
         {fixed, a},
         check_arg_line("GLUT_Metaglut_strokeCharacter_2", 0, bitmap, stroke),
         -1},
    };
    for (const auto& c : cases) {
        vm.clear_errors();
        Output out = Vm::capture([&] { r = glut(c.method, c.args); });
        EXPECT_EQ(out.out, c.out) << c.method;
        EXPECT_EQ(vm.errors().size(), 1u) << c.method;
        // An unwound raise leaves no result to look at, so width and receiver are checked just for
        // raises that return.
        if (!vm.raise_returns()) {
            EXPECT_EQ(r.form, Form::raised) << c.method;
        } else if (c.width < 0) {
            EXPECT_EQ(r.form, Form::receiver) << c.method;
        } else {
            EXPECT_TRUE(is_integer(r, c.width)) << c.method;
        }
    }

    int bitmap_lit = 0, stroke_lit = 0;
    draw_once([&] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel here, so the raster position 10,10 below is in pixels from the
        // lower left corner.
        glOrtho(0, side, 0, side, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        clear();
        glRasterPos2i(10, 10);
        EXPECT_EQ(glut("bitmapCharacter", {fixed, vm.character('W')}).form, Form::receiver);
        glFinish();
        bitmap_lit = lit_pixels();
        clear();
        // Stroke glyphs are geometry and follow the modelview matrix, unlike bitmaps; at half size
        // the W fits the 100-unit view.
        glScalef(0.5f, 0.5f, 1);
        EXPECT_EQ(glut("strokeCharacter", {roman, vm.character('W')}).form, Form::receiver);
        glFinish();
        stroke_lit = lit_pixels();
    });
    EXPECT_GT(bitmap_lit, 10);
    // A glyph cannot light more than its cell of 8 * 13 = 104 pixels.
    EXPECT_LT(bitmap_lit, 8 * 13);
    EXPECT_GT(stroke_lit, 10);
}

TEST_F(Drawing, ColourMapChecksColoursBeforeTheIndex) {
    Result r;
    Output out = Vm::capture([&] {
        r = glut("setColor", {vm.real(1.0f), vm.integer(1), vm.real(0.5f), vm.real(0.5f)});
    });
    // Both the index, argument 0, and the first colour, argument 1, have wrong types, and the
    // expected lines put argument 1 first. Where a raise unwinds the index is not reached.
    EXPECT_EQ(out.out,
              lines_reached(vm, {check_arg_line("GLUT_Metaglut_setColor_4", 1, integer, real),
                                 check_arg_line("GLUT_Metaglut_setColor_4", 0, real, integer)}));
    EXPECT_EQ(r.form, form_after_raise(vm, Form::receiver));

    out = Vm::capture([&] { r = glut("getColor", {vm.integer(1), constant("GREEN")}); });
    ASSERT_EQ(r.form, Form::fresh);
    EXPECT_EQ(r.value.type, vm.sym(real));
    EXPECT_EQ(r.value.nfields, 0);
    const float expected = glutGetColor(1, GLUT_GREEN);
    EXPECT_EQ(tsl::payload_bits(r.value), tsl::float_bits_payload(expected));

    vm.clear_errors();
    // 1 is the value of GLUT_GREEN but arrives as a plain Integer, so the type alone is at fault.
    out = Vm::capture([&] { r = glut("getColor", {vm.integer(1), vm.integer(1)}); });
    EXPECT_EQ(out.out, check_arg_line("GLUT_Metaglut_getColor_2", 1, integer, "GLUT/HRGBComp"));
    ASSERT_EQ(r.form, form_after_raise(vm, Form::fresh));
    if (vm.raise_returns()) {
        EXPECT_EQ(r.value.type, vm.sym(real));
    }

    EXPECT_EQ(glut("copyColormap", {window}).form, Form::receiver);
    out = Vm::capture([&] { r = glut("copyColormap", {vm.integer(tsl::int_payload(window))}); });
    EXPECT_EQ(out.out, check_arg_line("GLUT_Metaglut_copyColormap_1", 0, integer, "GLUT/HWindow"));
    EXPECT_EQ(r.form, form_after_raise(vm, Form::receiver));
}

TEST_F(Drawing, StateQueriesAnswerFreshIntegers) {
    EXPECT_TRUE(is_integer(glut("get", {constant("WINDOW_WIDTH")}), side));
    EXPECT_TRUE(is_integer(glut("get", {constant("WINDOW_HEIGHT")}), side));
    EXPECT_TRUE(
        is_integer(glut("get", {vm.integer(0x7777)}), -1));  // GLUT's answer to an unknown state
    EXPECT_TRUE(
        is_integer(glut("layerGet", {constant("LAYER_IN_USE")}), glutLayerGet(GLUT_LAYER_IN_USE)));
    EXPECT_TRUE(is_integer(glut("deviceGet", {constant("HAS_KEYBOARD")}), 1));
    EXPECT_TRUE(is_integer(glut("getModifiers"), glutGetModifiers()));
    EXPECT_TRUE(is_integer(glut("_extensionSupported", {vm.string("GL_ARB_multitexture")}), 1));
    EXPECT_TRUE(is_integer(glut("_extensionSupported", {vm.string("GL_TARSEL_none")}), 0));

    const struct {
        const char* method;
        tsl_object_t arg;
        const char* name;
        std::string expected;
    } cases[] = {
        {"get", vm.real(1.0f), "GLUT_Metaglut_get_1", integer},
        {"layerGet", vm.real(1.0f), "GLUT_Metaglut_layerGet_1", integer},
        {"deviceGet", vm.real(1.0f), "GLUT_Metaglut_deviceGet_1", integer},
        {"_extensionSupported", vm.integer(5), "GLUT_Metaglut__extensionSupported_1",
         "tarsel/lang/StringBuffer"},
    };
    for (const auto& c : cases) {
        Result r;
        const Output out = Vm::capture([&] { r = glut(c.method, {c.arg}); });
        EXPECT_EQ(out.out, check_arg_line(c.name, 0, vm.name(c.arg.type), c.expected)) << c.method;
        // A bad argument still yields one pushed result where the raise returns, and none where it
        // unwinds.
        EXPECT_EQ(r.pushes, vm.raise_returns() ? 1u : 0u) << c.method;
        EXPECT_EQ(r.form, form_after_raise(vm, Form::fresh)) << c.method;
        if (vm.raise_returns()) {
            EXPECT_EQ(r.value.type, tsl::integer_type) << c.method;
        }
    }
}

}  // namespace
}  // namespace tarsel::test
