// The GLUT constants: typed handles and Integer values from GLUT's header.
#include <GL/freeglut_std.h>

#include "scenario.h"

namespace tarsel::test {
namespace {

// Fetches GLUT's named constants through the VM and compares them with what the C header defines.
// One test walks a table of handle constants and checks class, field count and payload. The other
// compares chosen integers with literal numbers, then goes through a shared list of names and
// compares each with its macro. Both call load() before the first fetch and read values through
// the same helper.
class Constants : public GlutScenario {
protected:
    Result constant(const std::string& name) { return vm.call("GLUT", "GLUT", name); }
};

TEST_F(Constants, HandleConstantsCarryTheirClassAndPayload) {
    load();
    const struct {
        const char* name;
        const char* cls;
        // Small numbers for buttons and colours, but the bits of an address for fonts, since GLUT
        // identifies a font by a pointer. The type is unsigned and pointer-sized so that one
        // column holds both.
        uintptr_t payload;
    } cases[] = {
        {"LEFT_BUTTON", "GLUT/HMouseButton", 0},
        {"MIDDLE_BUTTON", "GLUT/HMouseButton", 1},
        {"RIGHT_BUTTON", "GLUT/HMouseButton", 2},
        {"RED", "GLUT/HRGBComp", 0},
        {"GREEN", "GLUT/HRGBComp", 1},
        {"BLUE", "GLUT/HRGBComp", 2},
        {"BITMAP_8_BY_13", "GLUT/HBitmapFont", tsl::address_bits(GLUT_BITMAP_8_BY_13)},
        {"BITMAP_9_BY_15", "GLUT/HBitmapFont", tsl::address_bits(GLUT_BITMAP_9_BY_15)},
        {"BITMAP_HELVETICA_10", "GLUT/HBitmapFont", tsl::address_bits(GLUT_BITMAP_HELVETICA_10)},
        {"BITMAP_HELVETICA_12", "GLUT/HBitmapFont", tsl::address_bits(GLUT_BITMAP_HELVETICA_12)},
        {"BITMAP_HELVETICA_18", "GLUT/HBitmapFont", tsl::address_bits(GLUT_BITMAP_HELVETICA_18)},
        {"BITMAP_TIMES_ROMAN_10", "GLUT/HBitmapFont",
         tsl::address_bits(GLUT_BITMAP_TIMES_ROMAN_10)},
        {"BITMAP_TIMES_ROMAN_24", "GLUT/HBitmapFont",
         tsl::address_bits(GLUT_BITMAP_TIMES_ROMAN_24)},
        {"STROKE_ROMAN", "GLUT/HStrokeFont", tsl::address_bits(GLUT_STROKE_ROMAN)},
        {"STROKE_MONO_ROMAN", "GLUT/HStrokeFont", tsl::address_bits(GLUT_STROKE_MONO_ROMAN)},
    };
    for (const auto& c : cases) {
        const Result first = constant(c.name);
        const Result second = constant(c.name);
        // This has to stop the test on failure, because the checks below read the value and record
        // of a result that must exist.
        ASSERT_EQ(first.form, Form::fresh) << c.name;
        EXPECT_EQ(first.value.type, vm.sym(c.cls)) << c.name;
        EXPECT_NE(first.value.type, tsl::integer_type) << c.name;
        EXPECT_EQ(first.value.nfields, 0) << c.name;
        EXPECT_EQ(tsl::payload_bits(first.value), c.payload) << c.name;
        // Two reads of one name give separate records with equal payloads, so a constant is
        // compared by its payload and not by record identity.
        EXPECT_NE(first.record, second.record) << c.name;
        EXPECT_EQ(tsl::payload_bits(second.value), c.payload) << c.name;
    }
    // Fonts are distinct objects of GLUT's.
    EXPECT_NE(tsl::payload_bits(constant("BITMAP_8_BY_13").value),
              tsl::payload_bits(constant("BITMAP_9_BY_15").value));
}

TEST_F(Constants, IntegerConstantsHaveTheHeaderValues) {
    load();
    // The numbers are literals on purpose: the macro loop below takes its expected values from the
    // header, so this table is the independent check. Many entries are 0, which must still arrive
    // as an Integer holding 0.
    const struct {
        const char* name;
        int64_t value;
    } spot[] = {{"VIDEO_RESIZE_HEIGHT", 909},
                {"CURSOR_FULL_CROSSHAIR", 102},
                {"CURSOR_INHERIT", 100},
                {"RGB", 0},
                {"RGBA", 0},
                {"SINGLE", 0},
                {"NORMAL", 0},
                {"LEFT", 0},
                {"DOWN", 0},
                {"HIDDEN", 0},
                {"NOT_VISIBLE", 0},
                {"MENU_NOT_IN_USE", 0},
                {"KEY_REPEAT_OFF", 0},
                {"GAME_MODE_ACTIVE", 0},
                {"CURSOR_RIGHT_ARROW", 0},
                {"DOUBLE", 2},
                {"KEY_F1", 1},
                {"WINDOW_WIDTH", 102},
                {"XLIB_IMPLEMENTATION", 13}};
    for (const auto& c : spot) EXPECT_TRUE(is_integer(constant(c.name), c.value)) << c.name;

    int count = 0;
// The included list expands this once per entry. For RGB, #name gives the string "RGB" for the VM
// call and GLUT_##name gives GLUT_RGB for the expected value. The bound 909 is the value of
// VIDEO_RESIZE_HEIGHT above.
#define GLUT_INTEGER_CONSTANT(name)                                 \
    EXPECT_TRUE(is_integer(constant(#name), GLUT_##name)) << #name; \
    EXPECT_LE(GLUT_##name, 909);                                    \
    ++count;
#include "../../glut/constants.def"
#undef GLUT_INTEGER_CONSTANT
    // Fixes the length of the list, so an entry dropped from it fails here instead of silently
    // going unchecked.
    EXPECT_EQ(count, 148);
    EXPECT_TRUE(vm.errors().empty());
}

}  // namespace
}  // namespace tarsel::test
