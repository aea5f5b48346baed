// What the window methods leave of GLUT's state and of their own records: the
// host's warning handler, the current window after a refusal, a subwindow
// placed as freeglut places it in C, and records that go once freeglut has
// closed their windows.
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <tuple>

#include "scenario.h"

namespace tarsel::test {
namespace {

int number(const tsl_object_t& handle) { return tsl::int_payload(handle); }

std::vector<std::string> host_warnings;

void host_warning(const char* format, va_list values) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, values);
    host_warnings.emplace_back(text);
}

class WindowRecords : public GlutScenario {
protected:
    void SetUp() override {
        GlutScenario::SetUp();
        load();
        bind();
    }

    Result subwindow(const tsl_object_t& parent, int x, int y, int width, int height) {
        Result r;
        Vm::capture([&] {
            r = glut("createWindow",
                     {parent, vm.integer(x), vm.integer(y), vm.integer(width), vm.integer(height)});
        });
        return r;
    }

    Result destroy(const tsl_object_t& window) {
        Result r;
        Vm::capture([&] { r = glut("_destroyWindow", {window}); });
        return r;
    }

public:
    struct Placement {
        int x, y, width, height;
        bool operator==(const Placement& other) const {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

protected:
    // The current window's place in its parent, as X has it.
    static Placement placement() {
        return {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                glutGet(GLUT_WINDOW_HEIGHT)};
    }
};

void PrintTo(const WindowRecords::Placement& p, std::ostream* os) {
    *os << p.width << " x " << p.height << " at " << p.x << ", " << p.y;
}

// Every method that once asked freeglut about a window by selecting it.
TEST_F(WindowRecords, TheHostsWarningHandlerStays) {
    glutInitWarningFunc(host_warning);
    const tsl_object_t first = create_window(0, 0, 64, 64);
    const tsl_object_t second = create_window(100, 0, 64, 64);
    glut("_createMenu");
    EXPECT_NE(number(subwindow(first, 0, 0, 20, 20).value), 0);
    glutSetWindow(number(second));
    EXPECT_EQ(destroy(first).form, Form::nil);
    EXPECT_TRUE(vm.errors().empty());
    EXPECT_TRUE(host_warnings.empty()) << host_warnings.front();

    glutSetWindow(9999);
    ASSERT_EQ(host_warnings.size(), 1u);
    EXPECT_EQ(host_warnings[0], "glutSetWindow(): window ID 9999 not found!");
}

// freeglut places a subwindow by its parent's size as its loop last saw it:
// none before the parent is shown, its own once it is.  The module's
// subwindow lands where plain C's does.
TEST_F(WindowRecords, ARelativeSubwindowIsPlacedAsInC) {
    const tsl_object_t parent = create_window(0, 0, 300, 100);
    std::vector<std::pair<Placement, Placement>> placed;
    const auto both = [&] {
        glutSetWindow(number(parent));
        const Result made = subwindow(parent, -100, 0, -400, 50);
        ASSERT_EQ(made.form, Form::fresh);
        ASSERT_NE(number(made.value), 0);
        const Placement module = placement();
        glutCreateSubWindow(number(parent), -100, 0, -400, 50);
        glutDisplayFunc([] {});
        placed.emplace_back(module, placement());
    };
    both();
    when([&] { return shown_at(150, 50); }, [&] { both(); });
    when([&] { return shown_at(150, 20, 2); }, [&] { leave(); });
    run_steps();
    EXPECT_TRUE(vm.errors().empty());
    ASSERT_EQ(placed.size(), 2u);
    for (const auto& [module, c] : placed) EXPECT_EQ(module, c);
    EXPECT_EQ(placed[1].first, (Placement{-100, 0, 300, 50}));
}

// A refused subwindow leaves GLUT's current window as it was, also none.
TEST_F(WindowRecords, ARefusedSubwindowLeavesNoWindowCurrent) {
    const tsl_object_t parent = create_window(0, 0, 300, 100);
    const tsl_object_t other = create_window(400, 0, 64, 64);
    destroy(other);
    ASSERT_EQ(glutGetWindow(), 0);
    for (const auto& [refused, x, width] :
         {std::tuple(parent, 0, -300), std::tuple(parent, 0, 65536), std::tuple(other, 0, 20)}) {
        vm.clear_errors();
        const Result r = subwindow(refused, x, 0, width, 50);
        EXPECT_EQ(number(r.value), 0);
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(glutGetWindow(), 0) << vm.errors()[0].text2;
    }
    EXPECT_EQ(vm.errors().back().kind, "NoSuchWindow");
}

// Round trips of a window with a subwindow and a menu, each closed by GLUT's
// loop before the next: afterwards none of their numbers is refused, so no
// record of them is left.
TEST_F(WindowRecords, RecordsGoOnceFreeglutHasClosedTheirWindows) {
    const tsl_object_t kept = create_window(0, 0, 64, 64);
    constexpr int rounds = 200;
    std::vector<tsl_object_t> gone;
    std::vector<Error> refused;
    std::function<void()> round = [&] {
        const tsl_object_t window = create_window(100, 0, 64, 64);
        const tsl_object_t child = subwindow(window, 0, 0, 20, 20).value;
        const tsl_object_t menu = glut("_createMenu").value;
        glut("_destroyMenu", {menu});
        destroy(window);
        gone.insert(gone.end(), {window, child, handle("HWindow", number(child) + 1)});
        glutSetWindow(number(kept));
        if (gone.size() < 3 * rounds) {
            at(1, round);
            return;
        }
        at(1, [&] {
            EXPECT_TRUE(vm.errors().empty());
            for (const tsl_object_t& window : gone) destroy(window);
            refused = vm.errors();
            leave();
        });
    };
    at(1, round);
    run(60000);
    ASSERT_EQ(gone.size(), 3u * rounds);
    EXPECT_TRUE(refused.empty()) << refused.size() << " numbers still refused, the first "
                                 << refused.front().text2;
}

}  // namespace
}  // namespace tarsel::test
