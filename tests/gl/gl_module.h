// The GL package as the VM sees it: loaded and initialised, its native
// methods called by export name, with or without a current Mesa context.
#ifndef TARSEL_TESTS_GL_MODULE_H
#define TARSEL_TESTS_GL_MODULE_H

#include <string>
#include <vector>

#include "gl_context.h"
#include "harness.h"

namespace tarsel::test {

inline const std::string integer_name = "tarsel/lang/Integer";
inline const std::string float_name = "tarsel/lang/Float";
inline const std::string packed_name = "tarsel/lang/PackedArray";
inline const std::string char_name = "tarsel/lang/Char";
inline const std::string pixels_name = "img/RGBAPixelBuffer";

class GlPackage : public ::testing::Test {
protected:
    GlPackage() {
        vm.load("GL");
        vm.clear_errors();
        vm.reset_counters();
    }
    void TearDown() override { EXPECT_TRUE(vm.faults().empty()) << vm.faults().front(); }

    Result gl(const std::string& method, const std::vector<tsl_object_t>& args = {}) {
        return vm.call("GL", "gl", method, args);
    }
    tsl_object_t constant(const std::string& name) { return vm.call("GL", "GL", name).value; }
    // A method's call with what it printed.
    Output printed(const std::string& method, const std::vector<tsl_object_t>& args) {
        return Vm::capture([&] { last = gl(method, args); });
    }
    int64_t gl_error() { return static_cast<int64_t>(tsl::payload_bits(gl("getError").value)); }

    Vm vm;
    Result last{};
};

// With a 64 x 64 RGBA context current.
class GlDrawing : public GlPackage {
protected:
    GlContext context{64, 64};
};

}  // namespace tarsel::test

#endif
