// The getters write exactly as many values as gl/state_sizes.def gives for
// each state: every state is queried through the binding into an array
// filled with a pattern no value has, and the values written are counted.
#include "state_sizes.h"

#include <cstring>
#include <string>

#include "gl_module.h"

namespace tarsel::test {
namespace {

using gl_states::State;
using gl_states::states;

// Room for far more than any state has; 256 flags for getBooleanv.
constexpr int room = 64;
constexpr uint32_t pattern = 0x7FA5A5A5;  // a NaN as a Float
constexpr uint8_t flag_pattern = 0xA5;
constexpr int32_t four_flag_patterns = static_cast<int32_t>(0xA5A5A5A5u);

// Elements (or bytes) up to the last that differs from the pattern.
template <class Element>
int written(const Element* elements, int count, Element untouched) {
    int last = 0;
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(&elements[i], &untouched, sizeof untouched) != 0) last = i + 1;
    }
    return last;
}

class StateSizes : public GlDrawing {
protected:
    int count_of(const State& s) {
        if (!s.count_state) return s.values;
        tsl_object_t count = vm.int_array({0});
        gl("getIntegerv", {constant(s.count_state), count});
        return vm.ints(count)[0];
    }
};

TEST_F(StateSizes, GettersWriteTheListedNumberOfValues) {
    float nan;
    std::memcpy(&nan, &pattern, sizeof nan);
    for (const State& s : states) {
        const int expected = count_of(s);
        tsl_object_t floats = vm.float_array(std::vector<float>(room, nan));
        tsl_object_t ints = vm.int_array(std::vector<int32_t>(room, static_cast<int32_t>(pattern)));
        tsl_object_t flags = vm.int_array(std::vector<int32_t>(room, four_flag_patterns));
        const tsl_object_t pname = constant(s.name);
        gl("getFloatv", {pname, floats});
        gl("getIntegerv", {pname, ints});
        gl("getBooleanv", {pname, flags});
        EXPECT_EQ(gl_error(), 0) << s.name << " is no state the getters accept";
        EXPECT_EQ(written(vm.floats(floats), room, nan), expected) << s.name << " by getFloatv";
        EXPECT_EQ(written(vm.ints(ints), room, static_cast<int32_t>(pattern)), expected)
            << s.name << " by getIntegerv";
        EXPECT_EQ(written(reinterpret_cast<const uint8_t*>(vm.ints(flags)), 4 * room, flag_pattern),
                  expected)
            << s.name << " by getBooleanv";
    }
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
