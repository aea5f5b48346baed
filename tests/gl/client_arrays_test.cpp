// OpenGL reads every enabled client array through its pointer, and a tarsel
// program can give storage only to the edge flags: the methods that draw from
// the arrays refuse while an enabled one has none, instead of crashing.
#include <GL/gl.h>

#include "gl_module.h"

namespace tarsel::test {
namespace {

struct Enabled {
    GLenum array;
    const char* id;
    const char* what;
};

const Enabled unbacked[] = {
    {GL_VERTEX_ARRAY, "Vertex", "the vertex array is enabled but has no storage"},
    {GL_NORMAL_ARRAY, "Normal", "the normal array is enabled but has no storage"},
    {GL_COLOR_ARRAY, "Colour", "the colour array is enabled but has no storage"},
    {GL_INDEX_ARRAY, "Index", "the index array is enabled but has no storage"},
    {GL_TEXTURE_COORD_ARRAY, "TextureCoordinate",
     "the texture coordinate array is enabled but has no storage"},
    {GL_EDGE_FLAG_ARRAY, "EdgeFlag", "the edge flag array is enabled but has no storage"},
    {GL_FOG_COORD_ARRAY, "FogCoordinate", "the fog coordinate array is enabled but has no storage"},
    {GL_SECONDARY_COLOR_ARRAY, "SecondaryColour",
     "the secondary colour array is enabled but has no storage"},
};

class ClientArrays : public GlDrawing, public ::testing::WithParamInterface<Enabled> {
protected:
    void expect_refused(const std::string& function) {
        ASSERT_EQ(vm.errors().size(), 1u) << function;
        EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        EXPECT_EQ(vm.errors()[0].text1, function);
        EXPECT_EQ(vm.errors()[0].text2, GetParam().what);
        EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
        vm.clear_errors();
    }
};

// Enabled through either method: glEnable takes the client arrays too.
TEST_P(ClientArrays, DrawingFromAnEnabledArrayWithoutStorageIsRefused) {
    for (const char* enabler : {"enableClientState", "enable"}) {
        gl(enabler, {vm.integer(GetParam().array)});
        vm.clear_errors();
        printed("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(300)});
        expect_refused("glDrawArrays");
        gl("begin", {vm.integer(GL_TRIANGLES)});
        printed("arrayElement", {vm.integer(2)});
        gl("end");
        expect_refused("glArrayElement");
        gl("disableClientState", {vm.integer(GetParam().array)});
    }
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(EachArray, ClientArrays, ::testing::ValuesIn(unbacked),
                         [](const auto& info) { return std::string(info.param.id); });

// What was refused inside one glBegin/glEnd pair is allowed after the array
// is disabled again: the pair's record ends with it.
TEST_F(GlDrawing, ThePairRemembersTheArraysOnlyUntilItsEnd) {
    vm.call("GL", "gl", "enableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    vm.call("GL", "gl", "begin", {vm.integer(GL_POINTS)});
    vm.call("GL", "gl", "arrayElement", {vm.integer(0)});
    vm.call("GL", "gl", "end");
    ASSERT_EQ(vm.errors().size(), 1u);
    vm.clear_errors();
    vm.call("GL", "gl", "disableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    vm.call("GL", "gl", "begin", {vm.integer(GL_POINTS)});
    vm.call("GL", "gl", "arrayElement", {vm.integer(0)});
    vm.call("GL", "gl", "end");
    vm.call("GL", "gl", "arrayElement", {vm.integer(0)});
    EXPECT_TRUE(vm.errors().empty());
}

// Edge flags given storage, and no other array: OpenGL is called.
TEST_F(GlDrawing, EdgeFlagsWithStorageReachOpenGl) {
    const tsl_object_t flags = vm.int_array({0x01010101, 0x01010101});
    vm.call("GL", "gl", "edgeFlagPointer", {vm.integer(0), flags});
    vm.call("GL", "gl", "enableClientState", {vm.integer(GL_EDGE_FLAG_ARRAY)});
    const Result drawn =
        vm.call("GL", "gl", "drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    EXPECT_EQ(drawn.form, Form::nil);
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Nothing enabled: the calls go to OpenGL as before.
TEST_F(GlDrawing, NoArrayEnabledNothingIsRefused) {
    vm.call("GL", "gl", "drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    vm.call("GL", "gl", "begin", {vm.integer(GL_TRIANGLES)});
    vm.call("GL", "gl", "arrayElement", {vm.integer(0)});
    vm.call("GL", "gl", "end");
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
