// Pop-up menus; every menu's callback is menufunc, reached through
// menu_choice.  A rejected label is never read as characters: the GLUT call
// is skipped.
#include <vector>

#include "method.h"
#include "trampolines.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

void destroy_menu(int menu) {
    glutDestroyMenu(menu);
    menu_destroyed(menu);
    registry.program_menu = glutGetMenu();
}

void remove_entry(int menu, int entry) {
    glutRemoveMenuItem(entry);
    entry_removed(menu, entry);
}

// Runs from GLUT's loop once freeglut is done with a closing menu, and again
// later while a menu is open, as no menu may change then.  GLUT's current
// window and menu stay as they were, unless that menu goes.
void finish_closing(int) {
    if (menu_in_use()) {
        glutTimerFunc(10, finish_closing, 0);
        return;
    }
    registry.closing_menu = registry.restored_menu = 0;
    const std::vector<Registry::MenuChange> changes = std::move(registry.deferred);
    registry.deferred.clear();
    const int window = glutGetWindow();
    const int current = glutGetMenu();
    for (const Registry::MenuChange& change : changes) {
        if (change.entry == 0) {
            destroy_menu(change.menu);
            continue;
        }
        glutSetMenu(change.menu);
        if (glutGetMenu() == change.menu) remove_entry(change.menu, change.entry);
    }
    if (current != 0) glutSetMenu(current);
    if (window != 0) glutSetWindow(window);
    registry.program_menu = glutGetMenu();
}

// freeglut makes the menu current before the pick current again after the
// callback.  With a status callback it is the menu that opened, or the one
// the program chose while it was open, and the closing stays until
// finish_closing; with none it is the program's own.
void menu_choice(int value) {
    const bool closing = registry.closing_menu != 0;
    if (!closing) registry.restored_menu = registry.program_menu;
    menufunc(value);
    registry.program_menu = registry.restored_menu;
    if (!closing) registry.restored_menu = 0;
}

bool is_closing(int menu) {
    return registry.closing_menu != 0 && menu != 0 && holds_menu(registry.closing_menu, menu);
}

bool must_wait(int menu) {
    return is_closing(menu) || (menu != 0 && menu == registry.restored_menu);
}

// With no closing to end, nothing else runs finish_closing.
void defer(int menu, int entry) {
    for (const Registry::MenuChange& change : registry.deferred) {
        if (change.menu == menu && change.entry == 0) return;  // it goes anyway
    }
    if (registry.deferred.empty() && registry.closing_menu == 0)
        glutTimerFunc(0, finish_closing, 0);
    registry.deferred.push_back({menu, entry});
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
        registry.closing_menu = glutGetMenu();
        registry.restored_menu = registry.program_menu;
        glutTimerFunc(0, finish_closing, 0);
    }
    menustatefunc(status, x, y);
    if (status == GLUT_MENU_IN_USE) registry.program_menu = glutGetMenu();
}

GLUT_METHOD(GLUT_Metaglut__createMenu_0, "glutCreateMenu", menu) {
    tsl_object_t* slot = tsl::push_value(threadenv, hmenu_class, 0);
    if (!no_menu_in_use(threadenv, "glutCreateMenu") ||
        !display_mode_possible(threadenv, "glutCreateMenu", !registry.menu_context_made))
        return slot;
    const int menu = glutCreateMenu(menu_choice);
    size_new_menu();
    menu_made(menu);
    if (menu != 0) menu_window_made();
    registry.program_menu = glutGetMenu();
    return tsl::fill(slot, hmenu_class, tsl::signed_payload(menu));
}

GLUT_METHOD(GLUT_Metaglut__destroyMenu_1, "glutDestroyMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyMenu_1", {hmenu_class});
    const int menu = number_arg(argv, 0);
    if (!no_menu_in_use(threadenv, "glutDestroyMenu")) return self;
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
    registry.program_menu = glutGetMenu();
    return self;
}

GLUT_METHOD(GLUT_Metaglut__addMenuEntry_2, "glutAddMenuEntry", receiver) {
    const char* name = "GLUT_Metaglut__addMenuEntry_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, integer, name);
    if (!label || !no_menu_in_use(threadenv, "glutAddMenuEntry")) return self;
    add_entry([&] { glutAddMenuEntry(label, number_arg(argv, 1)); }, 0);
    return self;
}

GLUT_METHOD(GLUT_Metaglut__addSubMenu_2, "glutAddSubMenu", receiver) {
    const char* name = "GLUT_Metaglut__addSubMenu_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, hmenu_class, name);
    const int submenu = number_arg(argv, 1);
    if (!label || !no_menu_in_use(threadenv, "glutAddSubMenu") ||
        !no_submenu_cycle(threadenv, "glutAddSubMenu", submenu))
        return self;
    add_entry([&] { glutAddSubMenu(label, submenu); }, submenu);
    return self;
}

GLUT_METHOD(GLUT_Metaglut__changeToMenuEntry_3, "glutChangeToMenuEntry", receiver) {
    const char* name = "GLUT_Metaglut__changeToMenuEntry_3";
    tsl::check_arg(threadenv, argv, 0, integer, name);
    const char* label = string_arg(threadenv, argv, 1, name);
    tsl::check_arg(threadenv, argv, 2, integer, name);
    if (!label || !no_menu_in_use(threadenv, "glutChangeToMenuEntry")) return self;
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
    if (!label || !no_menu_in_use(threadenv, "glutChangeToSubMenu") ||
        !no_submenu_cycle(threadenv, "glutChangeToSubMenu", submenu))
        return self;
    const int entry = number_arg(argv, 0);
    glutChangeToSubMenu(entry, label, submenu);
    entry_changed(glutGetMenu(), entry, submenu);
    return self;
}

GLUT_METHOD(GLUT_Metaglut_removeMenuItem_1, "glutRemoveMenuItem", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_removeMenuItem_1", {integer});
    if (!no_menu_in_use(threadenv, "glutRemoveMenuItem")) return self;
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
    if (no_menu_in_use(threadenv, "glutAttachMenu")) glutAttachMenu(number_arg(argv, 0));
    return self;
}

GLUT_METHOD(GLUT_Metaglut_detachMenu_1, "glutDetachMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_detachMenu_1", {hmousebutton_class});
    if (no_menu_in_use(threadenv, "glutDetachMenu")) glutDetachMenu(number_arg(argv, 0));
    return self;
}
