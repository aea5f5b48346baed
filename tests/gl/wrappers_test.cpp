// The OpenGL wrappers on a real Mesa context, called by export name.
#include <GL/gl.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "gl_module.h"

namespace tarsel::test {
namespace {

// Every wrapper by its letters: i, b Integer; f, d Float; I, B, F PackedArray.
struct Row {
    // One letter per argument, in order, so the string's length is the arity: "iIB" means three
    // arguments, and areTexturesResident is looked up among the exports as areTexturesResident_3.
    const char* letters;
    bool answers;  // a fresh Integer rather than nil
    // Split at white space when read. The literals of one row are joined by the compiler, so a
    // continued line needs the space before its closing quote, or its last name would fuse with
    // the first name of the next line.
    const char* methods;
};
// Rows may repeat the same letters, and their order does not matter. The letters i and b demand
// the same class, as do f and d; they differ in the width of what OpenGL is handed.
const Row rows[] = {
    {"", false,
     "end endList finish flush initNames loadIdentity popAttrib popClientAttrib popMatrix popName "
     "pushMatrix"},
    {"", true, "getError"},
    {"B", false, "edgeFlagv"},
    {"F", false,
     "color3fv color4fv evalCoord1fv evalCoord2fv indexfv loadMatrixf multMatrixf normal3fv "
     "rasterPos2fv rasterPos3fv rasterPos4fv texCoord1fv texCoord2fv texCoord3fv texCoord4fv "
     "vertex2fv vertex3fv vertex4fv"},
    {"I", false,
     "color3iv color3uiv color4iv color4uiv indexiv normal3iv rasterPos2iv rasterPos3iv "
     "rasterPos4iv "
     "texCoord1iv texCoord2iv texCoord3iv texCoord4iv vertex2iv vertex3iv vertex4iv"},
    {"b", false, "depthMask edgeFlag"},
    {"d", false, "evalCoord1d indexd texCoord1d"},
    {"f", false, "clearIndex evalCoord1f indexf lineWidth passThrough pointSize texCoord1f"},
    {"i", true, "getString"},
    {"i", true, "isEnabled isList isTexture"},
    {"i", false,
     "arrayElement begin blendEquation callList clear clearStencil cullFace depthFunc disable "
     "disableClientState drawBuffer enable enableClientState evalPoint1 frontFace indexMask indexi "
     "listBase loadName logicOp matrixMode pushAttrib pushClientAttrib pushName readBuffer "
     "resetHistogram resetMinmax shadeModel stencilMask texCoord1i"},
    {"i", true, "renderMode"},
    {"i", true, "genLists"},
    {"FF", false, "rectfv"},
    {"II", false, "rectiv"},
    {"dd", false, "evalCoord2d rasterPos2d texCoord2d vertex2d"},
    {"ff", false, "evalCoord2f pixelZoom polygonOffset rasterPos2f texCoord2f vertex2f"},
    {"iB", false, "edgeFlagPointer getBooleanv"},
    {"iF", false, "fogfv getFloatv getPixelMapfv lightModelfv"},
    {"iI", false,
     "deleteTextures fogiv genTextures getIntegerv getPixelMapuiv lightModeliv selectBuffer"},
    {"if", false, "accum alphaFunc fogf lightModelf pixelStoref pixelTransferf"},
    {"ii", false,
     "bindTexture blendFunc colorMaterial deleteLists evalPoint2 fogi hint lightModeli newList "
     "pixelStorei pixelTransferi polygonMode rasterPos2i texCoord2i vertex2i"},
    {"ddd", false, "color3d normal3d rasterPos3d scaled texCoord3d translated vertex3d"},
    {"fff", false, "color3f normal3f rasterPos3f scalef texCoord3f translatef vertex3f"},
    {"iIB", true, "areTexturesResident"},
    {"iIF", false, "prioritizeTextures"},
    {"idd", false, "mapGrid1d"},
    {"iff", false, "mapGrid1f"},
    {"iiF", false,
     "colorTableParameterfv convolutionParameterfv feedbackBuffer getColorTableParameterfv "
     "getConvolutionParameterfv getHistogramParameterfv getLightfv getMapfv getMaterialfv "
     "getMinmaxParameterfv getTexEnvfv getTexGenfv getTexParameterfv lightfv materialfv pixelMapfv "
     "texEnvfv texGenfv texParameterfv"},
    {"iiI", false,
     "colorTableParameteriv convolutionParameteriv getColorTableParameteriv "
     "getConvolutionParameteriv "
     "getHistogramParameteriv getLightiv getMapiv getMaterialiv getMinmaxParameteriv getTexEnviv "
     "getTexGeniv getTexParameteriv lightiv materialiv pixelMapuiv texEnviv texGeniv "
     "texParameteriv"},
    {"iib", false, "minmax"},
    {"iid", false, "texGend"},
    {"iif", false, "convolutionParameterf lightf materialf texEnvf texGenf texParameterf"},
    {"iii", false,
     "color3i color3ui convolutionParameteri drawArrays evalMesh1 lighti materiali normal3i "
     "rasterPos3i stencilFunc stencilOp texCoord3i texEnvi texGeni texParameteri vertex3i"},
    {"bbbb", false, "colorMask"},
    {"dddd", false, "color4d rasterPos4d rectd rotated texCoord4d vertex4d"},
    {"ffff", false,
     "blendColor clearAccum clearColor color4f rasterPos4f rectf rotatef texCoord4f vertex4f"},
    {"iiiF", false, "getTexLevelParameterfv"},
    {"iiiI", false, "getTexLevelParameteriv"},
    {"iiib", false, "histogram"},
    {"iiii", false, "color4i color4ui rasterPos4i recti scissor texCoord4i vertex4i viewport"},
    {"iiiii", false,
     "copyColorSubTable copyColorTable copyConvolutionFilter1D copyPixels evalMesh2"},
    {"dddddd", false, "frustum ortho"},
    {"iddidd", false, "mapGrid2d"},
    {"iffiff", false, "mapGrid2f"},
    {"iffiiF", false, "map1f"},
    {"iiiiii", false, "copyConvolutionFilter2D copyTexSubImage1D"},
    {"iiiiiii", false, "copyTexImage1D"},
    {"iiiiiiii", false, "copyTexImage2D copyTexSubImage2D"},
    {"iiiiiiiii", false, "copyTexSubImage3D"},
    {"iffiiffiiF", false, "map2f"},
};

// Gives the class that both the printed check line and the raised mismatch name for a letter. I, B
// and F share the default because a value that is no array at all fails before its element type
// can matter.
const std::string& expected_class(char letter) {
    switch (letter) {
        case 'i':
        case 'b':
            return integer_name;
        case 'f':
        case 'd':
            return float_name;
        default:
            return packed_name;
    }
}

// Shifts the first letter to upper case by ASCII arithmetic, so the method must be non-empty and
// start with a lower case letter: "begin" becomes "glBegin". The arity is not part of the reported
// name, though it is part of the export name.
std::string reported_name(const std::string& method) {
    return "gl" + std::string(1, static_cast<char>(method[0] - 'a' + 'A')) + method.substr(1);
}

class Wrappers : public GlDrawing {
protected:
    tsl_object_t i(int64_t value) const { return vm.integer(value); }
    tsl_object_t f(float value) { return vm.real(value); }
    // Reads the raw bits as a signed number without looking at the type, so a caller has to
    // establish first that the result is a fresh Integer.
    int64_t payload(const Result& r) const {
        return static_cast<int64_t>(tsl::payload_bits(r.value));
    }
};

TEST_F(Wrappers, TheTableNamesEveryExportedWrapper) {
    std::set<std::string> listed, exported;
    for (const Row& row : rows) {
        std::istringstream methods(row.methods);
        for (std::string m; methods >> m;)
            listed.insert(m + "_" + std::to_string(std::strlen(row.letters)));
    }
    // If the list cannot be opened, the loop below reads nothing, and the comparison with an empty
    // set fails.
    std::ifstream in(TARSEL_GL_EXPORTS);
    const std::string prefix = "GL_Metagl_";
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches the prefix only at the start of the line. A line that is
        // just the prefix makes the index equal to the length, which std::string defines as the
        // null character. For GL_Metagl_begin_1 the part kept is begin_1, the form built from the
        // table.
        if (line.rfind(prefix, 0) == 0 && line[prefix.size()] != '_')
            exported.insert(line.substr(prefix.size()));
    }
    // Equality alone would still hold if a wrapper vanished from the table and from the exports
    // together; the fixed count catches that. Change it whenever a wrapper is added or removed.
    EXPECT_EQ(listed.size(), 264u);
    EXPECT_EQ(listed, exported);
}

// Char values are wrong for every letter; scalars still reach OpenGL as the
// number 0 (harmless everywhere), arrays never do.
TEST_F(Wrappers, EveryWrongArgumentIsReportedInIndexOrder) {
    // Errors pile up over the whole test, so this is where the current method's errors begin: its
    // error k is at raised + k.
    std::size_t raised = 0;
    for (const Row& row : rows) {
        const std::size_t arity = std::strlen(row.letters);
        std::istringstream methods(row.methods);
        for (std::string method; methods >> method;) {
            const std::vector<tsl_object_t> args(arity, vm.character(0));
            const Output o = printed(method, args);
            // How many of the checks run depends on whether a raise comes back to the wrapper. The
            // expected lines and errors are built for that many arguments, starting at index 0.
            const std::size_t reached = raises_reached(vm, arity);
            std::string expected;
            for (std::size_t k = 0; k < reached; ++k) {
                expected += check_arg_line(reported_name(method), static_cast<int>(k), char_name,
                                           expected_class(row.letters[k]));
            }
            EXPECT_EQ(o.out, expected) << method;
            EXPECT_EQ(o.err, "") << method;
            // A wrapper without arguments has nothing to reject, so it must give its normal result
            // even when raises do not return.
            if (arity > 0 && !vm.raise_returns()) {
                EXPECT_EQ(last.form, Form::raised) << method;
            } else if (row.answers) {
                // The number itself is left open here, because it is whatever OpenGL answers to
                // zero arguments; type and shape are what must hold.
                EXPECT_TRUE(last.form == Form::fresh && last.value.type == tsl::integer_type &&
                            last.value.nfields == 0)
                    << method;
            } else {
                EXPECT_EQ(last.form, Form::nil) << method;
            }
            for (std::size_t k = 0; k < reached; ++k) {
                // Stops the test before an index past the end of the errors is used.
                ASSERT_LT(raised + k, vm.errors().size()) << method;
                EXPECT_TRUE(is_type_mismatch(vm.errors()[raised + k],
                                             expected_class(row.letters[k]), char_name))
                    << method << " arg " << k;
            }
            raised += reached;
            // The total must match exactly after each method, so a surplus error is blamed on the
            // method that raised it and cannot shift the indices of the next one.
            ASSERT_EQ(vm.errors().size(), raised) << method;
        }
    }
}

TEST_F(Wrappers, ResultKinds) {
    EXPECT_TRUE(is_integer(gl("getError"), 0));
    // 0 names no capability, so OpenGL records an invalid enum. Reading it through the wrapper
    // also clears it, as glGetError does.
    gl("enable", {i(0)});
    EXPECT_TRUE(is_integer(gl("getError"), GL_INVALID_ENUM));

    EXPECT_TRUE(is_integer(gl("isEnabled", {constant("DEPTH_TEST")}), 0));
    gl("enable", {constant("DEPTH_TEST")});
    EXPECT_TRUE(is_integer(gl("isEnabled", {constant("DEPTH_TEST")}), 1));

    const Result lists = gl("genLists", {i(3)});
    ASSERT_EQ(lists.form, Form::fresh);
    // glGenLists returns 0 when it fails, so a positive number is the first of three reserved
    // names.
    EXPECT_GT(payload(lists), 0);
    gl("newList", {lists.value, constant("COMPILE")});
    gl("endList");
    EXPECT_TRUE(is_integer(gl("isList", {lists.value}), 1));
    // Three names were reserved in a new context, so one 100 further on belongs to no list.
    EXPECT_TRUE(is_integer(gl("isList", {i(payload(lists) + 100)}), 0));
    EXPECT_TRUE(is_integer(gl("isTexture", {i(12345)}), 0));

    const Result renderer = gl("getString", {constant("RENDERER")});
    ASSERT_EQ(renderer.form, Form::fresh);
    EXPECT_EQ(renderer.value.type, tsl::integer_type);
    // The Integer carries the address of OpenGL's own string. The pointers are compared, not the
    // characters, so a wrapper that returned a copy would fail.
    const auto* text = reinterpret_cast<const char*>(tsl::payload_bits(renderer.value));
    EXPECT_EQ(text, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Ties the test to Mesa's software renderer: on another driver this line fails even if the
    // wrapper is right.
    EXPECT_NE(std::string(text).find("llvmpipe"), std::string::npos) << text;
    // An enum that names no string makes glGetString return null, which has to arrive as an
    // ordinary Integer 0. It also leaves an error pending, so add no error check after this line
    // without reading that one first.
    EXPECT_TRUE(is_integer(gl("getString", {i(0)}), 0)) << "no string, address 0";
}

TEST_F(Wrappers, RenderModeHandsBackTheNegativeCountOfAnOverflow) {
    // A record holds the depth of the name stack, the least and greatest depth value and then the
    // names: with one name pushed that is 3 + 1 = 4 numbers, against room for 2.
    tsl_object_t hits = vm.int_array({-1, -1});  // a hit record needs 4
    // OpenGL keeps this address and writes through it during later calls, so the buffer has to be
    // given before select mode is entered and must stay in place until it is left.
    gl("selectBuffer", {i(2), hits});
    EXPECT_TRUE(is_integer(gl("renderMode", {constant("SELECT")}), 0));
    gl("initNames");
    gl("pushName", {i(7)});
    // With the initial matrices the rectangle lies inside the view volume, so it counts as a hit.
    gl("rectf", {f(-0.5f), f(-0.5f), f(0.5f), f(0.5f)});
    // Leaving select mode is what reports the hits. The -1 shows that the result crosses as a
    // signed number and not as 4294967295.
    EXPECT_TRUE(is_integer(gl("renderMode", {constant("RENDER")}), -1));
    // The first number of the record is the depth of the name stack, 1 after a single pushName;
    // the start value -1 shows that it was really written.
    EXPECT_EQ(vm.ints(hits)[0], 1) << "OpenGL wrote into the tarsel array it kept";
}

TEST_F(Wrappers, QueriesWriteIntoTheTarselArray) {
    gl("clearColor", {f(.25f), f(.5f), f(.75f), f(1)});
    tsl_object_t colour = vm.float_array({0, 0, 0, 0});
    gl("getFloatv", {constant("COLOR_CLEAR_VALUE"), colour});
    // Exact comparison works because .25, .5, .75 and 1 have exact binary forms.
    EXPECT_EQ(std::vector<float>(vm.floats(colour), vm.floats(colour) + 4),
              (std::vector<float>{.25f, .5f, .75f, 1}));

    gl("viewport", {i(1), i(2), i(30), i(40)});
    tsl_object_t box = vm.int_array({0, 0, 0, 0});
    gl("getIntegerv", {constant("VIEWPORT"), box});
    EXPECT_EQ(std::vector<int32_t>(vm.ints(box), vm.ints(box) + 4),
              (std::vector<int32_t>{1, 2, 30, 40}));

    // OpenGL reads four numbers from the address, so the array needs four elements.
    gl("color4fv", {vm.float_array({1, .5f, .25f, 0})});
    gl("getFloatv", {constant("CURRENT_COLOR"), colour});
    EXPECT_EQ(std::vector<float>(vm.floats(colour), vm.floats(colour) + 4),
              (std::vector<float>{1, .5f, .25f, 0}));
    EXPECT_TRUE(vm.errors().empty());
}

// Flags are bytes: an Integer passes its low 8 bits, and a flag array holds
// flag k in byte k of its storage, least significant byte first.
TEST_F(Wrappers, FlagsAreBytes) {
    // One 32-bit element is storage for four flags. Starting from -1 sets each byte to 0xFF, so a
    // flag written as 0 is visible too.
    tsl_object_t mask = vm.int_array({-1});
    gl("colorMask", {i(1), i(0), i(1), i(0)});
    gl("getBooleanv", {constant("COLOR_WRITEMASK"), mask});
    // Red and blue are on: byte 0 and byte 2 hold 1, which reads as 0x00010001.
    EXPECT_EQ(vm.ints(mask)[0], 0x00010001);

    // 256 is 0x100 with a low byte of 0, and 257 is 0x101 with a low byte of 1, so the flags are
    // off, on, off, on. Testing the whole number for non-zero would turn all four on.
    gl("colorMask", {i(256), i(257), i(256), i(257)});
    gl("getBooleanv", {constant("COLOR_WRITEMASK"), mask});
    EXPECT_EQ(vm.ints(mask)[0], 0x01000100);

    gl("edgeFlagv", {vm.int_array({0})});
    tsl_object_t edge = vm.int_array({-1});
    gl("getBooleanv", {constant("EDGE_FLAG"), edge});
    // The edge flag is a single value, so one byte is written and the other three keep their 0xFF;
    // hence the mask.
    EXPECT_EQ(vm.ints(edge)[0] & 0xFF, 0);

    tsl_object_t names = vm.int_array({0});
    gl("genTextures", {i(1), names});
    // genTextures only reserves the name. Binding it creates the texture, without which the
    // residence query would be an error.
    gl("bindTexture", {constant("TEXTURE_2D"), vm.integer(vm.ints(names)[0])});
    tsl_object_t resident = vm.int_array({0});
    EXPECT_TRUE(is_integer(gl("areTexturesResident", {i(1), names, resident}), 1));
    EXPECT_EQ(gl_error(), 0);
}

TEST_F(Wrappers, DoubleParametersGetTheSingleWidened) {
    // High payload bits carry no meaning; OpenGL gets exactly the single 0.1.
    gl("translated", {vm.real(0.1f, 0xFFFFFFFF), vm.real(-2.5f, 0x12345678), f(0)});
    double matrix[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
    // Elements 12 and 13 of a column-major matrix are the x and y translation. 0.1f widened is
    // about 0.10000000149, so a comparison with the double 0.1 would fail.
    EXPECT_EQ(matrix[12], static_cast<double>(0.1f));
    EXPECT_EQ(matrix[13], -2.5);
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Wrappers, WrongClassesAreReportedByTheirConverters) {
    Output o = printed("begin", {f(1.5f)});
    EXPECT_EQ(o.out, check_arg_line("glBegin", 0, float_name, integer_name));
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], integer_name, float_name));
    EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
    // Each block below looks at error 0, so the errors of the one before have to go first.
    vm.clear_errors();

    o = printed("lightf", {constant("LIGHT0"), constant("SPOT_EXPONENT"), i(2)});
    // The two constants before it are Integers and pass, so a single line with index 2 is printed.
    EXPECT_EQ(o.out, check_arg_line("glLightf", 2, integer_name, float_name));
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], float_name, integer_name));
    vm.clear_errors();

    // An array of the wrong element type raises without a line, and is still handed
    // over when the raise returns.
    tsl_object_t ints = vm.int_array({0, 0, 0, 0});
    o = printed("getFloatv", {constant("VIEWPORT"), ints});
    EXPECT_EQ(o.out, "");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], float_name, integer_name));
    // A viewport is x, y, width, height, so element 2 is the width. 64 is 2 to the 6th, giving the
    // exponent 127 + 6 = 133 and the bits 0x42800000. Both element types take 4 bytes, so the
    // write stays within the array.
    EXPECT_EQ(vm.ints(ints)[2], vm.raise_returns() ? 0x42800000 : 0)
        << "64.0f, the viewport width, written as a single";
    vm.clear_errors();

    o = printed("getIntegerv", {constant("VIEWPORT"), vm.float_array({0, 0, 0, 0})});
    EXPECT_EQ(o.out, "");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], integer_name, float_name));
}

// Payloads OpenGL would crash on, and enums it would reject: neither reaches it.
TEST_F(Wrappers, ARejectedArrayNeverReachesOpenGL) {
    // An Integer where an array belongs; taken for an address, its payload 0x10 would be a bad
    // pointer.
    const tsl_object_t bogus = vm.integer(0x10);
    Output o = printed("lightfv", {i(0), i(0), bogus});
    EXPECT_EQ(o.out, check_arg_line("glLightfv", 2, integer_name, packed_name));
    EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
    o = printed("getIntegerv", {i(0), bogus});
    EXPECT_EQ(o.out, check_arg_line("glGetIntegerv", 1, integer_name, packed_name));
    // The leading zeros are proper Integers but not enums OpenGL takes in these two calls, so a
    // call that got through would have left an error here.
    EXPECT_EQ(gl_error(), 0);

    // The one wrapper with an array and a result answers a well-formed 0.
    o = printed("areTexturesResident", {i(-1), vm.int_array({1}), bogus});
    EXPECT_EQ(o.out, check_arg_line("glAreTexturesResident", 2, integer_name, packed_name));
    if (vm.raise_returns()) {
        // The count of -1 would itself be an OpenGL error, so the check for errors that follows
        // also proves that the call was skipped.
        EXPECT_TRUE(is_integer(last, 0));
    } else {
        EXPECT_EQ(last.form, Form::raised);
    }
    EXPECT_EQ(gl_error(), 0);

    // An empty array has no storage: skipped without a word.
    gl("color4f", {f(1), f(1), f(1), f(1)});
    o = printed("color4fv", {vm.empty_array(float_name)});
    EXPECT_EQ(o.out, "");
    tsl_object_t colour = vm.float_array({0, 0, 0, 0});
    gl("getFloatv", {constant("CURRENT_COLOR"), colour});
    // Still the white set just before, so nothing was read from the empty array.
    EXPECT_EQ(vm.floats(colour)[0], 1.0f);
    // One error each from lightfv, getIntegerv and areTexturesResident, as nothing was cleared
    // between them; the empty array adds none.
    EXPECT_EQ(vm.errors().size(), 3u);
}

TEST_F(Wrappers, AcceptedArgumentsCostOneRuntimeCallEachAndThreeForAnArray) {
    const tsl_object_t red = f(1), zero = f(0);
    const tsl_object_t rgb = vm.float_array({1, 0, 0});
    const tsl_object_t depth = constant("DEPTH_TEST");
    // The arguments are built before the counters are reset, so making them costs nothing here.
    // For lightfv the sum is 1 + 1 for the constants and 3 for the array, 5 in all; isEnabled pays
    // 1 for its argument and 1 to push its fresh result.
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        uint64_t calls;
        std::size_t pushes;
    } cases[] = {
        {"color3f", {red, zero, zero}, 3, 0},
        {"color3fv", {rgb}, 3, 0},
        {"lightfv", {constant("LIGHT0"), constant("AMBIENT"), vm.float_array({1, 1, 1, 1})}, 5, 0},
        {"isEnabled", {depth}, 2, 1},
        {"getError", {}, 1, 1},
        {"end", {}, 0, 0}};
    for (const auto& c : cases) {
        vm.reset_counters();
        const Result r = gl(c.method, c.args);
        EXPECT_EQ(vm.total_calls(), c.calls) << c.method;
        EXPECT_EQ(r.pushes, c.pushes) << c.method;
    }
}

}  // namespace
}  // namespace tarsel::test
