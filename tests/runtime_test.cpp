// The stand-in runtime keeps the promises the modules rely on.
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "harness.h"

// What glutInit and a window's context allocate inside Mesa's GLX stays until
// exit.  The slow unwinder shows GLX's own frames, which the fast one loses, so
// the suppression can name the library and every other leak is still reported.
TSL_EXPORT const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
TSL_EXPORT const char* __lsan_default_suppressions() { return "leak:libGLX_mesa.so\n"; }

namespace tarsel::test {
namespace {

// Records carry their class as a symbol number, so looking up "GLUT/HWindow" a second time must
// give the number of the first lookup, and the number must turn back into the same text.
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
    // The first member of VmOptions is the command line, the second the class that gets symbol 0.
    // With Char there, Nil has to sit elsewhere, and tsl_nil.type must follow it. Integer keeps 6
    // under either numbering.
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
    // The expected class comes first and the actual one second: conj("a/Base", "a/Derived") asks
    // whether a Derived may stand where a Base is wanted. Swapping them turns the answer round, as
    // the checks below show.
    auto conj = [&](const char* e, const char* a) {
        return tsl_threadenv_conjunct(vm.env(), vm.sym(e), vm.sym(a)) != 0;
    };
    EXPECT_TRUE(conj("a/Base", "a/Derived"));
    EXPECT_TRUE(conj("a/Base", "a/Base"));
    EXPECT_TRUE(conj("tarsel/lang/Object", "a/Derived"));
    EXPECT_FALSE(conj("a/Derived", "a/Base"));
    EXPECT_FALSE(conj("tarsel/lang/Integer", "tarsel/lang/Float"));
    // A negative symbol names no class. The question must be answered with zero even then.
    EXPECT_FALSE(tsl_threadenv_conjunct(vm.env(), -1, vm.sym("a/Base")));
}

TEST(Runtime, InvokeTakesThePushedRecordsFirstPushedFirstAndPopsThem) {
    Vm vm;
    vm.define_class("app/Listener");
    std::vector<int64_t> seen;
    tsl_object_t* receiver_seen = nullptr;
    // The key joins the method's name to its argument count. The invoking call passes no count, so
    // the four records of the frame have to come from what the method itself declares.
    vm.define_method("app/Listener", "mouse_4", [&](const Frame& f) {
        receiver_seen = f.self;
        for (int i = 0; i < f.arity; ++i)
            seen.push_back(static_cast<int64_t>(tsl::payload_bits(f.args[i])));
    });
    tsl_object_t* listener = vm.bind_global("app/listener", vm.instance("app/Listener"));
    tsl_object_t* method = tsl_threadenv_get_method4tf(vm.env(), listener->type,
                                                       tsl_threadenv_getsym(vm.env(), "mouse_4"));
    ASSERT_NE(method, nullptr);
    // A method that was not defined is looked up as null, with no fault recorded. The fault count
    // checked below depends on that.
    EXPECT_EQ(tsl_threadenv_get_method4tf(vm.env(), listener->type, vm.sym("display_0")), nullptr);

    tsl::push_value(vm.env(), 99, 0);  // an unrelated record below the frame
    for (int v : {1, 2, 3, 4}) tsl::push_value(vm.env(), 6, tsl::signed_payload(v));
    tsl_threadenv_invoke_with_frame(vm.env(), listener, method);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(receiver_seen, listener);
    // Five records were pushed and the frame takes four, so only the one of type 99 is left.
    EXPECT_EQ(vm.depth(vm.env()), 1u);
    EXPECT_TRUE(vm.faults().empty());

    tsl_threadenv_invoke_with_frame(vm.env(), listener, nullptr);
    EXPECT_EQ(vm.faults().size(), 1u) << "a null method object is a module's fault, not a crash";
}

TEST(Runtime, PushedSlotsStayPutAndStartMalformed) {
    Vm vm;
    tsl_object_t* first = tsl_threadenv_push(vm.env());
    // A finished Integer record has nfields 0, so a slot that was pushed but not filled in cannot
    // pass for one.
    EXPECT_NE(first->nfields, 0);
    // Native methods keep the pointer a push gave them while more records are pushed, so the stack
    // must not move as it grows. With first at index 0 and 100000 pushes after it, the next push
    // lands at index 100001, and stepping back 100001 slots must reach first again.
    for (int i = 0; i < 100000; ++i) tsl_threadenv_push(vm.env());
    EXPECT_EQ(first, tsl_threadenv_push(vm.env()) - 100001);
}

TEST(Runtime, StringBuffersAndPixelBuffersHaveTheLayoutsTheModulesRead) {
    Vm vm;
    tsl_object_t s = vm.string("title");
    EXPECT_EQ(s.type, vm.sym("tarsel/lang/StringBuffer"));
    // The characters, with their terminating zero, are reached through the fields pointer of the
    // buffer's first field, not through the record itself.
    EXPECT_STREQ(reinterpret_cast<const char*>(s.fields[0].fields), "title");
    tsl_object_t p = vm.pixel_buffer(16);
    EXPECT_EQ(tsl::address_payload<uint8_t>(p), vm.pixels(p));
}

// A collection frees what nothing reachable refers to: a root, whatever it
// holds at the time, a slot of a value stack, a global or a held record.
TEST(Runtime, ACollectionFreesTheArraysNothingReachesAndTheRuntimeThenFaults) {
    Vm vm;
    // The collector is given this variable's address, not its value. Being static, the variable
    // outlives the Vm, which is destroyed as the test body ends.
    static tsl_object_t root;
    root = vm.nil();
    tsl_gc_lock(&root);
    const tsl_object_t rooted = vm.int_array({1});
    // The assignment comes after the lock, so the array survives only if the collection reads the
    // root afresh through its address.
    root = rooted;
    const tsl_object_t pushed = vm.int_array({2});
    *tsl_threadenv_push(vm.env()) = pushed;
    const tsl_object_t held = vm.int_array({3});
    const tsl_object_t dropped = vm.float_array({4});
    // Local C++ variables do not count as references. Three arrays are reached through the root,
    // the stack and the held list, and dropped is reached by nothing, so one array is freed.
    EXPECT_EQ(vm.collect({held}), 1u);
    for (const tsl_object_t& a : {rooted, pushed, held}) EXPECT_TRUE(vm.alive(a));
    EXPECT_FALSE(vm.alive(dropped));
    // The local record still carries the address of the freed array. Reading an element through it
    // must give null and record one fault instead of touching the old storage.
    EXPECT_EQ(tsl_packed_array_at(tsl::address_payload<tsl_packed_array_t>(dropped), 0), nullptr);
    EXPECT_EQ(vm.faults().size(), 1u);
    root = vm.nil();
    vm.truncate(vm.env(), 0);
    // Clearing the root and the stack lets go of two arrays, and the third was held only for the
    // first collection. Together they make 3; dropped was counted before and is not counted again.
    EXPECT_EQ(vm.collect(), 3u);
}

TEST(Runtime, ErrorsAreRecordedAndReturn) {
    VmOptions returning;
    // With this option the raise comes back to its caller, so the checks after it run although no
    // boundary encloses them.
    returning.raise = Raise::returns;
    Vm vm(returning);
    tarsel_runtime_error(vm.env(), vm.sym("NoSuchMethod"), "GLUT has no display_0 method", "");
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NoSuchMethod");
    EXPECT_EQ(vm.errors()[0].text1, "GLUT has no display_0 method");
}

TEST(Runtime, CommandLineIsTheHostsToSet) {
    Vm vm(VmOptions{{"prog", "-display", ":1"}});
    ASSERT_EQ(tarsel_system_vmargc(), 3);
    EXPECT_STREQ(tarsel_system_vmargv()[2], ":1");
    // As with the argv of main, a null pointer follows the last argument.
    EXPECT_EQ(tarsel_system_vmargv()[3], nullptr);
    // The new list is shorter than the old one, so both the count and the closing null have to
    // move: from 3 to 2.
    vm.set_command_line({"next", "-geometry"});
    ASSERT_EQ(tarsel_system_vmargc(), 2);
    EXPECT_STREQ(tarsel_system_vmargv()[1], "-geometry");
    EXPECT_EQ(tarsel_system_vmargv()[2], nullptr);
}

TEST(Runtime, ExportNamesFollowTheNamingRule) {
    // The last argument puts "Meta" before the class name; without it the class name stands alone.
    // A method's own leading underscore is kept beside the separator, which is why _drawPixels
    // gives two in a row.
    EXPECT_EQ(Vm::export_name("GL", "gl", "begin", 1, true), "GL_Metagl_begin_1");
    EXPECT_EQ(Vm::export_name("GL", "gl", "_drawPixels", 5, true), "GL_Metagl__drawPixels_5");
    EXPECT_EQ(Vm::export_name("GLU", "QuadricPeer", "sphere", 3, false),
              "GLU_QuadricPeer_sphere_3");
}

TEST(Runtime, CaptureSeparatesTheStreams) {
    Output o = Vm::capture([] {
        std::printf("to out\n");
        std::fprintf(stderr, "to err\n");
    });
    EXPECT_EQ(o.out, "to out\n");
    EXPECT_EQ(o.err, "to err\n");
}

// Xlib's error handler and freeglut's fatal errors exit: what the nested
// captures held by then still reaches the process's own standard error.
TEST(Runtime, CaptureShowsWhatItHeldWhenTheProcessExitsInside) {
    // EXPECT_EXIT runs the statement in a child process and matches the pattern against the
    // child's standard error. "outer" was printed to standard output, so finding it there, ahead
    // of the inner text, shows that both captures handed over what they held, the outer one first.
    EXPECT_EXIT(Vm::capture([] {
                    std::printf("outer\n");
                    Vm::capture([] {
                        std::fprintf(stderr, "X Error of failed request\n");
                        std::exit(1);
                    });
                }),
                ::testing::ExitedWithCode(1), "outer\nX Error of failed request\n");
}

// ---- Raises that unwind ---------------------------------------------------------

VmOptions raising(Raise mode) {
    VmOptions options;
    options.raise = mode;
    return options;
}

// A method that leaves records on the stack, raises, then notes that it went on.
bool went_on = false;
// This is a plain function, not a lambda with captures, so it reports through the file-level flag
// went_on. The three records it leaves are not its result: whoever invoked it must drop them,
// whether it returns or is cut short at the raise.
tsl_object_t* pushes_then_raises(tsl_threadenv_t* env, tsl_object_t*, tsl_object_t*,
                                 tsl_object_t*) {
    for (int k = 0; k < 3; ++k) tsl::push_value(env, tsl::integer_type, tsl::signed_payload(k));
    tarsel_runtime_error(env, tsl_threadenv_getsym(env, "TypeMismatch"), "expected", "actual");
    went_on = true;
    return tsl::nil();
}

// Scoped TARSEL_RAISE, put back as it was.
class RaiseVariable {
public:
    explicit RaiseVariable(const char* value) {
        // getenv points into the environment, which the setenv below may change, so the old value
        // is copied first.
        if (const char* old = std::getenv("TARSEL_RAISE")) saved_ = old;
        setenv("TARSEL_RAISE", value, 1);
    }
    ~RaiseVariable() {
        if (saved_.empty()) {
            unsetenv("TARSEL_RAISE");
        } else {
            // setenv copies its string, so the variable stays good after saved_ is destroyed.
            setenv("TARSEL_RAISE", saved_.c_str(), 1);
        }
    }

private:
    std::string saved_;
};

TEST(Raise, TheEnvironmentChoosesUnlessTheOptionsDo) {
    {
        // Each setting has a block of its own, so the variable is restored before the next one is
        // made. Each Vm here is a temporary that is gone by the end of its statement, so no two
        // are alive together.
        RaiseVariable unwind("unwind");
        EXPECT_FALSE(Vm().raise_returns());
        EXPECT_TRUE(Vm(raising(Raise::returns)).raise_returns());
    }
    {
        RaiseVariable back("return");
        EXPECT_TRUE(Vm().raise_returns());
        EXPECT_FALSE(Vm(raising(Raise::unwinds)).raise_returns());
    }
    // The variable takes "unwind" or "return". The enumerator's spelling "unwinds" is refused with
    // an exception, not treated as a default.
    RaiseVariable typo("unwinds");
    EXPECT_THROW(Vm(), std::invalid_argument);
    // An explicit option decides before the variable matters, so the same bad value does no harm
    // here.
    EXPECT_TRUE(Vm(raising(Raise::returns)).raise_returns()) << "the refused Vm left no live one";
}

TEST(Raise, AnInvokedMethodEndsAtItsRaiseWithTheStackAsBefore) {
    for (Raise mode : {Raise::returns, Raise::unwinds}) {
        Vm vm(raising(mode));
        vm.define_class("app/Listener");
        vm.define_native_method("app/Listener", "entry_1", pushes_then_raises);
        tsl_object_t* listener = vm.bind_global("app/listener", vm.instance("app/Listener"));
        tsl_object_t* method =
            tsl_threadenv_get_method4tf(vm.env(), listener->type, vm.sym("entry_1"));
        // The flag outlives each round. The first round, where the raise returns, sets it, and the
        // second would fail if it were not cleared.
        went_on = false;
        tsl::push_value(vm.env(), 99, 0);  // below the frame
        tsl::push_value(vm.env(), tsl::integer_type, 1);
        tsl_threadenv_invoke_with_frame(vm.env(), listener, method);
        EXPECT_EQ(went_on, mode == Raise::returns);
        // The stack held the record of type 99, one argument and the three records the method
        // left. Both ways of ending must bring these five back to one.
        EXPECT_EQ(vm.depth(vm.env()), 1u);
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], "expected", "actual"));
        EXPECT_TRUE(vm.faults().empty());
    }
}

TEST(Raise, UnwindsOnlyToTheInnermostBoundary) {
    // Three boundaries are nested here: bounded around the host code, the invocation of display_0,
    // and vm.call inside that method. Each level raises once, and the entries in reached show
    // which code ran on after the raise one level further in.
    Vm vm(raising(Raise::unwinds));
    vm.load("GL");
    vm.define_class("app/Window");
    const tsl_sym_t no_such_method = vm.sym("NoSuchMethod");
    Result inner{};
    std::vector<std::string> reached;
    // Host code run by an invocation, as a tarsel callback method is run.
    vm.define_method("app/Window", "display_0", [&](const Frame& f) {
        tsl::push_value(f.env, tsl::integer_type, 7);
        // begin wants an Integer, so the Float fails its check. That raise ends only this call,
        // and the line after it must still run.
        inner = vm.call("GL", "gl", "begin", {vm.real(1.5f)});
        reached.push_back("display went on after its call");
        tarsel_runtime_error(f.env, no_such_method, "display raised", "");
        reached.push_back("display went on after raising");
    });
    tsl_object_t* window = vm.bind_global("app/window", vm.instance("app/Window"));
    tsl_object_t* display =
        tsl_threadenv_get_method4tf(vm.env(), window->type, vm.sym("display_0"));

    tsl::push_value(vm.env(), 99, 0);
    // It starts as true so that the false checked below can only have come from bounded.
    bool finished = true;
    const Output o = Vm::capture([&] {
        finished = vm.bounded([&] {
            // As a native method runs an event: push, invoke, go on.
            tsl::push_value(vm.env(), 98, 0);
            tsl_threadenv_invoke_with_frame(vm.env(), window, display);
            reached.push_back("the invoking code went on");
            tarsel_runtime_error(vm.env(), no_such_method, "outer raised", "");
            reached.push_back("the invoking code went on after raising");
        });
    });
    EXPECT_FALSE(finished);
    // Only the argument check in begin prints a line. The two raises made by host code add nothing
    // to the output.
    EXPECT_EQ(o.out, check_arg_line("glBegin", 0, "tarsel/lang/Float", "tarsel/lang/Integer"));
    EXPECT_EQ(inner.form, Form::raised);
    EXPECT_EQ(inner.record, nullptr);
    EXPECT_EQ(inner.pushes, 0u);
    // The two missing entries, those that would follow a raise made at their own level, prove that
    // each raise left its code at once.
    EXPECT_EQ(reached, (std::vector<std::string>{"display went on after its call",
                                                 "the invoking code went on"}));
    ASSERT_EQ(vm.errors().size(), 3u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], "tarsel/lang/Integer", "tarsel/lang/Float"));
    EXPECT_EQ(vm.errors()[1].text1, "display raised");
    EXPECT_EQ(vm.errors()[2].text1, "outer raised");
    // The invocation drops the 7 pushed in display_0, and bounded drops the 98, leaving the 99
    // pushed before either began.
    EXPECT_EQ(vm.depth(vm.env()), 1u) << "each boundary restored the stack it began with";

    // The boundaries are gone: the next call raises to its own.
    EXPECT_EQ(Vm::capture([&] { inner = vm.call("GL", "gl", "begin", {vm.nil()}); }).out,
              check_arg_line("glBegin", 0, "tarsel/lang/Nil", "tarsel/lang/Integer"));
    EXPECT_EQ(inner.form, Form::raised);
    // Errors pile up over the Vm's life: three from the nested run and one from this call.
    EXPECT_EQ(vm.errors().size(), 4u);
    EXPECT_TRUE(vm.faults().empty());
}

TEST(Raise, ARaiseWithNoBoundaryReturnsAndIsAFault) {
    Vm vm(raising(Raise::unwinds));
    // A host exception leaving a boundary takes the boundary with it.
    EXPECT_THROW(vm.bounded([] { throw std::runtime_error("host failure"); }), std::runtime_error);
    // Even in unwinding mode the raise has to come back here, as there is nothing to unwind to. If
    // bounded had left its boundary in place, this would jump into a frame that has already ended.
    tarsel_runtime_error(vm.env(), vm.sym("NoSuchMethod"), "nowhere to go", "");
    EXPECT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.faults().size(), 1u);
}

// Native methods left at each of their checks in turn: one line, one raise, the
// stack as before, and (under the leak checker) nothing left behind.
struct Checked {
    // The first three names select the call. reported is the name the CheckArg line prints, which
    // may differ: begin is printed as glBegin.
    std::string package, cls, method, reported;
    // One argument of the right class for each parameter; its size sets how many rounds are run.
    std::vector<tsl_object_t> good;
    // It must be as long as good, since both are indexed by the same k.
    std::vector<std::string> expected;  // class checked at each index
};

// Round k swaps only argument k for a stranger, so the checks before it pass and the one at k must
// be the one that reports. For a method of ten arguments, round 9 gets through nine checks and
// fails at the last. Without self the method is called on its class, otherwise on that record.
void leave_at_each_check(Vm& vm, const Checked& m, tsl_object_t* self = nullptr) {
    const std::string stranger = "app/Stranger";  // conforms to nothing the modules expect
    // Several methods are tried on one Vm, so this definition is repeated under the same name and
    // must be accepted each time.
    vm.define_class(stranger);
    for (std::size_t k = 0; k < m.good.size(); ++k) {
        std::vector<tsl_object_t> args = m.good;
        args[k] = vm.instance(stranger);
        // Errors of earlier rounds would spoil the count of exactly one below.
        vm.clear_errors();
        const std::size_t depth = vm.depth(vm.env());
        Result r{};
        const Output o = Vm::capture([&] {
            r = self ? vm.call_on(self, m.package, m.cls, m.method, args)
                     : vm.call(m.package, m.cls, m.method, args);
        });
        EXPECT_EQ(r.form, Form::raised) << m.method << " arg " << k;
        EXPECT_EQ(o.out, check_arg_line(m.reported, static_cast<int>(k), stranger, m.expected[k]));
        // A fatal failure leaves only this helper, not the test that called it. It is fatal
        // because the next line reads the first error.
        ASSERT_EQ(vm.errors().size(), 1u) << m.method << " arg " << k;
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], m.expected[k], stranger));
        EXPECT_EQ(vm.depth(vm.env()), depth) << m.method << " arg " << k;
    }
    EXPECT_TRUE(vm.faults().empty());
}

// These are the class names as the CheckArg lines and the TypeMismatch errors spell them; the
// tables below list one for each parameter.
const std::string integer = "tarsel/lang/Integer";
const std::string real = "tarsel/lang/Float";
const std::string packed = "tarsel/lang/PackedArray";
const std::string pixels = "img/RGBAPixelBuffer";

TEST(RaiseLeavesAtEachCheck, GlWrappersAndPixelMethods) {
    Vm vm(raising(Raise::unwinds));
    vm.load("GL");
    auto check = [&](const std::string& method, const std::string& reported,
                     const std::vector<tsl_object_t>& good,
                     const std::vector<std::string>& expected) {
        leave_at_each_check(vm, {"GL", "gl", method, reported, good, expected});
    };
    // The values matter little, because no round passes the good list unchanged: one argument is
    // always a stranger. They need only be of the right class.
    const tsl_object_t i = vm.integer(1), f = vm.real(1), d = vm.real(0.5f);
    const tsl_object_t buffer = vm.pixel_buffer(64);
    check("map2f", "glMap2f", {i, f, f, i, i, f, f, i, i, vm.float_array({0})},
          {integer, real, real, integer, integer, real, real, integer, integer, packed});
    check("mapGrid2d", "glMapGrid2d", {i, d, d, i, d, d},
          {integer, real, real, integer, real, real});
    check("_drawPixels", "glDrawPixels", {i, i, i, i, buffer},
          {integer, integer, integer, integer, pixels});
    check("_texImage2D", "glTexImage2D", {i, i, i, i, i, i, i, i, buffer},
          {integer, integer, integer, integer, integer, integer, integer, integer, pixels});
}

TEST(RaiseLeavesAtEachCheck, GluMethods) {
    Vm vm(raising(Raise::unwinds));
    vm.load("GLU");
    // One peer serves the whole test, as the receiver of sphere and as the argument of deletepeer.
    // It is a local whose address is handed on, so it has to outlive the calls to check.
    tsl_object_t peer = vm.call("GLU", "Quadric", "createpeer").value;
    auto check = [&](const std::string& cls, const std::string& method, const std::string& reported,
                     const std::vector<tsl_object_t>& good,
                     const std::vector<std::string>& expected) {
        leave_at_each_check(vm, {"GLU", cls, method, reported, good, expected},
                            cls == "QuadricPeer" ? &peer : nullptr);
    };
    const tsl_object_t i = vm.integer(4), f = vm.real(1);
    check("glu", "perspective", "GLU_MetaFunctions_perspective_4", {f, f, f, f},
          {real, real, real, real});
    check("glu", "_build2DMipmaps", "GLU_glu__build2DMipmaps_7",
          {i, i, i, i, i, i, vm.pixel_buffer(64)},
          {integer, integer, integer, integer, integer, integer, pixels});
    // The only argument is replaced by a stranger in the only round, so the peer is not deleted
    // here and can still be used below.
    check("Quadric", "deletepeer", "GLU_MetaQuadric_deletepeer_1", {peer}, {"GLU/QuadricPeer"});
    // The printed name has MetaQuadric, while the naming rule tested above gives the export as
    // GLU_QuadricPeer_sphere_3. The text is therefore written out, not built from the rule.
    check("QuadricPeer", "sphere", "GLU_MetaQuadric_sphere_3", {f, i, i}, {real, integer, integer});
    // This is the one call with a proper peer. It comes last because sphere needed the peer alive.
    EXPECT_EQ(vm.call("GLU", "Quadric", "deletepeer", {peer}).form, Form::nil);
}

// GLUT methods that push their result first, convert through a parameter
// list, or read strings and fonts; none gets as far as a GLUT call, so no
// window is needed.
TEST(RaiseLeavesAtEachCheck, GlutMethods) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "GLUT needs an X display";
    Vm vm(raising(Raise::unwinds));
    Vm::capture([&] { vm.load("GLUT"); });
    auto check = [&](const std::string& method, const std::vector<tsl_object_t>& good,
                     const std::vector<std::string>& expected) {
        // The reported name ends in the argument count: setColor with four arguments gives
        // GLUT_Metaglut_setColor_4.
        const std::string reported = "GLUT_Metaglut_" + method + "_" + std::to_string(good.size());
        leave_at_each_check(vm, {"GLUT", "glut", method, reported, good, expected});
    };
    const tsl_object_t i = vm.integer(1), f = vm.real(1);
    const std::string window = "GLUT/HWindow", component = "GLUT/HRGBComp";
    check("setColor", {i, f, f, f}, {integer, real, real, real});
    check("getColor", {i, vm.handle(component, 0)}, {integer, component});
    check("createWindow", {vm.handle(window, 1), i, i, i, i},
          {window, integer, integer, integer, integer});
    check("wireTorus", {f, f, i, i}, {real, real, integer, integer});
    check("_changeToMenuEntry", {i, vm.string("entry"), i},
          {integer, "tarsel/lang/StringBuffer", integer});
    // The method is looked up by exactly this spelling. The font record comes from a call to the
    // module, since the check wants a GLUT/HBitmapFont.
    check("bitmapWitdh", {vm.call("GLUT", "GLUT", "BITMAP_8_BY_13").value, vm.character('A')},
          {"GLUT/HBitmapFont", "tarsel/lang/Char"});
}

// freeglut's own entry points, from the copy the GLUT module loaded.
template <class F>
F freeglut(const char* name) {
    // RTLD_NOLOAD finds the library only if it is already in the process, so this must come after
    // the GLUT module is loaded. A second copy would have its own state, and settings made there
    // would not reach the module's loop.
    void* library = dlopen("libglut.so.3.12", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    auto function = reinterpret_cast<F>(dlsym(library, name));
    // This gives back only the reference taken above. The function pointer stays valid because the
    // module still holds the library.
    dlclose(library);
    return function;
}

// A raise in a callback method ends that method only: GLUT's loop goes on
// calling back, and _mainLoop answers as usual when the loop is left.
TEST(Raise, ARaiseInAGlutCallbackEndsOnlyThatMethod) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "GLUT needs an X display";

    Vm vm(raising(Raise::unwinds));
    Vm::capture([&] { vm.load("GLUT"); });
    const auto set_option = freeglut<void (*)(GLenum, int)>("glutSetOption");
    const auto leave_loop = freeglut<void (*)()>("glutLeaveMainLoop");
    ASSERT_TRUE(set_option && leave_loop);

    vm.define_class("app/Glut");
    // Every other callback gets an empty method, so an event that arrives during the loop finds
    // one to run and adds no error to the count.
    for (const std::string& key : glut_receiver_keys)
        if (key != "time_1") vm.define_method("app/Glut", key, [](const Frame&) {});
    const tsl_sym_t no_such_method = vm.sym("NoSuchMethod");
    // This went_on is a local counter and hides the file-level flag of the same name.
    int ticks = 0, went_on = 0;
    std::vector<Form> inner;
    vm.define_method("app/Glut", "time_1", [&](const Frame& f) {
        // The third tick leaves before it sets a timer or raises, so only the first two ticks add
        // errors.
        if (++ticks == 3) return leave_loop();
        inner.push_back(vm.call("GLUT", "glut", "solidCube", {vm.nil()}).form);
        // The next timer is set before the raise, because nothing after the raise runs. Without it
        // there would be no third tick and the loop would not be left.
        vm.call("GLUT", "glut", "_timerFunc", {vm.integer(10), vm.integer(ticks)});
        tarsel_runtime_error(f.env, no_such_method, "time_1 raised", "");
        ++went_on;
    });
    vm.bind_global("GLUT/glut", vm.instance("app/Glut"));
    Result loop{};
    std::size_t depth = 0;
    Vm::capture([&] {
        vm.call("GLUT", "glut", "_init");
        vm.call("GLUT", "glut", "_createWindow", {vm.string("raise")});
        vm.call("GLUT", "glut", "_timerFunc", {vm.integer(10), vm.integer(0)});
        // By default freeglut ends the process when its main loop is left; this makes the loop
        // return instead. The option needs an initialised freeglut, so it is set after _init.
        set_option(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
        // The depth is taken after the set-up calls, so the comparison at the end covers only what
        // the loop did to the stack.
        depth = vm.depth(vm.env());
        loop = vm.call("GLUT", "glut", "_mainLoop");
    });

    EXPECT_EQ(loop.form, Form::nil);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(went_on, 0);
    EXPECT_EQ(inner, (std::vector<Form>{Form::raised, Form::raised}));
    // Two ticks raise twice each: first solidCube refuses the nil, then the method raises itself.
    // The errors therefore come in pairs, at 0 and 1 and at 2 and 3, and the loop below steps by
    // two.
    ASSERT_EQ(vm.errors().size(), 4u);
    for (std::size_t k = 0; k < 4; k += 2) {
        EXPECT_TRUE(is_type_mismatch(vm.errors()[k], real, "tarsel/lang/Nil"));
        EXPECT_EQ(vm.errors()[k + 1].text1, "time_1 raised");
    }
    EXPECT_EQ(vm.depth(vm.env()), depth);
    EXPECT_TRUE(vm.faults().empty());
}

}  // namespace
}  // namespace tarsel::test
