// The converters, called as the module libraries call them, on values the VM made.
#include <cmath>

#include "harness.h"

namespace tarsel::test {
namespace {

using iscalar_fn = int (*)(tsl_threadenv_t*, tsl_object_t*, int, const char*);
using fscalar_fn = float (*)(tsl_threadenv_t*, tsl_object_t*, int, const char*);
using dscalar_fn = double (*)(tsl_threadenv_t*, tsl_object_t*, int, const char*);
using ivec_fn = int* (*)(tsl_threadenv_t*, tsl_object_t*, int, const char*);
using fvec_fn = float* (*)(tsl_threadenv_t*, tsl_object_t*, int, const char*);
using init_fn = void (*)(tsl_threadenv_t*);

// Class names as the runtime's error records and the printed argument lines spell them, used below
// both as expected and as actual class.
const std::string integer = "tarsel/lang/Integer";
const std::string real = "tarsel/lang/Float";
const std::string packed = "tarsel/lang/PackedArray";

// Each test starts with the library open, its entry points looked up by name and its class caches
// filled. gtest builds a new fixture for each test, so the VM's classes, errors and counters do
// not carry over.
class Converters : public ::testing::Test {
protected:
    void SetUp() override {
        vm.open_library("libtarsel_argconv.so");
        initwrappers = get<init_fn>("initwrappers");
        iscalar = get<iscalar_fn>("init_iscalar");
        fscalar = get<fscalar_fn>("init_fscalar");
        dscalar = get<dscalar_fn>("init_dscalar");
        ivec = get<ivec_fn>("init_ivec");
        fvec = get<fvec_fn>("init_fvec");
        // Must come before any Float or array conversion, which rejects even right arguments while
        // the caches are empty. The counters are reset afterwards so that the tests count the
        // calls of conversions alone.
        initwrappers(vm.env());
        vm.reset_counters();
    }
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty list.
    void TearDown() override { EXPECT_TRUE(vm.faults().empty()) << vm.faults().front(); }

    // What a conversion printed, run as part of a native call: when the raise
    // unwinds, the conversion ends at it and hands back nothing.
    Output converting(const std::function<void()>& conversion) {
        // The capture encloses the boundary, so text printed before an unwinding raise is still
        // collected. Variables a conversion was to assign then keep their initial values, which
        // the tests use to tell the two raise modes apart.
        return Vm::capture([&] { vm.bounded(conversion); });
    }

    template <class F>
    F get(const char* name) {
        // EXPECT_NE, because gtest's ASSERT macros need a function that returns void.
        auto fn = reinterpret_cast<F>(vm.symbol(name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }

    Vm vm;
    init_fn initwrappers;
    iscalar_fn iscalar;
    fscalar_fn fscalar;
    dscalar_fn dscalar;
    ivec_fn ivec;
    fvec_fn fvec;
};

TEST_F(Converters, IntegerPayloadIsItsLow32BitsSigned) {
    const struct {
        int64_t payload;
        // Worked values: (1 << 32) + 5 is 0x100000005, whose low half is 5; 4294967295 is
        // 0xFFFFFFFF, which reads as -1 in a signed 32-bit int.
        int expected;
    } cases[] = {
        {5, 5}, {(int64_t{1} << 32) + 5, 5}, {4294967295, -1}, {-7, -7}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& c : cases) {
        tsl_object_t argv[] = {vm.integer(c.payload)};
        std::string out =
            Vm::capture([&] { EXPECT_EQ(iscalar(vm.env(), argv, 0, "glX"), c.expected); }).out;
        EXPECT_EQ(out, "") << c.payload;
    }
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_EQ(vm.total_calls(), std::size(cases))
        << "an accepted scalar costs one conformance test";
}

TEST_F(Converters, FloatsAreSinglesWhateverTheHighBits) {
    // The second argument sets the high half of the payload. Indexes 0 and 1 hold the same single
    // under different high bits and must read alike.
    tsl_object_t argv[] = {vm.real(0.1f), vm.real(0.1f, 0xFFFFFFFF), vm.real(-2.5f, 0x12345678)};
    EXPECT_EQ(fscalar(vm.env(), argv, 0, "glX"), 0.1f);
    EXPECT_EQ(fscalar(vm.env(), argv, 1, "glX"), 0.1f);
    EXPECT_EQ(fscalar(vm.env(), argv, 2, "glX"), -2.5f);
    // The double is the single widened, not the double nearest to 0.1.
    EXPECT_EQ(dscalar(vm.env(), argv, 1, "glX"), 0.100000001490116119384765625);
    EXPECT_NE(dscalar(vm.env(), argv, 0, "glX"), 0.1);
    EXPECT_TRUE(vm.errors().empty());
}

// A raise that returns lets the converter go on and reinterpret the low 32 bits; one that unwinds
// leaves the result at its initial 0. Each expectation therefore has two values.
TEST_F(Converters, WrongScalarClassIsReportedThenReadAnyway) {
    tsl_object_t argv[] = {vm.integer(1), vm.real(1.0f), vm.integer(3)};
    int got = 0;
    Output o = converting([&] { got = iscalar(vm.env(), argv, 1, "glBegin"); });
    EXPECT_EQ(o.out, check_arg_line("glBegin", 1, real, integer));
    // 1.0f has sign 0, exponent field 127 and fraction 0, which gives the bits 0x3F800000.
    EXPECT_EQ(got, vm.raise_returns() ? 0x3F800000 : 0) << "the Float's bits, read as an Integer";

    float single = 0;
    o = converting([&] { single = fscalar(vm.env(), argv, 2, "glColor3f"); });
    EXPECT_EQ(o.out, check_arg_line("glColor3f", 2, integer, real));
    // Integer 3 read as a single is the subnormal 3 * 2^-149: tiny but not 0, so it differs from
    // the value left by an unwinding raise. memcpy copies the bits without breaking the aliasing
    // rules.
    float three_bits;
    const uint32_t three = 3;
    std::memcpy(&three_bits, &three, 4);
    EXPECT_EQ(single, vm.raise_returns() ? three_bits : 0);

    o = converting([&] { dscalar(vm.env(), argv, 0, "glFrustum"); });
    EXPECT_EQ(o.out, check_arg_line("glFrustum", 0, integer, real));
    EXPECT_EQ(o.err, "");

    // The errors of all three conversions have piled up in call order. is_type_mismatch takes the
    // expected class before the actual one, the reverse of check_arg_line.
    ASSERT_EQ(vm.errors().size(), 3u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], integer, real)) << "expected name first";
    EXPECT_TRUE(is_type_mismatch(vm.errors()[1], real, integer));
    EXPECT_TRUE(is_type_mismatch(vm.errors()[2], real, integer));
}

TEST_F(Converters, ConformingSubclassesPass) {
    vm.define_class("test/SmallInteger", integer);
    vm.define_class("test/Double", real);
    vm.define_class("test/IntList", packed);
    tsl_object_t argv[] = {vm.integer(9), vm.real(2.0f), vm.int_array({4, 5})};
    // Only the type tag is replaced; the payload stays as the VM made it, so the converters must
    // give the same results as for the base classes.
    argv[0].type = vm.sym("test/SmallInteger");
    argv[1].type = vm.sym("test/Double");
    argv[2].type = vm.sym("test/IntList");
    std::string out = Vm::capture([&] {
                          EXPECT_EQ(iscalar(vm.env(), argv, 0, "glX"), 9);
                          EXPECT_EQ(fscalar(vm.env(), argv, 1, "glX"), 2.0f);
                          EXPECT_EQ(ivec(vm.env(), argv, 2, "glX"), vm.ints(argv[2]));
                      }).out;
    EXPECT_EQ(out, "");
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Converters, VectorsHandOverTheArrayStorageItself) {
    tsl_object_t argv[] = {vm.int_array({1, 2, 3}), vm.float_array({0.5f, 1.5f})};
    int* ints = ivec(vm.env(), argv, 0, "glX");
    // Counted here because the fvec call below would add its own calls to the total.
    EXPECT_EQ(vm.total_calls(), 3u) << "conformance test, element type, storage address";
    float* floats = fvec(vm.env(), argv, 1, "glX");
    // ASSERT, since the lines below write and read through these pointers.
    ASSERT_EQ(ints, vm.ints(argv[0]));
    ASSERT_EQ(floats, vm.floats(argv[1]));
    ints[2] = 42;  // a GL query writes straight into the tarsel array
    EXPECT_EQ(vm.ints(argv[0])[2], 42);
    EXPECT_EQ(floats[1], 1.5f);
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Converters, WrongElementTypeRaisesSilentlyAndStillHandsOverStorage) {
    vm.define_class("test/SmallInteger", integer);
    // The outer class is right in all three, so the argument check prints nothing and only the
    // element type is at fault.
    tsl_object_t argv[] = {vm.float_array({1.0f}), vm.int_array({1}),
                           vm.empty_array("test/SmallInteger")};
    int* ints = nullptr;
    float* floats = nullptr;
    Output o = converting([&] { ints = ivec(vm.env(), argv, 0, "glGetIntegerv"); });
    o.out += converting([&] { floats = fvec(vm.env(), argv, 1, "glGetFloatv"); }).out;
    // Element types are compared for equality, not conformance.
    o.out += converting([&] { ivec(vm.env(), argv, 2, "glX"); }).out;
    EXPECT_EQ(o.out, "");
    // A returning raise still yields the address of the Float storage, typed as int*; after an
    // unwinding one the initial null remains.
    EXPECT_EQ(ints, vm.raise_returns() ? reinterpret_cast<int*>(vm.floats(argv[0])) : nullptr);
    EXPECT_EQ(floats, vm.raise_returns() ? reinterpret_cast<float*>(vm.ints(argv[1])) : nullptr);
    ASSERT_EQ(vm.errors().size(), 3u);
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], integer, real));
    EXPECT_TRUE(is_type_mismatch(vm.errors()[1], real, integer));
    EXPECT_TRUE(is_type_mismatch(vm.errors()[2], integer, "test/SmallInteger"));
}

TEST_F(Converters, NonArrayVectorArgumentIsNeverTouched) {
    // Payloads that would crash if read as a packed array.
    tsl_object_t argv[] = {vm.integer(0xDEADBEEF), vm.real(1.0f), vm.string("abc"), vm.nil()};
    const struct {
        int index;
        std::string actual;
    } cases[] = {{0, integer}, {1, real}, {2, "tarsel/lang/StringBuffer"}, {3, "tarsel/lang/Nil"}};
    for (const auto& c : cases) {
        vm.clear_errors();
        vm.reset_counters();
        // The address 1 is a marker that is never dereferenced. Starting from null would hide the
        // difference between a converter that returned null and one that never returned.
        int* ints = reinterpret_cast<int*>(1);
        float* floats = reinterpret_cast<float*>(1);
        Output o = converting([&] { ints = ivec(vm.env(), argv, c.index, "glLightiv"); });
        o.out += converting([&] { floats = fvec(vm.env(), argv, c.index, "glLightfv"); }).out;
        // When the raise unwinds, nothing is handed back at all.
        EXPECT_EQ(ints, vm.raise_returns() ? nullptr : reinterpret_cast<int*>(1));
        EXPECT_EQ(floats, vm.raise_returns() ? nullptr : reinterpret_cast<float*>(1));
        EXPECT_EQ(o.out, check_arg_line("glLightiv", c.index, c.actual, packed) +
                             check_arg_line("glLightfv", c.index, c.actual, packed));
        ASSERT_EQ(vm.errors().size(), 2u);
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], packed, c.actual));
        // Neither the element type nor the storage address was asked for, so the payload was not
        // followed as an array.
        EXPECT_EQ(vm.calls(Op::packed_array_type) + vm.calls(Op::packed_array_at), 0u);
    }
}

TEST_F(Converters, EmptyArrayHasNoStorage) {
    tsl_object_t argv[] = {vm.empty_array(integer)};
    // Null here comes with no error, unlike the null returned for an argument that is not an
    // array.
    EXPECT_EQ(ivec(vm.env(), argv, 0, "glX"), nullptr);
    EXPECT_TRUE(vm.errors().empty());
}

// Uses its own VM instead of the fixture, whose SetUp would already have filled the caches.
TEST(ConverterCaches, FilledOnceFloatFirstThenNeverAgain) {
    Vm vm;
    vm.open_library("libtarsel_argconv.so");
    auto initwrappers = reinterpret_cast<init_fn>(vm.symbol("initwrappers"));
    auto iscalar = reinterpret_cast<iscalar_fn>(vm.symbol("init_iscalar"));

    tsl_object_t argv[] = {vm.integer(12)};
    EXPECT_EQ(iscalar(vm.env(), argv, 0, "gluBuild2DMipmaps"), 12) << "needs no cache";

    vm.reset_counters();
    initwrappers(vm.env());
    // One symbol and one global lookup for each of the two cached classes, Float and PackedArray.
    // Integer is not among them, which is why iscalar worked above before the fill.
    EXPECT_EQ(vm.calls(Op::getsym), 2u);
    EXPECT_EQ(vm.calls(Op::get_global4sym), 2u);
    EXPECT_EQ(vm.class_loads(), (std::vector<std::string>{real, packed}));

    vm.reset_counters();
    initwrappers(vm.env());
    EXPECT_EQ(vm.total_calls(), 0u);
}

// Before initwrappers every Float and array check fails, right arguments too,
// and the rejection says so rather than naming a symbol that is none.
TEST(ConverterCaches, UnfilledCachesRefuseRightArgumentsAndSaySo) {
    Vm vm;
    vm.open_library("libtarsel_argconv.so");
    auto fscalar = reinterpret_cast<fscalar_fn>(vm.symbol("init_fscalar"));
    auto fvec = reinterpret_cast<fvec_fn>(vm.symbol("init_fvec"));
    tsl_object_t argv[] = {vm.real(1.5f), vm.float_array({1.0f})};
    float* floats = reinterpret_cast<float*>(1);
    const Output o = Vm::capture([&] {
        // Each conversion has its own boundary: in a shared one, an unwinding first raise would
        // skip the second.
        vm.bounded([&] { fscalar(vm.env(), argv, 0, "glColor3f"); });
        vm.bounded([&] { floats = fvec(vm.env(), argv, 1, "glLightfv"); });
    });
    const std::string unfilled =
        "class cache not filled: initwrappers() or the package initialiser has not run";
    EXPECT_EQ(o.out, check_arg_line("glColor3f", 0, real, unfilled) +
                         check_arg_line("glLightfv", 1, packed, unfilled));
    ASSERT_EQ(vm.errors().size(), 2u);
    // The notice stands in the place of the expected class; the actual class is still named
    // correctly.
    EXPECT_TRUE(is_type_mismatch(vm.errors()[0], unfilled, real));
    EXPECT_TRUE(is_type_mismatch(vm.errors()[1], unfilled, packed));
    EXPECT_EQ(floats, vm.raise_returns() ? nullptr : reinterpret_cast<float*>(1));
}

}  // namespace
}  // namespace tarsel::test
