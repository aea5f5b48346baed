// Calls that freeglut answers by ending, crashing or hanging the process, each
// made where a tarsel program would make it: before the loop, from a display,
// idle, timer or menu callback, or while a menu is held open.  The module
// raises the precondition's error naming the GLUT function and what is wrong,
// skips the call and answers in the usual form; the program then goes on
// through the loop, its menu still opens and picks, and its window still draws.
#include <GL/freeglut.h>

#include "scenario.h"

namespace tarsel::test {
namespace {

// Where the call is made.
enum class From {
    program,     // before the loop
    display,     // display_0
    idle,        // idleCB_0
    timer,       // time_1
    menu_open,   // menuStateCB_3 as the menu opens
    timer_open,  // time_1 while the menu is held open
    idle_open,   // idleCB_0 while the menu is held open
    menu_pick,   // menu_1
};

struct Call {
    std::string method;
    std::vector<tsl_object_t> args;
    std::string what;                                     // the error's second text
    std::function<void()> first = [] {};                  // made just before, in the same callback
    std::function<bool()> skipped = [] { return true; };  // shows GLUT was not called
};

class Refusals;

struct Refusal {
    const char* name;
    From from;
    const char* kind;
    const char* function;  // the error's first text
    Form usual;
    std::function<Call(Refusals&)> arrange;  // makes what the call needs
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

std::string numbered(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// A 300x300 window at the origin with a menu of two entries on the right
// button, and a menu-status receiver.
class Refusals : public GlutScenario, public ::testing::WithParamInterface<Refusal> {
public:
    // For the table's arrangements.
    using GlutScenario::create_window;
    using GlutScenario::glut;
    using GlutScenario::handle;
    using GlutScenario::vm;

    tsl_object_t constant(const char* name) { return vm.call("GLUT", "GLUT", name).value; }
    int number(const tsl_object_t& handle) { return tsl::int_payload(handle); }

    tsl_object_t made_menu() {
        const tsl_object_t made = glut("_createMenu").value;
        glut("_addMenuEntry", {vm.string("one"), vm.integer(1)});
        glut("_addMenuEntry", {vm.string("two"), vm.integer(2)});
        return made;
    }

    tsl_object_t subwindow(const tsl_object_t& parent) {
        const Call made = subwindow_call(parent, "");
        return glut(made.method, made.args).value;
    }

    // createWindow with five arguments, parent first.
    Call subwindow_call(const tsl_object_t& parent, std::string what) {
        return {"createWindow",
                {parent, vm.integer(0), vm.integer(0), vm.integer(20), vm.integer(20)},
                std::move(what)};
    }

    void destroy(const tsl_object_t& window) {
        Vm::capture([&] { glut("_destroyWindow", {window}); });
    }

    // The menu's entry count, which a skipped change leaves at two.
    bool menu_unchanged() {
        glutSetMenu(number(menu));
        return glutGet(GLUT_MENU_NUM_ITEMS) == 2;
    }

    tsl_object_t window{}, menu{};
};

std::string gone(int window) { return numbered("window %d does not exist", window); }

const std::string in_use = "a menu is in use";
const std::string running = "the main loop is already running";

Call on_menu(std::string method, std::vector<tsl_object_t> args) {
    return {std::move(method), std::move(args), in_use};
}

const Refusal refusals[] = {
    // Menu changes while a menu is open: freeglut ends the process.
    {"CreateMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutCreateMenu", Form::fresh,
     [](Refusals&) { return on_menu("_createMenu", {}); }},
    {"DestroyMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutDestroyMenu", Form::receiver,
     [](Refusals& t) { return on_menu("_destroyMenu", {t.menu}); }},
    {"AddMenuEntryAsTheMenuOpens", From::menu_open, "MenuInUse", "glutAddMenuEntry", Form::receiver,
     [](Refusals& t) {
         Call c = on_menu("_addMenuEntry", {t.vm.string("three"), t.vm.integer(3)});
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"AddSubMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutAddSubMenu", Form::receiver,
     [](Refusals& t) {
         const tsl_object_t other = t.made_menu();
         t.glut("setMenu", {t.menu});
         Call c = on_menu("_addSubMenu", {t.vm.string("more"), other});
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"ChangeToMenuEntryAsTheMenuOpens", From::menu_open, "MenuInUse", "glutChangeToMenuEntry",
     Form::receiver,
     [](Refusals& t) {
         return on_menu("_changeToMenuEntry",
                        {t.vm.integer(1), t.vm.string("five"), t.vm.integer(5)});
     }},
    {"ChangeToSubMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutChangeToSubMenu",
     Form::receiver,
     [](Refusals& t) {
         const tsl_object_t other = t.made_menu();
         t.glut("setMenu", {t.menu});
         return on_menu("_changeToSubMenu", {t.vm.integer(1), t.vm.string("more"), other});
     }},
    {"RemoveMenuItemAsTheMenuOpens", From::menu_open, "MenuInUse", "glutRemoveMenuItem",
     Form::receiver,
     [](Refusals& t) {
         Call c = on_menu("removeMenuItem", {t.vm.integer(1)});
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"AttachMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutAttachMenu", Form::receiver,
     [](Refusals& t) { return on_menu("attachMenu", {t.constant("LEFT_BUTTON")}); }},
    {"DetachMenuAsTheMenuOpens", From::menu_open, "MenuInUse", "glutDetachMenu", Form::receiver,
     [](Refusals& t) { return on_menu("detachMenu", {t.constant("RIGHT_BUTTON")}); }},
    {"AddMenuEntryFromATimerWhileTheMenuIsOpen", From::timer_open, "MenuInUse", "glutAddMenuEntry",
     Form::receiver,
     [](Refusals& t) {
         Call c = on_menu("_addMenuEntry", {t.vm.string("three"), t.vm.integer(3)});
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"DestroyMenuWhenIdleWhileTheMenuIsOpen", From::idle_open, "MenuInUse", "glutDestroyMenu",
     Form::receiver, [](Refusals& t) { return on_menu("_destroyMenu", {t.menu}); }},

    // The loop from inside itself: nested loops overflow the stack or never return.
    {"MainLoopFromDisplay", From::display, "MainLoopRunning", "glutMainLoop", Form::nil,
     [](Refusals&) {
         return Call{"_mainLoop", {}, running};
     }},
    {"MainLoopWhenIdle", From::idle, "MainLoopRunning", "glutMainLoop", Form::nil,
     [](Refusals&) {
         return Call{"_mainLoop", {}, running};
     }},
    {"MainLoopFromATimer", From::timer, "MainLoopRunning", "glutMainLoop", Form::nil,
     [](Refusals&) {
         return Call{"_mainLoop", {}, running};
     }},
    {"MainLoopFromAMenuPick", From::menu_pick, "MainLoopRunning", "glutMainLoop", Form::nil,
     [](Refusals&) {
         return Call{"_mainLoop", {}, running};
     }},

    // Windows destroyed already: freeglut would free them twice.
    {"DestroyWindowTwiceBeforeTheLoop", From::program, "NoSuchWindow", "glutDestroyWindow",
     Form::nil,
     [](Refusals& t) {
         const tsl_object_t other = t.create_window(400, 0, 64, 64);
         t.destroy(other);
         return Call{"_destroyWindow", {other}, gone(t.number(other))};
     }},
    {"DestroyWindowTwiceInOneCallback", From::timer, "NoSuchWindow", "glutDestroyWindow", Form::nil,
     [](Refusals& t) {
         const tsl_object_t other = t.create_window(400, 0, 64, 64);
         Call c{"_destroyWindow", {other}, gone(t.number(other))};
         c.first = [&t, other] { t.destroy(other); };
         return c;
     }},
    {"DestroyParentThenChild", From::program, "NoSuchWindow", "glutDestroyWindow", Form::nil,
     [](Refusals& t) {
         const tsl_object_t parent = t.create_window(400, 0, 64, 64);
         const tsl_object_t child = t.subwindow(parent);
         t.destroy(parent);
         return Call{"_destroyWindow", {child}, gone(t.number(child))};
     }},
    // freeglut numbers a menu's own window among the windows.
    {"DestroyAMenusOwnWindow", From::program, "NoSuchWindow", "glutDestroyWindow", Form::nil,
     [](Refusals& t) {
         const int menu_window = t.number(t.window) + 1;
         return Call{"_destroyWindow",
                     {t.handle("HWindow", menu_window)},
                     numbered("window %d is a menu's own", menu_window)};
     }},

    // Submenu cycles: freeglut recurses without end when the menu opens.
    {"AddMenuAsItsOwnSubMenu", From::program, "SubMenuCycle", "glutAddSubMenu", Form::receiver,
     [](Refusals& t) {
         Call c{"_addSubMenu",
                {t.vm.string("self"), t.menu},
                numbered("menu %d would contain itself", t.number(t.menu))};
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"AddSubMenuClosingACycleThroughAnother", From::program, "SubMenuCycle", "glutAddSubMenu",
     Form::receiver,
     [](Refusals& t) {
         const tsl_object_t other = t.made_menu();
         t.glut("_addSubMenu", {t.vm.string("back"), t.menu});
         t.glut("setMenu", {t.menu});
         Call c{"_addSubMenu",
                {t.vm.string("on"), other},
                numbered("menu %d would contain itself", t.number(t.menu))};
         c.skipped = [&t] { return t.menu_unchanged(); };
         return c;
     }},
    {"ChangeToMenuAsItsOwnSubMenu", From::program, "SubMenuCycle", "glutChangeToSubMenu",
     Form::receiver,
     [](Refusals& t) {
         return Call{"_changeToSubMenu",
                     {t.vm.integer(1), t.vm.string("self"), t.menu},
                     numbered("menu %d would contain itself", t.number(t.menu))};
     }},

    // A subwindow in a window freeglut has queued for destruction.
    {"SubwindowOfADestroyedWindow", From::timer, "NoSuchWindow", "glutCreateSubWindow", Form::fresh,
     [](Refusals& t) {
         const tsl_object_t other = t.create_window(400, 0, 64, 64);
         Call c = t.subwindow_call(other, gone(t.number(other)));
         c.first = [&t, other] { t.destroy(other); };
         return c;
     }},
};

// The receiver method whose invocation makes the call.
const char* context_key(From from) {
    switch (from) {
        case From::program:
            break;
        case From::display:
            return "display_0";
        case From::idle:
        case From::idle_open:
            return "idleCB_0";
        case From::timer:
        case From::timer_open:
            return "time_1";
        case From::menu_open:
            return "menuStateCB_3";
        case From::menu_pick:
            return "menu_1";
    }
    return "";
}

bool opens_menu(From from) {
    return from == From::menu_open || from == From::timer_open || from == From::idle_open ||
           from == From::menu_pick;
}

TEST_P(Refusals, RaisesSkipsAndAnswersAsUsual) {
    const Refusal& refusal = GetParam();
    load();
    bind();
    window = create_window(0, 0, 300, 300);
    menu = made_menu();
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    const tsl_object_t computer = receiver_class("app/Computer", {"idleCB_0"});
    Call call = refusal.arrange(*this);
    ASSERT_TRUE(vm.errors().empty()) << vm.errors()[0].kind;

    bool made = false;
    Result result{};
    std::vector<Error> raised;
    auto make = [&] {
        made = true;
        call.first();
        vm.clear_errors();
        Vm::capture([&] { result = glut(call.method, call.args); });
        raised = vm.errors();
    };
    const std::string context = context_key(refusal.from);
    on_event = [&](const Event& e) {
        if (e.key == "menuStateCB_3" && e.args[0] == GLUT_MENU_IN_USE) {
            if (refusal.from == From::timer_open)
                glut("_timerFunc", {vm.integer(0), vm.integer(1)});
            if (refusal.from == From::idle_open) glut("idleFunc", {computer});
        }
        if (!made && e.key == context) make();
    };
    if (refusal.from == From::program) make();
    if (refusal.from == From::timer) glut("_timerFunc", {vm.integer(0), vm.integer(1)});
    if (refusal.from == From::idle) glut("idleFunc", {computer});

    // Open the menu, pick its first entry, then have the window drawn again.
    std::size_t displays = 0;
    when([&] { return shown_at(100, 100) && (made || opens_menu(refusal.from)); },
         [&] {
             move(100, 100);
             button(3, true);
         });
    when([&] { return !of("menuStateCB_3").empty() && (made || refusal.from == From::menu_pick); },
         [&] {
             for (int step = 1; step <= 10; ++step) move(100 + step, 100 + 2 * step);
             button(3, false);
         });
    when([&] { return made && !of("menu_1").empty(); },
         [&] {
             displays = of("display_0").size();
             glutPostWindowRedisplay(number(window));
         });
    bool skipped = false;  // asked while GLUT still holds the menus
    when([&] { return of("display_0").size() > displays; }, [&] { skipped = call.skipped(); });
    run_steps();

    ASSERT_TRUE(made);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, refusal.kind);
    EXPECT_EQ(raised[0].text1, refusal.function);
    EXPECT_EQ(raised[0].text2, call.what);
    EXPECT_EQ(result.form, form_after_raise(vm, refusal.usual));
    if (result.form == Form::fresh) {
        EXPECT_EQ(result.value.nfields, 0);
        EXPECT_EQ(tsl::payload_bits(result.value), 0u);
    }
    EXPECT_TRUE(skipped);
    ASSERT_FALSE(of("menu_1").empty());
    EXPECT_EQ(of("menu_1")[0].args, std::vector<int64_t>{1});
}

INSTANTIATE_TEST_SUITE_P(FatalPaths, Refusals, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarsel::test
