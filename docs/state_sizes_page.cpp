// The section of docs/methods.md on how many values each state fills, from
// the list the state-size test checks on Mesa.
#include <cstdio>
#include <map>
#include <string>

#include "reference.h"
#include "state_sizes.h"

namespace reference {
namespace {

using gl_states::State;
using gl_states::states;

const char* intro = R"(
## Values of each state

How many values `getFloatv` and `getIntegerv` write for each state the `GL`
class names, and how many flags `getBooleanv` writes (one byte each, four to
an Integer element): the array must hold at least that many. The list is
`gl/state_sizes.def`, and a test compares every row with what Mesa writes. For
a number that names no state here, OpenGL's definition of the state decides.

| Values | States |
|---|---|
)";

}  // namespace

void state_sizes_section() {
    // Most values first; a state whose count is another state's value last
    // but one, before the many single values.
    std::map<int, std::string, std::greater<int>> by_values;
    std::map<std::string, std::string> by_count_state;
    for (const State& s : states) {
        std::string& names = s.count_state ? by_count_state[s.count_state] : by_values[s.values];
        names += (names.empty() ? "`" : ", `") + std::string(s.name) + "`";
    }
    std::fputs(intro, stdout);
    for (const auto& [values, names] : by_values) {
        if (values == 1) continue;
        std::printf("| %d | %s |\n", values, names.c_str());
    }
    for (const auto& [count_state, names] : by_count_state) {
        std::printf("| the value of `%s`, which depends on the driver | %s |\n",
                    count_state.c_str(), names.c_str());
    }
    std::printf("| 1 | %s |\n", by_values[1].c_str());
}

}  // namespace reference
