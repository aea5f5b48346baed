// Pop-up menus opened and picked with real X input.
#include <GL/freeglut.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "scenario.h"

namespace tarsel::test {
namespace {

const std::string integer = "tarsel/lang/Integer";
const std::string strbuf = "tarsel/lang/StringBuffer";

class Menus : public GlutScenario {
protected:
    tsl_object_t constant(const char* name) { return vm.call("GLUT", "GLUT", name).value; }

    int number(const tsl_object_t& handle) { return tsl::int_payload(handle); }
    int current_menu() { return number(glut("getMenu").value); }

    // Presses the right button at (100,100) and, once the menu is open,
    // releases it `below` pixels lower after motion there: GLUT highlights an
    // entry only after motion over it.  Needs a menu-status receiver; `opened`
    // menus have opened and closed before.
    void pick(int below, std::size_t opened = 0) {
        when([this] { return shown_at(100, 100); },
             [this] {
                 move(100, 100);
                 button(3, true);
             });
        when([this, opened] { return of("menuStateCB_3").size() > 2 * opened; },
             [this, below] { release(below); });
        when([this, opened] { return of("menuStateCB_3").size() >= 2 * opened + 2; }, [] {});
    }

    void release(int below) {
        for (int step = 1; step <= 10; ++step) move(100 + step, 100 + below * step / 10);
        button(3, false);
    }

    // A step's condition that holds `ms` milliseconds after it is first asked:
    // by then GLUT's loop has run the work that waits for freeglut.
    static std::function<bool()> later(int ms) {
        auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
        return [since, ms] {
            const auto now = std::chrono::steady_clock::now();
            if (!*since) *since = now;
            return now - **since > std::chrono::milliseconds(ms);
        };
    }

    // Opens the menu, runs `open` once it has been open a while, picks the
    // first entry and waits for the pick: with or without a status receiver.
    void pick_first(std::function<void()> open) {
        when([this] { return shown_at(100, 100); },
             [this] {
                 move(100, 100);
                 button(3, true);
             });
        when(later(300), [this, open] {
            open();
            release(20);
        });
        when([this] { return !of("menu_1").empty(); }, [] {});
    }
};

TEST_F(Menus, PickingAnEntryInvokesMenuWithItsValue) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    const Result menu = glut("_createMenu");
    ASSERT_EQ(menu.form, Form::fresh);
    EXPECT_EQ(menu.value.type, vm.sym("GLUT/HMenu"));
    EXPECT_EQ(tsl::payload_bits(menu.value), tsl::signed_payload(glutGetMenu()));
    EXPECT_EQ(glut("_addMenuEntry", {vm.string("three"), vm.integer(3)}).form, Form::receiver);
    EXPECT_EQ(glut("_addMenuEntry", {vm.string("four"), vm.integer(4)}).form, Form::receiver);
    EXPECT_EQ(glut("attachMenu", {constant("RIGHT_BUTTON")}).form, Form::receiver);
    const Result current = glut("getMenu");
    EXPECT_EQ(current.form, Form::fresh);
    EXPECT_EQ(current.value.type, menu.value.type);
    EXPECT_EQ(current.value.fields, menu.value.fields);
    EXPECT_EQ(glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})}).form,
              Form::nil);
    pick(20);
    run_steps();
    const auto picks = of("menu_1");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].args, std::vector<int64_t>{3});
    EXPECT_EQ(picks[0].self, receiver);
    const auto states = of("menuStateCB_3");
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0].args, (std::vector<int64_t>{GLUT_MENU_IN_USE, 100, 100}));
    EXPECT_EQ(states[1].args[0], GLUT_MENU_NOT_IN_USE);
    EXPECT_EQ(states[0].self, vm.gc_roots()[1]);  // the module's menu-status record
    EXPECT_TRUE(vm.errors().empty());
}

// While a menu is open a key reaches no method, not even once the menu has
// closed, and neither the press that opens it nor the release that picks
// reaches mouse_4.
TEST_F(Menus, WhileAMenuIsOpenNeitherKeysNorItsButtonReachTheReceiver) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    glut("_createMenu");
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    const unsigned a = keycode(XK_a), b = keycode(XK_b);
    auto type = [this](unsigned code) {
        key(code, true);
        key(code, false);
    };
    when([this] { return shown_at(100, 100); },
         [this] {
             move(100, 100);
             button(3, true);
         });
    when([this] { return !of("menuStateCB_3").empty(); },
         [this, type, a] {
             type(a);
             for (int step = 1; step <= 10; ++step) move(100 + step, 100 + 2 * step);
             button(3, false);
         });
    when([this] { return of("menu_1").size() == 1; }, [type, b] { type(b); });
    when([this] { return !of("keyboard_3").empty(); }, [] {});
    run_steps();
    const auto keys = of("keyboard_3");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].args[0], 'b');
    EXPECT_TRUE(of("mouse_4").empty());
}

TEST_F(Menus, AMenuMadeBeforeTheReceiverIsBoundInvokesNothing) {
    load();
    receiver_class("app/Glut", glut_receiver_keys);
    vm.bind_global("GLUT/glut", vm.instance("app/Glut"));  // bound, but _init never runs
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(300, 300);
    glutCreateWindow("unbound");
    glutDisplayFunc([] {});
    glut("_createMenu");
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    // The menu-status receiver needs only the package initialiser: it shows the menu opened.
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    pick(20);
    run_steps();
    EXPECT_FALSE(of("menuStateCB_3").empty());
    EXPECT_TRUE(of("menu_1").empty());
}

TEST_F(Menus, BadArgumentsAreReportedAndRejectedLabelsNeverReachGlut) {
    load();
    bind();
    create_window(0, 0, 100, 100);
    const tsl_object_t menu = glut("_createMenu").value;
    glut("_addMenuEntry", {vm.string("one"), vm.integer(1)});
    const tsl_object_t label = vm.string("label");
    const tsl_object_t five = vm.integer(5);  // no address: read as a label it would crash
    const tsl_object_t f = vm.real(1.0f);
    const std::string hmenu = "GLUT/HMenu";
    const std::string button = "GLUT/HMouseButton";
    const struct {
        const char* method;
        std::vector<tsl_object_t> args;
        const char* name;
        int index;
        std::string actual, expected;
    } cases[] = {
        {"attachMenu", {vm.integer(2)}, "GLUT_Metaglut_attachMenu_1", 0, integer, button},
        {"detachMenu", {vm.integer(2)}, "GLUT_Metaglut_detachMenu_1", 0, integer, button},
        {"_addMenuEntry",
         {five, vm.integer(2)},
         "GLUT_Metaglut__addMenuEntry_2",
         0,
         integer,
         strbuf},
        {"_addMenuEntry",
         {label, f},
         "GLUT_Metaglut__addMenuEntry_2",
         1,
         "tarsel/lang/Float",
         integer},
        {"_addSubMenu", {five, menu}, "GLUT_Metaglut__addSubMenu_2", 0, integer, strbuf},
        {"_changeToMenuEntry",
         {vm.integer(1), five, vm.integer(2)},
         "GLUT_Metaglut__changeToMenuEntry_3",
         1,
         integer,
         strbuf},
        {"_changeToSubMenu",
         {vm.integer(1), five, menu},
         "GLUT_Metaglut__changeToSubMenu_3",
         1,
         integer,
         strbuf},
        {"_changeToSubMenu",
         {vm.integer(1), label, vm.integer(9999)},  // read as a menu, no such menu
         "GLUT_Metaglut__changeToSubMenu_3",
         2,
         integer,
         hmenu},
        {"setMenu",
         {vm.integer(tsl::int_payload(menu))},
         "GLUT_Metaglut_setMenu_1",
         0,
         integer,
         hmenu},
        // When the raise returns, a rejected number is still read: this removes
        // entry 2, the one valued by a Float (neither is made when it unwinds).
        {"removeMenuItem",
         {handle("HMenu", 2)},
         "GLUT_Metaglut_removeMenuItem_1",
         0,
         hmenu,
         integer},
    };
    for (const auto& c : cases) {
        vm.clear_errors();
        Result r;
        const Output out = Vm::capture([&] { r = glut(c.method, c.args); });
        EXPECT_EQ(out.out, check_arg_line(c.name, c.index, c.actual, c.expected)) << c.method;
        ASSERT_EQ(vm.errors().size(), 1u) << c.method;
        EXPECT_TRUE(is_type_mismatch(vm.errors()[0], c.expected, c.actual)) << c.method;
        EXPECT_EQ(r.form, form_after_raise(vm, Form::receiver)) << c.method;
    }
    glutSetMenu(tsl::int_payload(menu));
    // Rejected labels added nothing.
    EXPECT_EQ(glutGet(GLUT_MENU_NUM_ITEMS), 1);

    vm.clear_errors();
    Result r;
    const Output out = Vm::capture([&] { r = glut("_destroyMenu", {five}); });
    EXPECT_EQ(out.out, check_arg_line("GLUT_Metaglut_destroyMenu_1", 0, integer, hmenu));
    EXPECT_EQ(r.form, form_after_raise(vm, Form::receiver));
    EXPECT_EQ(glut("_destroyMenu", {menu}).form, Form::receiver);
}

// freeglut makes the picked menu current again once its callback returns, so
// a menu destroyed from its own callback goes only then: no freed menu is
// left current.
TEST_F(Menus, AMenuDestroyedFromItsOwnCallbackGoesOnceTheCallbackReturns) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    const tsl_object_t menu = glut("_createMenu").value;
    const int number = tsl::int_payload(menu);
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    int current_in_callback = 0;
    on_event = [&](const Event& e) {
        if (e.key != "menu_1") return;
        EXPECT_EQ(glut("_destroyMenu", {menu}).form, Form::receiver);
        current_in_callback = glutGetMenu();
    };
    pick(20);
    when([&] { return glutGetMenu() != number; },
         [&] {
             glut("setMenu", {menu});
             EXPECT_EQ(glutGetMenu(), 0);  // destroyed
         });
    run_steps();
    ASSERT_EQ(of("menu_1").size(), 1u);
    EXPECT_EQ(current_in_callback, number);
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut still reads the closing menu for the pick after the status
// callback has heard that it closed: destroyed there, it goes once freeglut is
// done, and the menu made in its place opens and picks next time.
TEST_F(Menus, AMenuRebuiltAsItClosesWorksOnTheNextOpen) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    tsl_object_t menu = glut("_createMenu").value;
    const int first = number(menu);
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    int current_after_destroy = 0;
    on_event = [&](const Event& e) {
        if (e.key != "menuStateCB_3" || e.args[0] != GLUT_MENU_NOT_IN_USE || number(menu) != first)
            return;
        glut("_destroyMenu", {menu});
        current_after_destroy = current_menu();
        menu = glut("_createMenu").value;
        glut("_addMenuEntry", {vm.string("four"), vm.integer(4)});
        glut("attachMenu", {constant("RIGHT_BUTTON")});
    };
    pick(20);
    pick(20, 1);
    bool gone = false;
    when(later(100), [&] {
        glutSetMenu(first);
        gone = glutGetMenu() != first;
    });
    run_steps();
    const auto picks = of("menu_1");
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].args, std::vector<int64_t>{3});
    EXPECT_EQ(picks[1].args, std::vector<int64_t>{4});
    EXPECT_EQ(current_after_destroy, first);  // not yet gone
    EXPECT_TRUE(gone);
    EXPECT_TRUE(vm.errors().empty());
}

// The entry picked is still read after the status callback; removed there,
// it goes once freeglut is done, and the menu counts it meanwhile.
TEST_F(Menus, AnEntryRemovedAsTheMenuClosesGoesAfterThePick) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    const int menu = number(glut("_createMenu").value);
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("_addMenuEntry", {vm.string("four"), vm.integer(4)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    const auto items = [&] {
        return tsl::int_payload(glut("get", {vm.integer(GLUT_MENU_NUM_ITEMS)}).value);
    };
    std::vector<int> counts;
    on_event = [&](const Event& e) {
        if (e.key == "menuStateCB_3" && e.args[0] == GLUT_MENU_NOT_IN_USE) {
            glut("removeMenuItem", {vm.integer(1)});
            counts.push_back(items());
        }
        if (e.key == "menu_1") counts.push_back(items());
    };
    pick(20);
    when(later(100), [&] {
        glutSetMenu(menu);
        counts.push_back(items());
    });
    run_steps();
    ASSERT_EQ(of("menu_1").size(), 1u);
    EXPECT_EQ(of("menu_1")[0].args, std::vector<int64_t>{3});
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1}));
    EXPECT_TRUE(vm.errors().empty());
}

// freeglut makes current again after the pick the menu that was current as
// the menu closed: made current by the status callback and destroyed by the
// pick's menu_1, it goes once freeglut is done, and no menu is current then.
TEST_F(Menus, TheMenuMadeCurrentAgainAfterThePickGoesOnceFreeglutIsDone) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    const tsl_object_t other = glut("_createMenu").value;
    glut("_createMenu");
    glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    on_event = [&](const Event& e) {
        if (e.key == "menuStateCB_3" && e.args[0] == GLUT_MENU_IN_USE) glut("setMenu", {other});
        if (e.key == "menu_1") glut("_destroyMenu", {other});
    };
    pick(20);
    int after = -1;
    when(later(100), [&] { after = current_menu(); });
    run_steps();
    ASSERT_EQ(of("menu_1").size(), 1u);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(vm.errors().empty());
}

// The current menu while TOP {a, sub -> SUB {x}} is open, in the pick's
// menu_1 and after it, as letters: T, S, O for OTHER, - for none.  `seen` is
// what the same program in C shows with freeglut and the same input.
struct CurrentMenuCase {
    const char* name;
    bool receiver;
    bool submenu;  // picks SUB's x, else TOP's a
    bool other;    // OTHER is current before the open, else no menu is
    const char* seen;
};

const CurrentMenuCase current_menu_cases[] = {
    {"TopPickOtherCurrent", false, false, true, "OTO"},
    {"TopPickNoneCurrent", false, false, false, "-T-"},
    {"SubmenuPickOtherCurrent", false, true, true, "OSO"},
    {"SubmenuPickNoneCurrent", false, true, false, "-S-"},
    {"WithReceiverTopPickOtherCurrent", true, false, true, "TTT"},
    {"WithReceiverTopPickNoneCurrent", true, false, false, "TTT"},
    {"WithReceiverSubmenuPickOtherCurrent", true, true, true, "TTT"},
    {"WithReceiverSubmenuPickNoneCurrent", true, true, false, "TTT"},
};

void PrintTo(const CurrentMenuCase& c, std::ostream* os) { *os << c.name; }

class CurrentMenu : public Menus, public ::testing::WithParamInterface<CurrentMenuCase> {};

// A submenu entry picks nothing on the release of the button held over it:
// it opens the submenu, and a click there, once the pointer has been seen
// over it, picks.  TOP opens at (100,100),
// 27 pixels an entry; SUB opens beside "sub" at (148,125).
TEST_P(CurrentMenu, IsFreegluts) {
    const CurrentMenuCase& c = GetParam();
    load();
    bind();
    create_window(0, 0, 300, 300);
    const int sub = number(glut("_createMenu").value);
    glut("_addMenuEntry", {vm.string("x"), vm.integer(21)});
    const int top = number(glut("_createMenu").value);
    glut("_addMenuEntry", {vm.string("a"), vm.integer(11)});
    glut("_addSubMenu", {vm.string("sub"), handle("HMenu", sub)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    const tsl_object_t other = glut("_createMenu").value;
    glut("_addMenuEntry", {vm.string("o"), vm.integer(31)});
    if (!c.other) glut("_destroyMenu", {other});
    if (c.receiver) glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    std::string seen;
    const auto letter = [&](int menu) {
        return menu == top ? 'T' : menu == sub ? 'S' : menu == number(other) ? 'O' : menu == 0 ? '-' : '?';
    };
    on_event = [&](const Event& e) {
        if (e.key == "menu_1") seen += letter(current_menu());
    };
    when([this] { return shown_at(100, 100); },
         [this] {
             move(100, 100);
             button(3, true);
         });
    when(later(300), [&] {
        seen += letter(current_menu());
        release(c.submenu ? 45 : 20);
    });
    if (c.submenu) {
        when([this] { return shown_at(156, 140); },
             [this] {
                 for (int step = 1; step <= 10; ++step) move(110 + 46 * step / 10, 145 - step / 2);
             });
        when(later(300), [this] {
            button(1, true);
            button(1, false);
        });
    }
    when([this] { return !of("menu_1").empty(); }, [] {});
    when(later(100), [&] { seen += letter(current_menu()); });
    run_steps();
    ASSERT_EQ(of("menu_1").size(), 1u);
    EXPECT_EQ(of("menu_1")[0].args, std::vector<int64_t>{c.submenu ? 21 : 11});
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(vm.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Picks, CurrentMenu, ::testing::ValuesIn(current_menu_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no status callback freeglut makes the menu current before the pick
// current again after menu_1: destroyed there, it goes once freeglut is done
// (in C it is left current, freed), while the picked menu goes at once, as
// in C.  Letters as above: the current menu after the destroy in menu_1, and
// after the pick.
struct DestroyInPickCase {
    const char* name;
    bool picked;  // destroys TOP, else OTHER
    const char* seen;
};

void PrintTo(const DestroyInPickCase& c, std::ostream* os) { *os << c.name; }

class DestroyInPick : public Menus, public ::testing::WithParamInterface<DestroyInPickCase> {};

TEST_P(DestroyInPick, LeavesNoFreedMenuCurrent) {
    const DestroyInPickCase& c = GetParam();
    load();
    bind();
    create_window(0, 0, 300, 300);
    const tsl_object_t top = glut("_createMenu").value;
    glut("_addMenuEntry", {vm.string("a"), vm.integer(11)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    const tsl_object_t other = glut("_createMenu").value;
    const auto letter = [&](int menu) {
        return menu == number(top) ? 'T' : menu == number(other) ? 'O' : menu == 0 ? '-' : '?';
    };
    std::string seen;
    on_event = [&](const Event& e) {
        if (e.key != "menu_1") return;
        glut("_destroyMenu", {c.picked ? top : other});
        seen += letter(current_menu());
    };
    pick_first([] {});
    when(later(100), [&] {
        seen += letter(current_menu());
        glut("setMenu", {c.picked ? top : other});
        seen += letter(current_menu());
    });
    run_steps();
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(vm.errors().empty());
}

const DestroyInPickCase destroy_in_pick_cases[] = {
    {"PickedMenu", true, "-OO"},
    {"MenuCurrentBeforeThePick", false, "T--"},
};

INSTANTIATE_TEST_SUITE_P(NoReceiver, DestroyInPick, ::testing::ValuesIn(destroy_in_pick_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no status callback registered freeglut is still asked whether a menu
// is open: a change while one is refused, the same change after the pick works.
TEST_F(Menus, WithoutAReceiverAChangeWhileAMenuIsOpenIsRefused) {
    load();
    bind();
    create_window(0, 0, 300, 300);
    glut("_createMenu");
    glut("_addMenuEntry", {vm.string("one"), vm.integer(1)});
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    std::vector<std::string> kinds;
    const auto add = [&] {
        vm.clear_errors();
        glut("_addMenuEntry", {vm.string("late"), vm.integer(2)});
        kinds.push_back(vm.errors().empty() ? "" : vm.errors()[0].kind);
    };
    int items = 0;
    pick_first(add);
    when(later(100), [&] {
        add();
        items = glutGet(GLUT_MENU_NUM_ITEMS);
    });
    run_steps();
    EXPECT_EQ(kinds, (std::vector<std::string>{"MenuInUse", ""}));
    EXPECT_EQ(items, 2);
}

// A menu with no entries opens as an empty box that picks nothing, attached
// itself or reached as a submenu: plain freeglut opens it 0 high, which X
// refuses, ending the process (or hanging it, for a submenu).
class EmptyMenu : public Menus, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyMenu, OpensAndClosesPickingNothing) {
    const bool submenu = GetParam();
    load();
    bind();
    create_window(0, 0, 300, 300);
    const tsl_object_t empty = glut("_createMenu").value;
    if (submenu) {
        glut("_createMenu");
        glut("_addMenuEntry", {vm.string("one"), vm.integer(1)});
        glut("_addSubMenu", {vm.string("sub"), empty});
        glut("_addMenuEntry", {vm.string("three"), vm.integer(3)});
    }
    glut("attachMenu", {constant("RIGHT_BUTTON")});
    glut("menuStateFunc", {receiver_class("app/MenuState", {"menuStateCB_3"})});
    when([this] { return shown_at(100, 100); },
         [this] {
             move(100, 100);
             button(3, true);
         });
    when([this] { return !of("menuStateCB_3").empty(); },
         [this, submenu] { release(submenu ? 45 : 2); });
    when(later(300), [this] {
        move(250, 250);
        button(1, true);
        button(1, false);
    });
    when([this] { return of("menuStateCB_3").size() >= 2; }, [] {});
    when(later(100), [] {});
    run_steps();
    const auto states = of("menuStateCB_3");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].args[0], GLUT_MENU_IN_USE);
    EXPECT_EQ(states[1].args[0], GLUT_MENU_NOT_IN_USE);
    EXPECT_TRUE(of("menu_1").empty());
    EXPECT_TRUE(vm.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Menus, EmptyMenu, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Submenu" : "Attached"; });

}  // namespace
}  // namespace tarsel::test
