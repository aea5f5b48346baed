// The stand-in runtime keeps the promises the modules rely on.
#include "harness.h"

namespace tarsel::test {
namespace {

TEST(Runtime, SymbolsAreStableAndIntegerIsSix) {
    Vm vm;
    EXPECT_EQ(vm.sym("tarsel/lang/Integer"), 6);
    EXPECT_EQ(vm.sym("tarsel/lang/Nil"), 0);
    EXPECT_EQ(tsl_nil.type, 0);
    const tsl_sym_t s = tsl_threadenv_getsym(vm.env(), "GLUT/HWindow");
    EXPECT_GE(s, 0);
    EXPECT_EQ(tsl_threadenv_getsym(vm.env(), "GLUT/HWindow"), s);
    EXPECT_STREQ(tsl_threadenv_get_str4sym(vm.env(), s), "GLUT/HWindow");
}

TEST(Runtime, SymbolZeroCanGoToAnyClass) {
    Vm vm(VmOptions{{"tarsel"}, "tarsel/lang/Char"});
    EXPECT_EQ(vm.sym("tarsel/lang/Char"), 0);
    EXPECT_EQ(vm.sym("tarsel/lang/Integer"), 6);
    EXPECT_NE(tsl_nil.type, 0);
    EXPECT_EQ(tsl_nil.type, vm.sym("tarsel/lang/Nil"));
}

TEST(Runtime, ConformanceFollowsSuperclasses) {
    Vm vm;
    vm.define_class("a/Base");
    vm.define_class("a/Derived", "a/Base");
    auto conj = [&](const char* e, const char* a) {
        return tsl_threadenv_conjunct(vm.env(), vm.sym(e), vm.sym(a)) != 0;
    };
    EXPECT_TRUE(conj("a/Base", "a/Derived"));
    EXPECT_TRUE(conj("a/Base", "a/Base"));
    EXPECT_TRUE(conj("tarsel/lang/Object", "a/Derived"));
    EXPECT_FALSE(conj("a/Derived", "a/Base"));
    EXPECT_FALSE(conj("tarsel/lang/Integer", "tarsel/lang/Float"));
    EXPECT_FALSE(tsl_threadenv_conjunct(vm.env(), -1, vm.sym("a/Base")));
}

TEST(Runtime, InvokeTakesThePushedRecordsFirstPushedFirstAndPopsThem) {
    Vm vm;
    vm.define_class("app/Listener");
    std::vector<int64_t> seen;
    tsl_object_t* receiver_seen = nullptr;
    vm.define_method("app/Listener", "mouse_4", [&](const Frame& f) {
        receiver_seen = f.self;
        for (int i = 0; i < f.arity; ++i) seen.push_back(static_cast<int64_t>(tsl::payload_bits(f.args[i])));
    });
    tsl_object_t* listener = vm.bind_global("app/listener", vm.instance("app/Listener"));
    tsl_object_t* method =
        tsl_threadenv_get_method4tf(vm.env(), listener->type, tsl_threadenv_getsym(vm.env(), "mouse_4"));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(tsl_threadenv_get_method4tf(vm.env(), listener->type, vm.sym("display_0")), nullptr);

    tsl::push_value(vm.env(), 99, 0);  // an unrelated record below the frame
    for (int v : {1, 2, 3, 4}) tsl::push_value(vm.env(), 6, tsl::signed_payload(v));
    tsl_threadenv_invoke_with_frame(vm.env(), listener, method);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(receiver_seen, listener);
    EXPECT_EQ(vm.depth(vm.env()), 1u);
    EXPECT_TRUE(vm.faults().empty());

    tsl_threadenv_invoke_with_frame(vm.env(), listener, nullptr);
    EXPECT_EQ(vm.faults().size(), 1u) << "a null method object is a module's fault, not a crash";
}

TEST(Runtime, PushedSlotsStayPutAndStartMalformed) {
    Vm vm;
    tsl_object_t* first = tsl_threadenv_push(vm.env());
    EXPECT_NE(first->nfields, 0);
    for (int i = 0; i < 100000; ++i) tsl_threadenv_push(vm.env());
    EXPECT_EQ(first, tsl_threadenv_push(vm.env()) - 100001);
}

TEST(Runtime, StringBuffersAndPixelBuffersHaveTheLayoutsTheModulesRead) {
    Vm vm;
    tsl_object_t s = vm.string("title");
    EXPECT_EQ(s.type, vm.sym("tarsel/lang/StringBuffer"));
    EXPECT_STREQ(reinterpret_cast<const char*>(s.fields[0].fields), "title");
    tsl_object_t p = vm.pixel_buffer(16);
    EXPECT_EQ(tsl::address_payload<uint8_t>(p), vm.pixels(p));
}

TEST(Runtime, ErrorsAreRecordedAndReturn) {
    Vm vm;
    tarsel_runtime_error(vm.env(), vm.sym("NoSuchMethod"), "GLUT has no display_0 method", "");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoSuchMethod");
    EXPECT_EQ(vm.errors()[0].text1, "GLUT has no display_0 method");
}

TEST(Runtime, CommandLineIsTheHostsToSet) {
    Vm vm(VmOptions{{"prog", "-display", ":1"}});
    ASSERT_EQ(tarsel_system_vmargc(), 3);
    EXPECT_STREQ(tarsel_system_vmargv()[2], ":1");
    EXPECT_EQ(tarsel_system_vmargv()[3], nullptr);
}

TEST(Runtime, ExportNamesFollowTheNamingRule) {
    EXPECT_EQ(Vm::export_name("GL", "gl", "begin", 1, true), "GL_Metagl_begin_1");
    EXPECT_EQ(Vm::export_name("GL", "gl", "_drawPixels", 5, true), "GL_Metagl__drawPixels_5");
    EXPECT_EQ(Vm::export_name("GLU", "QuadricPeer", "sphere", 3, false), "GLU_QuadricPeer_sphere_3");
}

TEST(Runtime, CaptureSeparatesTheStreams) {
    Output o = Vm::capture([] {
        std::printf("to out\n");
        std::fprintf(stderr, "to err\n");
    });
    EXPECT_EQ(o.out, "to out\n");
    EXPECT_EQ(o.err, "to err\n");
}

}  // namespace
}  // namespace tarsel::test
