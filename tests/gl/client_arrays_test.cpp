// OpenGL reads the enabled client arrays through their pointers, and a tarsel
// program can give storage only to the edge flags: the methods that draw from
// the arrays refuse, instead of crashing, while an enabled one has none that
// they would read.  glArrayElement reads through a null pointer; glDrawArrays
// skips an array with none, and reads one pointing at storage freed.  The
// check keeps a record of each context, asks OpenGL where the record may be
// stale, and between glBegin and glEnd, where OpenGL answers no query, follows
// the record alone; it leaves no GL error.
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

const std::string vertex_refused = "the vertex array is enabled but has no storage";

template <class Base>
class ClientArraysOn : public Base {
protected:
    using Base::gl;
    using Base::vm;

    void expect_refused(const std::string& function, const std::string& what) {
        ASSERT_EQ(vm.errors().size(), 1u) << function;
        EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        EXPECT_EQ(vm.errors()[0].text1, function);
        EXPECT_EQ(vm.errors()[0].text2, what);
        EXPECT_EQ(this->last.form, form_after_raise(vm, Form::nil));
        vm.clear_errors();
    }
    void expect_accepted(const std::string& method, const std::vector<tsl_object_t>& args) {
        this->printed(method, args);
        EXPECT_TRUE(vm.errors().empty()) << method << ": " << vm.errors().front().text2;
        EXPECT_EQ(this->last.form, Form::nil);
        vm.clear_errors();
    }
    void enable(GLenum array) { gl("enableClientState", {vm.integer(array)}); }
    // Reads one element of every enabled array, outside a pair.
    void read_arrays() { this->printed("arrayElement", {vm.integer(0)}); }
};

using ClientArrays = ClientArraysOn<GlDrawing>;

class EachArray : public ClientArrays, public ::testing::WithParamInterface<Enabled> {};

// Enabled through either method: glEnable takes the client arrays too.  The
// refusals leave no GL error, inside a pair as outside; glDrawArrays, which
// skips the array OpenGL has no pointer for, is OpenGL's.
TEST_P(EachArray, ReadingAnEnabledArrayWithoutStorageIsRefused) {
    for (const char* enabler : {"enableClientState", "enable"}) {
        gl(enabler, {vm.integer(GetParam().array)});
        vm.clear_errors();
        expect_accepted("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(300)});
        printed("arrayElement", {vm.integer(2)});
        expect_refused("glArrayElement", GetParam().what);
        gl("begin", {vm.integer(GL_POINTS)});
        printed("arrayElement", {vm.integer(2)});
        expect_refused("glArrayElement", GetParam().what);
        gl("end");
        gl("disableClientState", {vm.integer(GetParam().array)});
    }
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(ClientArrays, EachArray, ::testing::ValuesIn(unbacked),
                         [](const auto& info) { return std::string(info.param.id); });

// A display list being compiled copies every enabled array into the list,
// through a null pointer too, so glDrawArrays is refused there; the same draw
// with the array disabled is compiled, and the list runs.
TEST_P(EachArray, DrawingIntoADisplayListReadsEvenANullPointer) {
    const std::vector<tsl_object_t> draw = {vm.integer(GL_POINTS), vm.integer(0),
                                            vm.integer(300)};
    for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
        enable(GetParam().array);
        gl("newList", {vm.integer(1), vm.integer(mode)});
        printed("drawArrays", draw);
        expect_refused("glDrawArrays", GetParam().what);
        gl("disableClientState", {vm.integer(GetParam().array)});
        expect_accepted("drawArrays", draw);
        gl("endList");
        gl("callList", {vm.integer(1)});
        EXPECT_EQ(gl_error(), GL_NO_ERROR) << mode;
    }
}

// glArrayElement's own use: in a pair, begun directly or by a display list,
// with the edge flags given storage and enabled, and then with every array
// disabled again.  Nothing is refused and OpenGL is left without an error.
TEST_F(ClientArrays, ArrayElementBetweenBeginAndEndIsAccepted) {
    const tsl_object_t flags = vm.int_array({0x01010101});
    gl("edgeFlagPointer", {vm.integer(0), flags});
    enable(GL_VERTEX_ARRAY);
    gl("disableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    const int64_t list =
        static_cast<int64_t>(tsl::payload_bits(gl("genLists", {vm.integer(1)}).value));
    gl("newList", {vm.integer(list), vm.integer(GL_COMPILE)});
    gl("begin", {vm.integer(GL_TRIANGLES)});
    gl("endList");
    for (bool edge_flags : {true, false}) {
        gl(edge_flags ? "enableClientState" : "disableClientState",
           {vm.integer(GL_EDGE_FLAG_ARRAY)});
        for (const char* begin : {"begin", "callList"}) {
            if (std::string(begin) == "begin") {
                gl("begin", {vm.integer(GL_TRIANGLES)});
            } else {
                gl("callList", {vm.integer(list)});
            }
            for (int i = 0; i < 3; ++i) expect_accepted("arrayElement", {vm.integer(0)});
            gl("end");
            EXPECT_EQ(gl_error(), GL_NO_ERROR) << begin << (edge_flags ? ", edge flags" : "");
        }
    }
}

// Edge flags given storage, and no other array: OpenGL draws.
TEST_F(ClientArrays, EdgeFlagsWithStorageReachOpenGl) {
    const tsl_object_t flags = vm.int_array({0x01010101, 0x01010101});
    gl("edgeFlagPointer", {vm.integer(0), flags});
    enable(GL_EDGE_FLAG_ARRAY);
    expect_accepted("drawArrays", {vm.integer(GL_TRIANGLES), vm.integer(0), vm.integer(3)});
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// The state the check trusts follows what OpenGL does with each command: a
// case's calls, then whether drawing is refused, and the same asked of
// OpenGL itself.
// Each call: a method and its Integer arguments.
using Calls = std::vector<std::pair<const char*, std::vector<int64_t>>>;

struct Sequence {
    const char* id;
    Calls calls;
    bool refused;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.id; }

constexpr int64_t list = 1;  // newList takes any name

// Sixteen pushes fill the client attribute stack; the one after them, with
// the arrays' bit, changes nothing, so its pop cannot undo the enable.
Calls pushes_past_the_depth() {
    Calls calls(16, {"pushClientAttrib", {0}});
    calls.push_back({"pushClientAttrib", {GL_CLIENT_VERTEX_ARRAY_BIT}});
    calls.push_back({"enableClientState", {GL_VERTEX_ARRAY}});
    calls.push_back({"popClientAttrib", {}});
    return calls;
}

const Sequence sequences[] = {
    // OpenGL ignores client-state commands between glBegin and glEnd.
    {"DisabledInAPair",
     {{"enableClientState", {GL_VERTEX_ARRAY}},
      {"begin", {GL_POINTS}},
      {"disableClientState", {GL_VERTEX_ARRAY}},
      {"end", {}}},
     true},
    {"DisabledInAPairAListBegan",
     {{"newList", {list, GL_COMPILE}},
      {"begin", {GL_POINTS}},
      {"endList", {}},
      {"enableClientState", {GL_VERTEX_ARRAY}},
      {"callList", {list}},
      {"disableClientState", {GL_VERTEX_ARRAY}},
      {"end", {}}},
     true},
    {"EdgeFlagPointerInAPair",
     {{"enableClientState", {GL_EDGE_FLAG_ARRAY}},
      {"begin", {GL_POINTS}},
      {"edgeFlagPointer", {0}},
      {"end", {}}},
     true},
    // A list compiled with GL_COMPILE_AND_EXECUTE: the pair it opens is open
    // when the list ends, but while it was compiled the command took effect.
    {"DisabledWhileAListOpenedAPair",
     {{"enableClientState", {GL_VERTEX_ARRAY}},
      {"newList", {list, GL_COMPILE_AND_EXECUTE}},
      {"begin", {GL_POINTS}},
      {"disableClientState", {GL_VERTEX_ARRAY}},
      {"endList", {}},
      {"end", {}}},
     false},
    // glEnable and glDisable of an array are compiled, and run with the list.
    {"EnabledByAList",
     {{"newList", {list, GL_COMPILE}},
      {"enable", {GL_VERTEX_ARRAY}},
      {"endList", {}},
      {"callList", {list}}},
     true},
    {"CompiledOnly",
     {{"newList", {list, GL_COMPILE}}, {"enable", {GL_VERTEX_ARRAY}}, {"endList", {}}},
     false},
    {"DisabledByANestedList",
     {{"newList", {list, GL_COMPILE}},
      {"disable", {GL_VERTEX_ARRAY}},
      {"endList", {}},
      {"newList", {list + 1, GL_COMPILE}},
      {"callList", {list}},
      {"endList", {}},
      {"enable", {GL_VERTEX_ARRAY}},
      {"callList", {list + 1}}},
     false},
    {"DisabledByADeletedList",
     {{"newList", {list, GL_COMPILE}},
      {"disable", {GL_VERTEX_ARRAY}},
      {"endList", {}},
      {"deleteLists", {list, 1}},
      {"enable", {GL_VERTEX_ARRAY}},
      {"callList", {list}}},
     true},
    // The client attribute stack brings the arrays back with
    // GL_CLIENT_VERTEX_ARRAY_BIT only; past its depth a push changes nothing,
    // and a pop of an empty stack too.
    {"PoppedArrays",
     {{"pushClientAttrib", {GL_CLIENT_VERTEX_ARRAY_BIT}},
      {"enableClientState", {GL_VERTEX_ARRAY}},
      {"popClientAttrib", {}}},
     false},
    {"PoppedPixelStore",
     {{"pushClientAttrib", {GL_CLIENT_PIXEL_STORE_BIT}},
      {"enableClientState", {GL_VERTEX_ARRAY}},
      {"popClientAttrib", {}}},
     true},
    {"PoppedEdgeFlagPointer",
     {{"pushClientAttrib", {GL_CLIENT_ALL_ATTRIB_BITS}},
      {"edgeFlagPointer", {0}},
      {"popClientAttrib", {}},
      {"enableClientState", {GL_EDGE_FLAG_ARRAY}}},
     true},
    {"PoppedAnEmptyStack",
     {{"enableClientState", {GL_EDGE_FLAG_ARRAY}},
      {"popClientAttrib", {}},
      {"edgeFlagPointer", {0}}},
     false},
    {"PushedPastTheDepth", pushes_past_the_depth(), true},
};

class EachSequence : public ClientArrays, public ::testing::WithParamInterface<Sequence> {};

// Whether OpenGL has an array enabled that it would read through a null pointer.
bool opengl_reads_null() {
    for (const Enabled& e : unbacked) {
        if (!glIsEnabled(e.array)) continue;
        if (e.array != GL_EDGE_FLAG_ARRAY) return true;  // no case gives these storage
        GLvoid* pointer = nullptr;
        glGetPointerv(GL_EDGE_FLAG_ARRAY_POINTER, &pointer);
        if (!pointer) return true;
    }
    return false;
}

TEST_P(EachSequence, TheCheckFollowsOpenGl) {
    const tsl_object_t flags = vm.int_array({0x01010101});
    for (const auto& [method, numbers] : GetParam().calls) {
        std::vector<tsl_object_t> args;
        for (int64_t n : numbers) args.push_back(vm.integer(n));
        if (std::string(method) == "edgeFlagPointer") args.push_back(flags);
        gl(method, args);
    }
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(opengl_reads_null(), GetParam().refused) << "the case itself is wrong";
    read_arrays();
    if (GetParam().refused) {
        EXPECT_FALSE(vm.errors().empty());
    } else {
        EXPECT_TRUE(vm.errors().empty()) << vm.errors().front().text2;
    }
}

INSTANTIATE_TEST_SUITE_P(ClientArrays, EachSequence, ::testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.id); });

// freeglut's sphere leaves the vertex and normal arrays pointing at storage
// it freed: drawing from them afterwards is refused, however many vertices
// are asked for.  It gives the texture coordinates no pointer, which
// glDrawArrays then skips and glArrayElement reads at address 0.
TEST_F(ClientArrays, ArraysAFreeglutShapeLeftBehindHaveNoStorage) {
    Vm::capture([&] { vm.load("GLUT"); });
    vm.call("GLUT", "glut", "solidSphere", {vm.real(1), vm.integer(64), vm.integer(64)});
    vm.clear_errors();
    const std::vector<tsl_object_t> many = {vm.integer(GL_POINTS), vm.integer(0),
                                            vm.integer(4000000)};
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY}) {
        enable(array);
        printed("drawArrays", many);
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        vm.clear_errors();
        gl("disableClientState", {vm.integer(array)});
    }
    enable(GL_TEXTURE_COORD_ARRAY);
    expect_accepted("drawArrays", many);
    read_arrays();
    expect_refused("glArrayElement", "the texture coordinate array is enabled but has no storage");
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// A shape disables again the arrays it draws from, one the program enabled
// included: the draw after it is OpenGL's, which then reads no array.
TEST_F(ClientArrays, AnArrayAFreeglutShapeDisabledIsNoLongerRefused) {
    Vm::capture([&] { vm.load("GLUT"); });
    enable(GL_NORMAL_ARRAY);
    read_arrays();
    expect_refused("glArrayElement", "the normal array is enabled but has no storage");
    vm.call("GLUT", "glut", "solidCube", {vm.real(1)});
    expect_accepted("drawArrays", {vm.integer(GL_POINTS), vm.integer(0), vm.integer(3)});
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// OpenGL keeps the client state per context, and a GLUT program has one per
// window: what the calls made in one context did is no answer in another.
class ClientArraysInTwoContexts : public ClientArrays {
protected:
    GlContext other{64, 64};  // current from the start
};

const std::string edge_flags_refused = "the edge flag array is enabled but has no storage";

// The edge flags given storage in one context, then enabled in another, where
// the pointer is null.
TEST_F(ClientArraysInTwoContexts, EdgeFlagsGivenStorageInAnotherContextAreRefused) {
    const tsl_object_t flags = vm.int_array({0x01010101});
    gl("edgeFlagPointer", {vm.integer(0), flags});
    enable(GL_EDGE_FLAG_ARRAY);
    expect_accepted("arrayElement", {vm.integer(0)});
    context.make_current();
    enable(GL_EDGE_FLAG_ARRAY);
    printed("arrayElement", {vm.integer(0)});
    expect_refused("glArrayElement", edge_flags_refused);
    gl("begin", {vm.integer(GL_POINTS)});
    printed("arrayElement", {vm.integer(0)});
    expect_refused("glArrayElement", edge_flags_refused);
    gl("end");
    other.make_current();
    expect_accepted("drawArrays", {vm.integer(GL_POINTS), vm.integer(0), vm.integer(3)});
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// An array enabled in one context and disabled in another is still enabled in
// the first.
TEST_F(ClientArraysInTwoContexts, AnArrayDisabledInAnotherContextIsRefused) {
    context.make_current();
    enable(GL_VERTEX_ARRAY);
    other.make_current();
    gl("disableClientState", {vm.integer(GL_VERTEX_ARRAY)});
    read_arrays();
    EXPECT_TRUE(vm.errors().empty());
    context.make_current();
    read_arrays();
    expect_refused("glArrayElement", vertex_refused);
    gl("begin", {vm.integer(GL_POINTS)});
    printed("arrayElement", {vm.integer(0)});
    expect_refused("glArrayElement", vertex_refused);
    gl("end");
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

// With no current context OpenGL does nothing and answers that no array is
// enabled: nothing is refused, whatever was enabled.
using ClientArraysWithoutContext = ClientArraysOn<GlPackage>;

TEST_F(ClientArraysWithoutContext, NothingIsRefused) {
    enable(GL_VERTEX_ARRAY);
    read_arrays();
    gl("begin", {vm.integer(GL_POINTS)});
    printed("arrayElement", {vm.integer(0)});
    gl("end");
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
