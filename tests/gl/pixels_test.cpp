// The package initialiser and the pixel methods on a real Mesa context.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "gl_module.h"

namespace tarsel::test {
namespace {

// Drawing and reading back both go through the module, with the fixture's 64 x 64 context current.
// read() makes a call of its own and overwrites last, so a test must check last for its drawing
// call before it reads pixels.
class Pixels : public GlDrawing {
protected:
    tsl_object_t i(int64_t value) const { return vm.integer(value); }
    tsl_object_t rgba() { return constant("RGBA"); }
    tsl_object_t bytes() { return constant("UNSIGNED_BYTE"); }

    // Reads the w x h rectangle at (x, y) through _readPixels.
    std::vector<uint8_t> read(int x, int y, int w, int h) {
        // Four bytes a pixel make each row a multiple of 4, so OpenGL's default pack alignment
        // adds no padding and w * h * 4 bytes are enough.
        tsl_object_t buffer = vm.pixel_buffer(static_cast<std::size_t>(w * h * 4));
        const Output o = printed("_readPixels", {i(x), i(y), i(w), i(h), rgba(), bytes(), buffer});
        EXPECT_EQ(o.out + o.err, "") << "_readPixels prints nothing";
        EXPECT_EQ(last.form, Form::nil);
        const uint8_t* p = vm.pixels(buffer);
        // The bytes are copied out, so the result doesn't depend on how long the VM keeps the
        // buffer.
        return {p, p + w * h * 4};
    }
    static std::vector<uint8_t> repeated(std::vector<uint8_t> pixel, int count) {
        std::vector<uint8_t> all;
        for (int k = 0; k < count; ++k) all.insert(all.end(), pixel.begin(), pixel.end());
        return all;
    }
    static std::string address_of(const tsl_object_t& buffer) {
        // An unsigned of 32 bits prints at most 8 digits; with "0x" and the terminator that is 11
        // of the 16 bytes. A null address prints as 0x0, as in the trace.
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(tsl::payload_bits(buffer)));
        return text;
    }
};

TEST_F(Pixels, InitialiserResolvesThePixelBufferClassOnlyOnce) {
    // These loads date from the fixture's vm.load; resetting the counters didn't clear this list,
    // so the second init must leave it at three.
    EXPECT_EQ(vm.class_loads(), (std::vector<std::string>{float_name, packed_name, pixels_name}));
    const Result again = vm.call("GL", "Library", "init");
    EXPECT_EQ(again.form, Form::nil);
    EXPECT_EQ(vm.total_calls(), 0u) << "every cache is resolved already";
    EXPECT_EQ(vm.class_loads().size(), 3u);
}

TEST_F(Pixels, ClearedColourReadsBack) {
    gl("clearColor", {vm.real(.25f), vm.real(.5f), vm.real(.75f), vm.real(1)});
    gl("clear", {constant("COLOR_BUFFER_BIT")});
    // Each component is scaled by 255 and rounded: .25 gives 63.75, stored as 64, .5 gives 127.5,
    // stored as 128, and .75 gives 191.25, stored as 191.
    EXPECT_EQ(read(0, 0, 4, 4), repeated({64, 128, 191, 255}, 16));
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Pixels, DrawPixelsTracesThenDraws) {
    gl("clear", {constant("COLOR_BUFFER_BIT")});
    gl("rasterPos2f", {vm.real(-1), vm.real(-1)});  // the window's lower left corner
    tsl_object_t red = vm.pixel_buffer(2 * 2 * 4);
    // Bytes 0 and 3 of each pixel, red and alpha, are set; green and blue must already be zero for
    // the colour expected below.
    for (int k = 0; k < 4; ++k) vm.pixels(red)[k * 4] = vm.pixels(red)[k * 4 + 3] = 255;

    const Output o = printed("_drawPixels", {i(2), i(2), rgba(), bytes(), red});
    // 6408 is GL_RGBA and 5121 GL_UNSIGNED_BYTE. The raster position (-1, -1, 0) becomes window x
    // 0, y 0 and depth 0.5, the middle of the default range 0 to 1.
    EXPECT_EQ(o.out, "GL_Metagl__drawPixels_5(2,2,6408,5121," + address_of(red) + "\n" +
                         "glGet: x=0.000000, y=0.000000, z=0.500000, w=1.000000\n"
                         "glGet: valid=1.000000\n");
    EXPECT_EQ(last.form, Form::nil);
    EXPECT_EQ(read(0, 0, 2, 2), repeated({255, 0, 0, 255}, 4));
    // The pixel diagonally next to the square still has the clear colour, so the drawing kept to 2
    // x 2.
    EXPECT_EQ(read(2, 2, 1, 1), repeated({0, 0, 0, 0}, 1));
    EXPECT_EQ(gl_error(), 0);
}

TEST_F(Pixels, DrawPixelsAtAnInvalidRasterPositionStillCallsOpenGL) {
    gl("rasterPos3f", {vm.real(0), vm.real(0), vm.real(2)});  // beyond the far plane
    tsl_object_t buffer = vm.pixel_buffer(4);
    // A type OpenGL rejects shows that the call was made: nothing is drawn at an invalid position.
    const Output o = printed("_drawPixels", {i(1), i(1), rgba(), constant("RGBA"), buffer});
    // rfind from position 0 is a prefix test. It stops at "x=" because the coordinates of an
    // invalid raster position are not to be relied on; the valid flag is checked separately.
    EXPECT_EQ(o.out.rfind(
                  "GL_Metagl__drawPixels_5(1,1,6408,6408," + address_of(buffer) + "\nglGet: x=", 0),
              0u)
        << o.out;
    EXPECT_NE(o.out.find("\nglGet: valid=0.000000\n"), std::string::npos) << o.out;
    EXPECT_EQ(gl_error(), GL_INVALID_ENUM);
}

TEST_F(Pixels, TexImageReportsTheErrorOfItsUploadOnStandardError) {
    tsl_object_t texels = vm.pixel_buffer(4 * 4 * 4);
    auto upload = [&](tsl_object_t target) {
        return printed("_texImage2D",
                       {target, i(0), rgba(), i(4), i(4), i(0), rgba(), bytes(), texels});
    };
    // Target 0 is no texture target, so OpenGL answers 1280, GL_INVALID_ENUM.
    Output o = upload(i(0));
    EXPECT_EQ(o.err, "GL error occurred: 1280\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(last.form, Form::nil);

    o = upload(constant("TEXTURE_2D"));
    EXPECT_EQ(o.out + o.err, "") << "a good upload prints nothing";

    // The stack holds one matrix, so the pop leaves 1284, GL_STACK_UNDERFLOW. The next upload is
    // good in itself, yet prints this older error, as it reports whatever glGetError returns.
    gl("popMatrix");  // underflows: an error left pending for the next upload
    o = upload(constant("TEXTURE_2D"));
    EXPECT_EQ(o.err, "GL error occurred: 1284\n");
    EXPECT_EQ(gl_error(), 0) << "fetching the error cleared it";
    EXPECT_TRUE(vm.errors().empty());
}

// Mesa ends the process on a texture 2^25 or more wide or high whose other
// side is at least 1, whatever the target, level or border: only those are
// refused, with no error of OpenGL's left behind.  Every other size is
// OpenGL's to take or to refuse, as without the module: a real texture above
// the largest size prints its GL_INVALID_VALUE, and a proxy of any size below
// the bound answers width 0, so that a program asking whether it fits is told.
TEST_F(Pixels, TexImageRefusesOnlyTheSizesThatEndTheProcess) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    const int bound = 1 << 25;
    const tsl_object_t no_pixels = vm.handle(pixels_name, 0);
    struct Case {
        const char* target;
        int level, width, height, border;
        const char* printed;  // on standard error, for a size that reaches OpenGL
    };
    const Case refused[] = {
        {"TEXTURE_2D", 0, bound, 1, 0, nullptr},      {"TEXTURE_2D", 0, 1, bound, 0, nullptr},
        {"TEXTURE_2D", 3, bound, 1, 1, nullptr},      {"PROXY_TEXTURE_2D", 0, bound, 1, 0, nullptr},
        {"TEXTURE_2D", 0, 2147483647, 1, 0, nullptr},
    };
    for (const Case& c : refused) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(std::string(c.target) + " " + size);
        vm.clear_errors();
        const Output o =
            printed("_texImage2D", {constant(c.target), i(c.level), rgba(), i(c.width), i(c.height),
                                    i(c.border), rgba(), bytes(), no_pixels});
        EXPECT_EQ(o.out + o.err, "");
        EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "TextureTooLarge");
        EXPECT_EQ(vm.errors()[0].text1, "glTexImage2D");
        EXPECT_EQ(vm.errors()[0].text2,
                  size + ": Mesa ends the process on a width or height of 33554432 or more");
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }

    const Case reaching[] = {
        {"TEXTURE_2D", 0, most + 1, 1, 0, "GL error occurred: 1281\n"},
        {"TEXTURE_2D", 0, bound - 1, 1, 1, "GL error occurred: 1281\n"},
        {"TEXTURE_2D", 0, bound, 0, 0, "GL error occurred: 1281\n"},
        {"PROXY_TEXTURE_2D", 0, most + 1, 1, 0, ""},
        {"PROXY_TEXTURE_2D", 0, bound - 1, 1, 0, ""},
    };
    for (const Case& c : reaching) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        vm.clear_errors();
        const Output o =
            printed("_texImage2D", {constant(c.target), i(c.level), rgba(), i(c.width), i(c.height),
                                    i(c.border), rgba(), bytes(), no_pixels});
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.printed);
        EXPECT_TRUE(vm.errors().empty());
        GLint proxy_width = -1;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxy_width);
        if (c.printed[0] == '\0') {
            EXPECT_EQ(proxy_width, 0) << "the proxy does not fit";
        }
    }

    Output o = printed("_texImage2D", {constant("TEXTURE_2D"), i(0), rgba(), i(most), i(1), i(0),
                                       rgba(), bytes(), no_pixels});
    EXPECT_EQ(o.out + o.err, "") << "the largest size is OpenGL's to take";
}

// Whether a pair is open cannot be known for sure: the bound holds inside one too.
TEST_F(Pixels, TexImageRefusesTheSizeThatEndsTheProcessInsideAPair) {
    gl("begin", {constant("POINTS")});
    const Output o = printed("_texImage2D", {constant("TEXTURE_2D"), i(0), rgba(), i(1 << 25), i(1),
                                             i(0), rgba(), bytes(), vm.handle(pixels_name, 0)});
    gl("end");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "TextureTooLarge");
    EXPECT_EQ(o.out + o.err, "");
}

// A payload that OpenGL would crash on, were it handed over as the pixel pointer.
TEST_F(Pixels, ARejectedPixelBufferNeverReachesOpenGL) {
    // An Integer whose payload, taken as an address, would be 0x10.
    const tsl_object_t bogus = vm.integer(0x10);
    const tsl_object_t bad_type = i(0);

    Output o = printed("_readPixels", {i(0), i(0), i(4), i(4), rgba(), bytes(), bogus});
    // The argument index counts from zero, so 6 is the seventh argument, the buffer.
    EXPECT_EQ(o.out, check_arg_line("glReadPixels", 6, integer_name, pixels_name));
    EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));

    // Each call below would record INVALID_ENUM had OpenGL been called.
    o = printed("_drawPixels", {i(1), i(1), rgba(), bad_type, bogus});
    // The harness has two ways to raise. If the raise returns, the method goes on to its trace,
    // with 0x0 in place of the rejected address; if it unwinds, the check line is the whole
    // output.
    if (vm.raise_returns()) {
        EXPECT_EQ(o.out.rfind(check_arg_line("glDrawPixels", 4, integer_name, pixels_name) +
                                  "GL_Metagl__drawPixels_5(1,1,6408,0,0x0\nglGet: x=",
                              0),
                  0u)
            << o.out;
        EXPECT_NE(o.out.find("\nglGet: valid=1.000000\n"), std::string::npos) << o.out;
    } else {
        EXPECT_EQ(o.out, check_arg_line("glDrawPixels", 4, integer_name, pixels_name));
    }
    EXPECT_EQ(gl_error(), 0);

    o = printed("_texImage2D", {i(0), i(0), rgba(), i(1), i(1), i(0), rgba(), bytes(), bogus});
    EXPECT_EQ(o.out, check_arg_line("glTexImage2D", 8, integer_name, pixels_name));
    // Target 0 would have printed error 1280 had the upload been made.
    EXPECT_EQ(o.err, "") << "no upload, so no upload error";
    EXPECT_EQ(gl_error(), 0);

    // Nothing was cleared in between, so this counts one mismatch from each of the three calls.
    ASSERT_EQ(vm.errors().size(), 3u);
    for (const Error& e : vm.errors()) EXPECT_TRUE(is_type_mismatch(e, pixels_name, integer_name));
}

TEST_F(Pixels, AConformingPixelBufferClassPasses) {
    // The new class is declared as conforming to the pixel buffer class, so its objects have
    // another type symbol and must still pass.
    vm.define_class("img/MyPixels", pixels_name);
    gl("clearColor", {vm.real(1), vm.real(0), vm.real(1), vm.real(1)});
    gl("clear", {constant("COLOR_BUFFER_BIT")});
    tsl_object_t mine = vm.pixel_buffer(4, "img/MyPixels");
    const Output o = printed("_readPixels", {i(3), i(3), i(1), i(1), rgba(), bytes(), mine});
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::vector<uint8_t>(vm.pixels(mine), vm.pixels(mine) + 4),
              (std::vector<uint8_t>{255, 0, 255, 255}));
}

TEST_F(Pixels, AWrongIntegerIsReportedAndItsNumberStillUsed) {
    gl("clearColor", {vm.real(0), vm.real(1), vm.real(0), vm.real(1)});
    gl("clear", {constant("COLOR_BUFFER_BIT")});
    tsl_object_t buffer = vm.pixel_buffer(4 * 4);
    // A Float whose bits read as the Integer 2: the width still arrives as 2.
    tsl_object_t two = vm.integer(2);
    // Only the type changes; the payload bits remain those of the Integer 2.
    two.type = vm.sym(float_name);
    const Output o = printed("_readPixels", {i(0), i(0), two, i(2), rgba(), bytes(), buffer});
    EXPECT_EQ(o.out, check_arg_line("glReadPixels", 2, float_name, integer_name));
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], integer_name, float_name));
    // If the raise returns, the width 2 is used and 2 x 2 green pixels fill the 16 bytes;
    // otherwise the buffer keeps its zeros.
    EXPECT_EQ(std::vector<uint8_t>(vm.pixels(buffer), vm.pixels(buffer) + 16),
              vm.raise_returns() ? repeated({0, 255, 0, 255}, 4) : repeated({0, 0, 0, 0}, 4))
        << "when the raise unwinds, the call ends before reading";
}

// An accepted buffer whose address is null reaches OpenGL: the texture is
// allocated without data, and with a pixel buffer object bound null is its
// offset 0; with none bound OpenGL takes it as no memory.
TEST_F(Pixels, ANullPixelBufferReachesOpenGL) {
    // The class is right and only the address is null, so the argument check lets it through.
    const tsl_object_t null_buffer = vm.handle(pixels_name, 0);

    Output o = printed("_texImage2D", {constant("TEXTURE_2D"), i(0), rgba(), i(4), i(2), i(0),
                                       rgba(), bytes(), null_buffer});
    EXPECT_EQ(o.err, "");
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 4) << "the texture was allocated";

    gl("clearColor", {vm.real(0), vm.real(0), vm.real(1), vm.real(1)});
    gl("clear", {constant("COLOR_BUFFER_BIT")});
    GLuint object;
    glGenBuffers(1, &object);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, object);
    // Room for 2 x 2 pixels of 4 bytes, the 16 bytes compared below.
    glBufferData(GL_PIXEL_PACK_BUFFER, 4 * 4, nullptr, GL_STREAM_READ);
    printed("_readPixels", {i(0), i(0), i(2), i(2), rgba(), bytes(), null_buffer});
    const auto* packed =
        static_cast<const uint8_t*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + 16), repeated({0, 0, 255, 255}, 4));
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    // Left bound, the object would receive the pixels that read() expects in its own buffer
    // further down.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);

    // The same bytes drawn back from the object, at the corner above.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, object);
    // The same object is given new storage, one yellow pixel, for the opposite direction.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 4, std::vector<uint8_t>{255, 255, 0, 255}.data(),
                 GL_STREAM_DRAW);
    // (0, 0) is the centre of the 64 x 64 view, hence the read at (32, 32) below.
    gl("rasterPos2f", {vm.real(0), vm.real(0)});
    o = printed("_drawPixels", {i(1), i(1), rgba(), bytes(), null_buffer});
    EXPECT_EQ(o.out.rfind("GL_Metagl__drawPixels_5(1,1,6408,5121,0x0\n", 0), 0u) << o.out;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &object);
    EXPECT_EQ(read(32, 32, 1, 1), repeated({255, 255, 0, 255}, 1));
    EXPECT_EQ(gl_error(), 0);

    // No object is bound now, so null is no offset. The calls must come back without raising;
    // OpenGL's own error state is not asked here.
    printed("_readPixels", {i(0), i(0), i(2), i(2), rgba(), bytes(), null_buffer});
    printed("_drawPixels", {i(1), i(1), rgba(), bytes(), null_buffer});
    EXPECT_TRUE(vm.errors().empty());
}

// Derived from GlPackage rather than GlDrawing, so no GlContext is made.
class PixelsWithoutAContext : public GlPackage {};

// glGetFloatv writes nothing without a context: the raster lines show zeros.
TEST_F(PixelsWithoutAContext, DrawPixelsPrintsZeros) {
    tsl_object_t buffer = vm.pixel_buffer(4);
    const Output o = Vm::capture([&] {
        gl("_drawPixels",
           {vm.integer(1), vm.integer(1), constant("RGBA"), constant("UNSIGNED_BYTE"), buffer});
    });
    // The first line, which contains the buffer's address, is cut off; the two raster lines are
    // compared exactly.
    const std::string traced = o.out.substr(o.out.find('\n') + 1);
    EXPECT_EQ(traced,
              "glGet: x=0.000000, y=0.000000, z=0.000000, w=0.000000\nglGet: valid=0.000000\n");
    EXPECT_TRUE(vm.errors().empty());
}

// With no context OpenGL does nothing with the call, and the bound needs no
// query: a size below it goes on unrefused, and one at it is refused as ever.
TEST_F(PixelsWithoutAContext, TexImageIsRefusedOnlyAtTheBound) {
    for (const int width : {(1 << 25) - 1, 1 << 25}) {
        SCOPED_TRACE(width);
        vm.clear_errors();
        const Output o = Vm::capture([&] {
            gl("_texImage2D", {constant("TEXTURE_2D"), vm.integer(0), constant("RGBA"),
                               vm.integer(width), vm.integer(1), vm.integer(0), constant("RGBA"),
                               constant("UNSIGNED_BYTE"), vm.pixel_buffer(16)});
        });
        EXPECT_EQ(o.out + o.err, "");
        EXPECT_EQ(vm.errors().size(), width == 1 << 25 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tarsel::test
