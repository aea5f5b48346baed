// OpenGL reads every enabled client array through its pointer, and a tarsel
// program can give storage only to the edge flags: the methods that draw from
// the arrays refuse while an enabled one has none, instead of crashing.  Each
// test is a process of its own, as which arrays were ever enabled counts.
#include <GL/gl.h>

#include "gl_module.h"

namespace tarsel::test {
namespace {

struct Enabled {
    GLenum array;
    const char* id;
    const char* what;
};

// How the test list shows a parameter: by its name, not its bytes, which
// hold pointers and so differ from build to build.
void PrintTo(const Enabled& e, std::ostream* os) { *os << e.id; }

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

class ClientArrays : public GlDrawing {
protected:
    void expect_refused(const std::string& function, const std::string& what) {
        ASSERT_EQ(vm.errors().size(), 1u) << function;
        EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        EXPECT_EQ(vm.errors()[0].text1, function);
        EXPECT_EQ(vm.errors()[0].text2, what);
        EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
        vm.clear_errors();
    }
};

class EachArray : public ClientArrays, public ::testing::WithParamInterface<Enabled> {};

// Enabled through either method: glEnable takes the client arrays too.
TEST_P(EachArray, DrawingFromAnEnabledArrayWithoutStorageIsRefused) {
    for (const char* enabler : {"enableClientState", "enable"}) {
        gl(enabler, {vm.integer(GetParam().array)});
        vm.clear_errors();
        printed("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(300)});
        expect_refused("glDrawArrays", GetParam().what);
        printed("arrayElement", {vm.integer(2)});
        expect_refused("glArrayElement", GetParam().what);
        gl("disableClientState", {vm.integer(GetParam().array)});
    }
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(ClientArrays, EachArray, ::testing::ValuesIn(unbacked),
                         [](const auto& info) { return std::string(info.param.id); });

// Between glBegin and glEnd OpenGL answers no query, however the pair was
// begun (here by a display list): once a client array has been enabled, the
// call is refused there, even with the array disabled again.
TEST_F(ClientArrays, BetweenBeginAndEndOnceAnArrayWasEnabledTheCallIsRefused) {
    gl("enableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    gl("disableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    const int64_t list =
        static_cast<int64_t>(tsl::payload_bits(gl("genLists", {vm.integer(1)}).value));
    gl("newList", {vm.integer(list), vm.integer(GL_COMPILE)});
    gl("begin", {vm.integer(GL_POINTS)});
    gl("endList");
    for (const char* begin : {"begin", "callList"}) {
        if (std::string(begin) == "begin") {
            gl("begin", {vm.integer(GL_POINTS)});
        } else {
            gl("callList", {vm.integer(list)});
        }
        vm.clear_errors();
        printed("arrayElement", {vm.integer(0)});
        expect_refused("glArrayElement", "OpenGL answers no query about the client arrays here");
        gl("end");
    }
}

// Edge flags given storage, and no other array: OpenGL is called.
TEST_F(ClientArrays, EdgeFlagsWithStorageReachOpenGl) {
    const tsl_object_t flags = vm.int_array({0x01010101, 0x01010101});
    gl("edgeFlagPointer", {vm.integer(0), flags});
    gl("enableClientState", {vm.integer(GL_EDGE_FLAG_ARRAY)});
    const Result drawn = gl("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    EXPECT_EQ(drawn.form, Form::nil);
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// No array ever enabled: the calls go to OpenGL as before, inside a pair too,
// and nothing is asked.
TEST_F(ClientArrays, NoArrayEverEnabledNothingIsRefused) {
    gl("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    gl("begin", {vm.integer(GL_TRIANGLES)});
    gl("arrayElement", {vm.integer(0)});
    gl("end");
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

}  // namespace
}  // namespace tarsel::test
