// OpenGL keeps the client state, the render mode, an open pair and the
// buffers it writes into per context, and takes a glBegin only where it can
// begin: what the module keeps of them follows each context on its own, and a
// begin OpenGL may have refused switches no check off.  Where OpenGL would
// crash, each case is a test of its own, run in a process of its own.
#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_module.h"

namespace tarsel::test {
namespace {

class ContextRecords : public GlPackage {
protected:
    tsl_object_t i(int64_t n) { return vm.integer(n); }

    // A width above which Mesa ends the process instead of refusing it.
    void expect_texture_refused() {
        const tsl_object_t texels = vm.pixel_buffer(4 * 4 * 4);
        printed("_texImage2D", {constant("TEXTURE_2D"), i(0), constant("RGBA"), i(1 << 25), i(1),
                                i(0), constant("RGBA"), constant("UNSIGNED_BYTE"), texels});
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "TextureTooLarge");
        vm.clear_errors();
    }
    void expect_refused(const std::string& method, const std::vector<tsl_object_t>& args) {
        printed(method, args);
        ASSERT_EQ(vm.errors().size(), 1u) << method;
        EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        vm.clear_errors();
    }
    void expect_accepted(const std::string& method, const std::vector<tsl_object_t>& args) {
        printed(method, args);
        EXPECT_TRUE(vm.errors().empty()) << method << ": " << vm.errors().front().text2;
        vm.clear_errors();
    }

    tsl_object_t selection_array() { return vm.int_array(std::vector<int32_t>(64, -1)); }
    // A selection round over one point named 7 at the centre of the view.
    void select_point() {
        gl("renderMode", {i(GL_SELECT)});
        gl("initNames");
        gl("pushName", {i(7)});
        gl("begin", {i(GL_POINTS)});
        gl("vertex3f", {vm.real(0), vm.real(0), vm.real(0)});
        gl("end");
        gl("renderMode", {i(GL_RENDER)});
    }
    // The array survived a collection and holds the round's one hit.
    void expect_hit(const tsl_object_t& buffer) {
        ASSERT_TRUE(vm.alive(buffer)) << "the collector freed an array OpenGL writes into";
        EXPECT_EQ(vm.ints(buffer)[0], 1);
        EXPECT_EQ(vm.ints(buffer)[3], 7);
    }

    // A begin OpenGL refuses: a fragment program enabled with none bound.
    void refused_begin() {
        gl("enable", {i(GL_FRAGMENT_PROGRAM_ARB)});
        gl("begin", {i(GL_TRIANGLES)});
        ASSERT_EQ(gl_error(), GL_INVALID_OPERATION);
        gl("disable", {i(GL_FRAGMENT_PROGRAM_ARB)});
    }
};

// ---- A begin that opens no pair ----------------------------------------------

// With no current context OpenGL does nothing with the begin, and a context
// made afterwards is in no pair.
TEST_F(ContextRecords, ABeginWithNoContextLeavesTheNextContextsTextureChecked) {
    gl("begin", {i(GL_TRIANGLES)});
    GlContext context;
    expect_texture_refused();
}

TEST_F(ContextRecords, ABeginWithNoContextLeavesTheNextContextsSelectionArrayKept) {
    gl("begin", {i(GL_TRIANGLES)});
    GlContext context;
    const tsl_object_t buffer = selection_array();
    gl("selectBuffer", {i(64), buffer});
    vm.collect();
    select_point();
    expect_hit(buffer);
}

TEST_F(ContextRecords, ARefusedBeginLeavesTheTextureChecked) {
    GlContext context;
    refused_begin();
    expect_texture_refused();
}

// After a begin OpenGL refused it takes the selection array, which must then
// outlive a collection.
TEST_F(ContextRecords, ARefusedBeginLeavesTheSelectionArrayKept) {
    GlContext context;
    refused_begin();
    const tsl_object_t buffer = selection_array();
    gl("selectBuffer", {i(64), buffer});
    vm.collect();
    gl("end");
    select_point();
    expect_hit(buffer);
    EXPECT_EQ(gl_error(), GL_INVALID_OPERATION) << "the end of no pair";
}

// Inside a real pair OpenGL refuses the new array and keeps the old one:
// both outlive the pair.
TEST_F(ContextRecords, InARealPairTheOldSelectionArrayIsKept) {
    GlContext context;
    const tsl_object_t old = selection_array();
    gl("selectBuffer", {i(64), old});
    gl("begin", {i(GL_POINTS)});
    gl("selectBuffer", {i(64), selection_array()});
    gl("end");
    vm.collect();
    EXPECT_EQ(gl_error(), GL_INVALID_OPERATION);
    select_point();
    expect_hit(old);
}

// ---- Two contexts --------------------------------------------------------------

class TwoContexts : public ContextRecords {
protected:
    GlContext a;
    GlContext b;  // current from the start
};

// Each context writes into its own selection array: A's lives on after B
// gives one and the program drops A's.
TEST_F(TwoContexts, EachContextKeepsItsOwnSelectionArray) {
    a.make_current();
    const tsl_object_t in_a = selection_array();
    gl("selectBuffer", {i(64), in_a});
    b.make_current();
    const tsl_object_t in_b = selection_array();
    gl("selectBuffer", {i(64), in_b});
    vm.collect({in_b});
    a.make_current();
    select_point();
    expect_hit(in_a);
    b.make_current();
    select_point();
    expect_hit(in_b);
}

// A's edge flags stay A's after B gives its own: drawn from in A, kept alive.
TEST_F(TwoContexts, EachContextKeepsItsOwnEdgeFlags) {
    a.make_current();
    const tsl_object_t in_a = vm.int_array({0x01010101});
    gl("edgeFlagPointer", {i(0), in_a});
    gl("enableClientState", {i(GL_EDGE_FLAG_ARRAY)});
    b.make_current();
    gl("edgeFlagPointer", {i(0), vm.int_array({0x01010101})});
    vm.collect();
    a.make_current();
    expect_accepted("arrayElement", {i(0)});
    expect_accepted("drawArrays", {i(GL_TRIANGLES), i(0), i(3)});
    ASSERT_TRUE(vm.alive(in_a));
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// A pair open in A is none in B: B's checks ask B.
TEST_F(TwoContexts, APairInOneContextSwitchesNoCheckOffInAnother) {
    a.make_current();
    gl("begin", {i(GL_POINTS)});
    b.make_current();
    gl("enableClientState", {i(GL_EDGE_FLAG_ARRAY)});
    expect_refused("arrayElement", {i(0)});
    expect_texture_refused();
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
    a.make_current();
    gl("end");
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// What a context holds when the module first meets it is read from OpenGL,
// and again after calls the module never saw.
TEST_F(TwoContexts, ArraysEnabledWhereTheModuleDidNotSeeAreFound) {
    gl("enableClientState", {i(GL_EDGE_FLAG_ARRAY)});  // B is met
    a.make_current();
    glEnableClientState(GL_VERTEX_ARRAY);
    expect_refused("arrayElement", {i(0)});
    glDisableClientState(GL_VERTEX_ARRAY);
    expect_accepted("arrayElement", {i(0)});
    b.make_current();
    expect_refused("arrayElement", {i(0)});
}

// A list compiled in A takes A's commands only; B's take effect.
TEST_F(TwoContexts, AListCompiledInOneContextTakesThatContextsCommands) {
    a.make_current();
    gl("newList", {i(1), i(GL_COMPILE)});
    b.make_current();
    gl("enable", {i(GL_VERTEX_ARRAY)});
    expect_refused("arrayElement", {i(0)});
    a.make_current();
    gl("enable", {i(GL_VERTEX_ARRAY)});
    gl("endList");
    expect_accepted("arrayElement", {i(0)});
    gl("callList", {i(1)});
    expect_refused("arrayElement", {i(0)});
}

}  // namespace
}  // namespace tarsel::test
