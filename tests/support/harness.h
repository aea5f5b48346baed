// What every test of the native methods shares: the exact CheckArg line and
// a view of a call's outcome as the VM sees it.
#ifndef TARSEL_TESTS_HARNESS_H
#define TARSEL_TESTS_HARNESS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vm.h"

namespace tarsel::test {

inline std::string check_arg_line(const std::string& name, int index, const std::string& actual,
                                  const std::string& expected) {
    return "CheckArg: " + name + " arg #" + std::to_string(index) + ": <" + actual +
           "> instead of <" + expected + ">\n";
}

// A call that raises `raises` times gets through them all when a raise
// returns; when it unwinds, the call ends at the first.
inline std::size_t raises_reached(const Vm& vm, std::size_t raises) {
    return vm.raise_returns() ? raises : std::min<std::size_t>(raises, 1);
}

// A call's CheckArg lines, in order, as far as the call gets through them.
inline std::string lines_reached(const Vm& vm, const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < raises_reached(vm, lines.size()); ++i) out += lines[i];
    return out;
}

// The form of a call whose check failed: its usual one when the raise returns.
inline Form form_after_raise(const Vm& vm, Form usual) {
    return vm.raise_returns() ? usual : Form::raised;
}

inline ::testing::AssertionResult is_integer(const Result& r, int64_t expected) {
    if (r.form != Form::fresh) return ::testing::AssertionFailure() << "result is not a fresh slot";
    if (r.value.type != tsl::integer_type || r.value.nfields != 0) {
        return ::testing::AssertionFailure()
               << "result is not an Integer record (type " << r.value.type << ", nfields "
               << r.value.nfields << ")";
    }
    const auto payload = static_cast<int64_t>(tsl::payload_bits(r.value));
    if (payload != expected) {
        return ::testing::AssertionFailure() << "payload " << payload << ", expected " << expected;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult is_type_mismatch(const Error& e, const std::string& expected,
                                                   const std::string& actual) {
    if (e.kind == "TypeMismatch" && e.text1 == expected && e.text2 == actual) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "raised " << e.kind << "(" << e.text1 << ", " << e.text2
           << "), expected TypeMismatch(" << expected << ", " << actual << ")";
}

}  // namespace tarsel::test

#endif
