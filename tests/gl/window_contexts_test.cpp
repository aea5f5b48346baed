// The records of the client state follow GLX contexts too: each freeglut
// window has one of its own, made current as the window is set.
#include <GL/gl.h>

#include "scenario.h"

namespace tarsel::test {
namespace {

class WindowContexts : public GlutScenario {
protected:
    void SetUp() override {
        GlutScenario::SetUp();
        load();
        bind();
        Vm::capture([&] { vm.load("GL"); });
        a = create_window(0, 0, 64, 64);
        b = create_window(100, 0, 64, 64);
    }

    // GLUT's loop runs briefly, as in a GLUT program, before freeglut's
    // clean-up at exit: a process that left without it met an X error
    // (BadDrawable) there.
    void TearDown() override {
        run(100);
        GlutScenario::TearDown();
    }

    Result gl(const std::string& method, const std::vector<tsl_object_t>& args = {}) {
        Result r;
        Vm::capture([&] { r = vm.call("GL", "gl", method, args); });
        return r;
    }
    tsl_object_t i(int64_t n) { return vm.integer(n); }
    void set(const tsl_object_t& window) {
        Vm::capture([&] { glut("setWindow", {window}); });
    }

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

    tsl_object_t a{}, b{};
};

TEST_F(WindowContexts, EachWindowWritesIntoItsOwnSelectionArray) {
    set(a);
    const tsl_object_t in_a = vm.int_array(std::vector<int32_t>(64, -1));
    gl("selectBuffer", {i(64), in_a});
    set(b);
    gl("selectBuffer", {i(64), vm.int_array(std::vector<int32_t>(64, -1))});
    vm.collect();
    set(a);
    select_point();
    ASSERT_TRUE(vm.alive(in_a)) << "the collector freed the array window A's context writes into";
    EXPECT_EQ(vm.ints(in_a)[0], 1);
    EXPECT_EQ(vm.ints(in_a)[3], 7);
    EXPECT_TRUE(vm.errors().empty());
}

// A pair begun in A is none in B, where reading an array without storage is
// refused; a window made after one was destroyed starts a record of its own.
TEST_F(WindowContexts, APairInOneWindowIsNoneInAnother) {
    set(a);
    gl("begin", {i(GL_POINTS)});
    set(b);
    gl("enableClientState", {i(GL_EDGE_FLAG_ARRAY)});
    gl("arrayElement", {i(0)});
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
    vm.clear_errors();
    Vm::capture([&] { glut("_destroyWindow", {b}); });
    const tsl_object_t c = create_window(200, 0, 64, 64);
    set(c);
    gl("arrayElement", {i(0)});
    EXPECT_TRUE(vm.errors().empty()) << "a new window's context has no array enabled";
    set(a);
    gl("end");
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
}  // namespace tarsel::test
