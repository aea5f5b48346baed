// The OpenGL constant accessors, checked against the checked-in export list
// and the system's own GL headers read as text.
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "gl_module.h"

namespace tarsel::test {
namespace {

// GL_<NAME> -> value, from every "#define GL_<NAME> <number>" of the headers,
// the number decimal or hexadecimal with an optional u.  Read by hand: a
// regular expression here cost most of the test's compile time.
std::map<std::string, uint64_t> header_values() {
    std::map<std::string, uint64_t> values;
    for (const char* file : {"/GL/gl.h", "/GL/glext.h"}) {
        std::ifstream in(std::string(TARSEL_GL_HEADERS) + file);
        EXPECT_TRUE(in) << file;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string directive, name, number, rest;
            // Three words pass and no other count: a two-word include guard fails the third
            // extraction, and a definition with a trailing comment yields a fourth word and is
            // skipped.
            if (!(words >> directive >> name >> number) || (words >> rest)) continue;
            if (directive != "#define" || name.rfind("GL_", 0) != 0) continue;
            if (number.back() == 'u' || number.back() == 'U') number.pop_back();
            // An alias, whose third word is another GL_ name, stops here; std::stoull would throw
            // on it. The empty test covers a lone "u", stripped to nothing above.
            if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) continue;
            std::size_t used = 0;
            // Base 0 takes the base from the prefix, so 0x0DE1 gives 3553. A leftover suffix shows
            // in used: "5ull" stops at 1 of 4 characters and is dropped.
            const uint64_t value = std::stoull(number, &used, 0);
            // emplace keeps the first value of a name, so gl.h, read first, wins over glext.h.
            if (used == number.size()) values.emplace(name.substr(3), value);
        }
    }
    return values;
}

// The method names of the constant accessors, from the export list.
std::vector<std::string> accessor_names() {
    // A list that can't be opened gives no names; the count asserted by the caller catches that.
    std::ifstream in(TARSEL_GL_EXPORTS);
    std::vector<std::string> names;
    const std::string prefix = "GL_MetaGL_", suffix = "_0";
    for (std::string line; std::getline(in, line);) {
        // "GL_MetaGL_TEXTURE_2D_0" has 22 characters: less 10 of prefix and 2 of suffix, the 10 of
        // TEXTURE_2D remain. The suffix is cut by length, not compared.
        if (line.rfind(prefix, 0) == 0)
            names.push_back(
                line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()));
    }
    return names;
}

using Constants = GlPackage;

TEST_F(Constants, EveryAccessorPushesAFreshIntegerOfTheHeadersValue) {
    const auto headers = header_values();
    // Our values where the system's gl.h says otherwise.
    const std::map<std::string, uint64_t> ours = {{"ALL_ATTRIB_BITS", 1048575}};
    const auto names = accessor_names();
    // The exact count keeps an empty or shortened list from passing the loop below unnoticed; it
    // has to change with the export list.
    ASSERT_EQ(names.size(), 761u);
    for (const std::string& method : names) {
        // The underscore is dropped for the header lookup alone: "_2D" is sought as "2D" but
        // called as "_2D".
        const std::string gl_name = method[0] == '_' ? method.substr(1) : method;
        auto value = ours.find(gl_name);
        // The iterator is compared with the end of the map it came from, so the test against ours
        // must precede its reuse for headers.
        if (value == ours.end()) {
            value = headers.find(gl_name);
            ASSERT_NE(value, headers.end()) << "GL_" << gl_name << " is in no system header";
        }
        EXPECT_TRUE(is_integer(vm.call("GL", "GL", method), static_cast<int64_t>(value->second)))
            << method;
    }
    // The fixture resets the counters after loading, so these totals cover the loop's calls alone.
    EXPECT_EQ(vm.calls(Op::push), names.size());
    EXPECT_EQ(vm.total_calls(), names.size()) << "an accessor makes no runtime call but its push";
    EXPECT_TRUE(vm.errors().empty());
}

TEST_F(Constants, SpotValues) {
    // Written out by hand, these values don't depend on the header reader. 4294967295 also shows
    // that a constant with all 32 bits set arrives positive, not as -1.
    const struct {
        const char* method;
        int64_t value;
    } cases[] = {{"_2D", 1536},
                 {"FALSE", 0},
                 {"POINTS", 0},
                 {"ZERO", 0},
                 {"NONE", 0},
                 {"NO_ERROR", 0},
                 {"ALL_ATTRIB_BITS", 1048575},
                 {"CLIENT_ALL_ATTRIB_BITS", 4294967295},
                 {"MULTISAMPLE_BIT", 536870912},
                 {"VERSION_1_1", 1},
                 {"COLOR_BUFFER_BIT", 16384},
                 {"LOGIC_OP", 3057},
                 {"INDEX_LOGIC_OP", 3057},
                 {"VERTEX_ARRAY_EXT", 32884},
                 {"_4_BYTES", 0x1409},
                 {"_3D_COLOR_TEXTURE", 0x0603}};
    for (const auto& c : cases)
        EXPECT_TRUE(is_integer(vm.call("GL", "GL", c.method), c.value)) << c.method;
}

TEST_F(Constants, EachCallPushesItsOwnSlot) {
    const Result first = vm.call("GL", "GL", "TEXTURE_2D");
    const Result second = vm.call("GL", "GL", "TEXTURE_2D");
    // Equal values must still come in distinct records, so a shared, cached record would fail
    // here.
    EXPECT_NE(first.record, second.record);
    EXPECT_TRUE(is_integer(first, 0x0DE1));
    EXPECT_TRUE(is_integer(second, 0x0DE1));
    EXPECT_EQ(first.pushes, 1u);
}

TEST_F(Constants, ALeadingDigitIsReachedOnlyUnderItsUnderscoreName) {
    // The export name is the prefix, the method and "_0", so the method _2D gives two underscores
    // in a row.
    EXPECT_TRUE(vm.exports("GL_MetaGL__2D_0"));
    EXPECT_FALSE(vm.exports("GL_MetaGL_2D_0"));
    EXPECT_FALSE(vm.exports("GL_MetaGL_TEXTURE_3D_EXT_0"))
        << "a constant outside the list has no accessor";
}

}  // namespace
}  // namespace tarsel::test
