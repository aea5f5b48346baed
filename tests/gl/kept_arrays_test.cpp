// OpenGL keeps the address of the arrays given to selectBuffer, feedbackBuffer
// and edgeFlagPointer, and writes into them or reads them later: the module
// keeps each array alive, through a collector root, for as long as OpenGL may
// use it.  Each case drops its array and runs a collection before OpenGL uses
// the address.
#include <GL/gl.h>

#include "gl_module.h"

namespace tarsel::test {
namespace {

class KeptArrays : public GlDrawing {
protected:
    // One point at the centre of the view, named 7 for selection.
    void draw_point() {
        gl("initNames");
        gl("pushName", {vm.integer(7)});
        gl("begin", {vm.integer(GL_POINTS)});
        gl("vertex3f", {vm.real(0), vm.real(0), vm.real(0)});
        gl("end");
    }
    int64_t render_mode(GLenum mode) {
        return tsl::int_payload(gl("renderMode", {vm.integer(mode)}).value);
    }
    // One hit of one name: count, depths, the name.
    void expect_hit(const tsl_object_t& buffer) {
        ASSERT_TRUE(vm.alive(buffer)) << "the collector freed the selection array";
        EXPECT_EQ(vm.ints(buffer)[0], 1);
        EXPECT_EQ(vm.ints(buffer)[3], 7);
    }
};

// A second renderMode(SELECT) with no new buffer writes into the same array:
// it lives until another selectBuffer replaces it.
TEST_F(KeptArrays, SelectionArrayLivesUntilReplaced) {
    const tsl_object_t buffer = vm.int_array(std::vector<int32_t>(64, -1));
    gl("selectBuffer", {vm.integer(64), buffer});
    for (int round = 0; round < 2; ++round) {
        vm.collect();
        render_mode(GL_SELECT);
        draw_point();
        EXPECT_EQ(render_mode(GL_RENDER), 1);
        expect_hit(buffer);
    }
    const tsl_object_t next = vm.int_array(std::vector<int32_t>(64, -1));
    gl("selectBuffer", {vm.integer(64), next});
    vm.collect();
    EXPECT_FALSE(vm.alive(buffer)) << "a replaced array is kept";
    EXPECT_TRUE(vm.alive(next));
    EXPECT_TRUE(vm.errors().empty());
}

// OpenGL refuses a new selection array while in SELECT, and goes on writing
// into the old one.
TEST_F(KeptArrays, ARefusedSelectionArrayReplacesNothing) {
    const tsl_object_t buffer = vm.int_array(std::vector<int32_t>(64, -1));
    gl("selectBuffer", {vm.integer(64), buffer});
    render_mode(GL_SELECT);
    gl("selectBuffer", {vm.integer(64), vm.int_array(std::vector<int32_t>(64, -1))});
    vm.collect();
    draw_point();
    EXPECT_EQ(render_mode(GL_RENDER), 1);
    expect_hit(buffer);
    EXPECT_EQ(gl_error(), GL_INVALID_OPERATION);
}

TEST_F(KeptArrays, FeedbackArrayLivesUntilReplaced) {
    const tsl_object_t buffer = vm.float_array(std::vector<float>(16, -1));
    gl("feedbackBuffer", {vm.integer(16), vm.integer(GL_3D), buffer});
    vm.collect();
    render_mode(GL_FEEDBACK);
    draw_point();
    EXPECT_EQ(render_mode(GL_RENDER), 4);
    ASSERT_TRUE(vm.alive(buffer)) << "the collector freed the feedback array";
    EXPECT_EQ(vm.floats(buffer)[0], static_cast<float>(GL_POINT_TOKEN));
    EXPECT_EQ(vm.floats(buffer)[1], 32.0f);  // the centre of the 64 x 64 view
}

// popClientAttrib brings back the edge flag pointer pushed with the arrays:
// that array lives while the stack holds it, and the one it replaces goes.
TEST_F(KeptArrays, EdgeFlagArraysLiveWhileOpenGlCanComeBackToThem) {
    const tsl_object_t pushed = vm.int_array({0x01010101});
    const tsl_object_t current = vm.int_array({0x01010101});
    gl("edgeFlagPointer", {vm.integer(0), pushed});
    gl("pushClientAttrib", {vm.integer(GL_CLIENT_VERTEX_ARRAY_BIT)});
    gl("edgeFlagPointer", {vm.integer(0), current});
    vm.collect();
    EXPECT_TRUE(vm.alive(pushed));
    EXPECT_TRUE(vm.alive(current));
    gl("popClientAttrib");
    vm.collect();
    EXPECT_FALSE(vm.alive(current));
    ASSERT_TRUE(vm.alive(pushed));
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_EDGE_FLAG_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, vm.ints(pushed));
    gl("enableClientState", {vm.integer(GL_EDGE_FLAG_ARRAY)});
    gl("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// Each record becomes a root once, the first time it holds an array; the
// other methods make no runtime call more than before.
TEST_F(KeptArrays, EachRecordIsRegisteredOnce) {
    const tsl_object_t buffer = vm.int_array(std::vector<int32_t>(64, -1));
    for (int i = 0; i < 3; ++i) gl("selectBuffer", {vm.integer(64), buffer});
    EXPECT_EQ(vm.calls(Op::gc_lock), 1u);
    EXPECT_EQ(vm.gc_roots().size(), 1u);
    vm.reset_counters();
    gl("renderMode", {vm.integer(GL_SELECT)});
    gl("pushClientAttrib", {vm.integer(GL_CLIENT_VERTEX_ARRAY_BIT)});
    gl("popClientAttrib");
    EXPECT_EQ(vm.calls(Op::gc_lock), 0u);
}

}  // namespace
}  // namespace tarsel::test
