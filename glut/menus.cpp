// Pop-up menus; every menu's callback is menufunc, reached through
// menu_choice.  A rejected label is never read as characters: the GLUT call
// is skipped.
#include "menus.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <map>
#include <vector>

#include "live_windows.h"
#include "method.h"
#include "trampolines.h"

// freeglut's own lookup of the open menu, which libglut exports.
struct SFG_Menu;
extern "C" SFG_Menu* fgGetActiveMenu(void);

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

// Menus made by _createMenu and not destroyed since, with the submenu of each
// entry in order (0 for a plain entry).  freeglut keeps no record of menu
// cycles, which the submenu check needs.
std::map<int, std::vector<int>> made_menus;

// GLUT's current menu as the program left it: what freeglut makes current
// again after a pick.
int program_menu = 0;

// From the moment a menu closes with a status callback registered until
// freeglut is done with it: the menu that closes, whose entries and submenus
// freeglut still reads for the pick.  From then, or from the pick's callback
// with no status callback, the menu freeglut makes current again afterwards.
// Destroying either, or removing an entry of the first, would leave freeglut
// reading freed memory, so that waits in `deferred` until freeglut is done.
int closing_menu = 0;
int restored_menu = 0;
struct MenuChange {
    int menu;
    int entry;  // 0: destroy the menu
};
std::vector<MenuChange> deferred;

// freeglut makes the context all menus share with the first menu.
bool menu_context_made = false;

void menu_made(int menu) {
    if (menu == 0) return;
    made_menus[menu];
    menu_context_made = true;
}

// freeglut removes the entries that led to a destroyed menu, and closes its
// window with it.
void menu_destroyed(int menu) {
    made_menus.erase(menu);
    menu_window_destroyed(menu);
    for (auto& [owner, entries] : made_menus)
        entries.erase(std::remove(entries.begin(), entries.end(), menu), entries.end());
}

void entry_added(int menu, int submenu) {
    auto found = made_menus.find(menu);
    if (found != made_menus.end()) found->second.push_back(submenu);
}

// Entry numbers count from 1; freeglut ignores any other.
void entry_changed(int menu, int entry, int submenu) {
    auto found = made_menus.find(menu);
    if (found == made_menus.end()) return;
    std::vector<int>& entries = found->second;
    if (entry >= 1 && entry <= static_cast<int>(entries.size())) entries[entry - 1] = submenu;
}

void entry_removed(int menu, int entry) {
    auto found = made_menus.find(menu);
    if (found == made_menus.end()) return;
    std::vector<int>& entries = found->second;
    if (entry >= 1 && entry <= static_cast<int>(entries.size()))
        entries.erase(entries.begin() + (entry - 1));
}

// True when `inner` is `outer` or is reached through its submenus.
bool holds_menu(int outer, int inner) {
    if (outer == inner) return true;
    auto found = made_menus.find(outer);
    if (found == made_menus.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [inner](int submenu) { return submenu != 0 && holds_menu(submenu, inner); });
}

// Whether freeglut has a pop-up menu open.  Its public API cannot say, and
// the one public way to hear of it, a menu status callback, makes freeglut
// change its current menu as each menu opens and closes.  freeglut's lookup
// of the open menu reads the flags it sets and clears together with its
// count of open menus, the count its menu functions end the process on.
bool menu_in_use() { return fgGetActiveMenu() != nullptr; }

bool no_menu_in_use(tsl_threadenv_t* threadenv, const char* function) {
    if (!menu_in_use()) return true;
    refuse(threadenv, Precondition::no_menu_in_use, function, menu_in_use_text);
    return false;
}

// Adding `submenu` to the current menu must not make a menu its own submenu.
bool no_submenu_cycle(tsl_threadenv_t* threadenv, const char* function, int submenu) {
    const int current = glutGetMenu();
    if (current == 0 || !holds_menu(submenu, current)) return true;
    refuse_formatted(threadenv, Precondition::no_submenu_cycle, function, submenu_cycle_text,
                     current);
    return false;
}

void destroy_menu(int menu) {
    glutDestroyMenu(menu);
    menu_destroyed(menu);
    program_menu = glutGetMenu();
}

void remove_entry(int menu, int entry) {
    glutRemoveMenuItem(entry);
    entry_removed(menu, entry);
}

// While a menu stays open, finish_closing looks again every 10 ms: freeglut's
// loop sleeps until its next timer, so a timer of 0 ms would run on every
// pass and keep a core busy for as long as the menu is held open, while 10 ms
// keeps a deferred change within a frame of the menu closing.
constexpr unsigned open_menu_poll_ms = 10;

// Runs from GLUT's loop once freeglut is done with a closing menu, and again
// later while a menu is open, as no menu may change then.  GLUT's current
// window and menu stay as they were, unless that menu goes.
void finish_closing(int) {
    if (menu_in_use()) {
        glutTimerFunc(open_menu_poll_ms, finish_closing, 0);
        return;
    }
    closing_menu = restored_menu = 0;
    const std::vector<MenuChange> changes = std::move(deferred);
    deferred.clear();
    const int window = glutGetWindow();
    const int current = glutGetMenu();
    for (const MenuChange& change : changes) {
        if (change.entry == 0) {
            destroy_menu(change.menu);
            continue;
        }
        glutSetMenu(change.menu);
        if (glutGetMenu() == change.menu) remove_entry(change.menu, change.entry);
    }
    if (current != 0) glutSetMenu(current);
    if (window != 0) glutSetWindow(window);
    program_menu = glutGetMenu();
}

// freeglut makes the menu current before the pick current again after the
// callback.  With a status callback it is the menu that opened, or the one
// the program chose while it was open, and the closing stays until
// finish_closing; with none it is the program's own.
void menu_choice(int value) {
    const bool closing = closing_menu != 0;
    if (!closing) restored_menu = program_menu;
    menufunc(value);
    program_menu = restored_menu;
    if (!closing) restored_menu = 0;
}

bool is_closing(int menu) {
    return closing_menu != 0 && menu != 0 && holds_menu(closing_menu, menu);
}

bool must_wait(int menu) { return is_closing(menu) || (menu != 0 && menu == restored_menu); }

// With no closing to end, nothing else runs finish_closing.
void defer(int menu, int entry) {
    for (const MenuChange& change : deferred) {
        if (change.menu == menu && change.entry == 0) return;  // it goes anyway
    }
    if (deferred.empty() && closing_menu == 0) glutTimerFunc(0, finish_closing, 0);
    deferred.push_back({menu, entry});
}

int current_items() { return glutGet(GLUT_MENU_NUM_ITEMS); }

// freeglut sizes a menu's window only as its entries change, and opens a
// menu that never had one 0 high, which X refuses with an error that ends
// the process (or, for a submenu, hangs it).  An entry added and removed at
// once sizes the current menu as the empty box it is: it opens and picks
// nothing.
void size_new_menu() {
    glutAddMenuEntry("", 0);
    glutRemoveMenuItem(1);
}

// Appends an entry to the current menu; freeglut adds none for a submenu it
// does not know.
template <class Add>
void add_entry(Add add, int submenu) {
    const int menu = glutGetMenu();
    if (menu == 0) return;
    const int before = current_items();
    add();
    if (current_items() > before) entry_added(menu, submenu);
}

}  // namespace

// freeglut has made the menu that opens or closes current.  A closing menu
// is still read for the pick that may follow.
void tarsel_glut::watch_menu_status(int status, int x, int y) {
    if (status != GLUT_MENU_IN_USE) {
        closing_menu = glutGetMenu();
        restored_menu = program_menu;
        glutTimerFunc(0, finish_closing, 0);
    }
    menustatefunc(status, x, y);
    if (status == GLUT_MENU_IN_USE) program_menu = glutGetMenu();
}

void tarsel_glut::forget_menus() {
    made_menus.clear();
    program_menu = closing_menu = restored_menu = 0;
    deferred.clear();
    menu_context_made = false;
}

GLUT_METHOD(GLUT_Metaglut__createMenu_0, "glutCreateMenu", menu) {
    tsl_object_t* slot = tsl::push_value(threadenv, hmenu_class, 0);
    if (!no_menu_in_use(threadenv, function) ||
        !display_mode_possible(threadenv, function, !menu_context_made))
        return slot;
    const int menu = glutCreateMenu(menu_choice);
    size_new_menu();
    menu_made(menu);
    if (menu != 0) menu_window_made();
    program_menu = glutGetMenu();
    return tsl::fill(slot, hmenu_class, tsl::signed_payload(menu));
}

GLUT_METHOD(GLUT_Metaglut__destroyMenu_1, "glutDestroyMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyMenu_1", {hmenu_class});
    const int menu = number_arg(argv, 0);
    if (!no_menu_in_use(threadenv, function)) return self;
    if (must_wait(menu)) {
        defer(menu, 0);
    } else {
        destroy_menu(menu);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut_getMenu_0, "glutGetMenu", menu) {
    return push_handle(threadenv, hmenu_class, glutGetMenu());
}

GLUT_METHOD(GLUT_Metaglut_setMenu_1, "glutSetMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_setMenu_1", {hmenu_class});
    glutSetMenu(number_arg(argv, 0));
    program_menu = glutGetMenu();
    return self;
}

GLUT_METHOD(GLUT_Metaglut__addMenuEntry_2, "glutAddMenuEntry", receiver) {
    const char* name = "GLUT_Metaglut__addMenuEntry_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, integer, name);
    if (!label || !no_menu_in_use(threadenv, function)) return self;
    add_entry([&] { glutAddMenuEntry(label, number_arg(argv, 1)); }, 0);
    return self;
}

GLUT_METHOD(GLUT_Metaglut__addSubMenu_2, "glutAddSubMenu", receiver) {
    const char* name = "GLUT_Metaglut__addSubMenu_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, hmenu_class, name);
    const int submenu = number_arg(argv, 1);
    if (!label || !no_menu_in_use(threadenv, function) ||
        !no_submenu_cycle(threadenv, function, submenu))
        return self;
    add_entry([&] { glutAddSubMenu(label, submenu); }, submenu);
    return self;
}

GLUT_METHOD(GLUT_Metaglut__changeToMenuEntry_3, "glutChangeToMenuEntry", receiver) {
    const char* name = "GLUT_Metaglut__changeToMenuEntry_3";
    tsl::check_arg(threadenv, argv, 0, integer, name);
    const char* label = string_arg(threadenv, argv, 1, name);
    tsl::check_arg(threadenv, argv, 2, integer, name);
    if (!label || !no_menu_in_use(threadenv, function)) return self;
    const int entry = number_arg(argv, 0);
    glutChangeToMenuEntry(entry, label, number_arg(argv, 2));
    entry_changed(glutGetMenu(), entry, 0);
    return self;
}

GLUT_METHOD(GLUT_Metaglut__changeToSubMenu_3, "glutChangeToSubMenu", receiver) {
    const char* name = "GLUT_Metaglut__changeToSubMenu_3";
    tsl::check_arg(threadenv, argv, 0, integer, name);
    const char* label = string_arg(threadenv, argv, 1, name);
    tsl::check_arg(threadenv, argv, 2, hmenu_class, name);
    const int submenu = number_arg(argv, 2);
    if (!label || !no_menu_in_use(threadenv, function) ||
        !no_submenu_cycle(threadenv, function, submenu))
        return self;
    const int entry = number_arg(argv, 0);
    glutChangeToSubMenu(entry, label, submenu);
    entry_changed(glutGetMenu(), entry, submenu);
    return self;
}

GLUT_METHOD(GLUT_Metaglut_removeMenuItem_1, "glutRemoveMenuItem", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_removeMenuItem_1", {integer});
    if (!no_menu_in_use(threadenv, function)) return self;
    const int entry = number_arg(argv, 0);
    const int menu = glutGetMenu();
    if (is_closing(menu)) {
        defer(menu, entry);
    } else {
        remove_entry(menu, entry);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut_attachMenu_1, "glutAttachMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_attachMenu_1", {hmousebutton_class});
    if (no_menu_in_use(threadenv, function)) glutAttachMenu(number_arg(argv, 0));
    return self;
}

GLUT_METHOD(GLUT_Metaglut_detachMenu_1, "glutDetachMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_detachMenu_1", {hmousebutton_class});
    if (no_menu_in_use(threadenv, function)) glutDetachMenu(number_arg(argv, 0));
    return self;
}
