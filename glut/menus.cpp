// Pop-up menus; every menu's callback is menufunc, reached through
// menu_choice.  A rejected label is never read as characters: the GLUT call
// is skipped.
#include <algorithm>
#include <vector>

#include "method.h"
#include "trampolines.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

void destroy_menu(int menu) {
    glutDestroyMenu(menu);
    menu_destroyed(menu);
}

// Runs from GLUT's loop once the menu callback has returned, and again later
// while a menu is open, as no menu may be destroyed then.
void destroy_deferred_menus(int) {
    if (registry.open_menus != 0) {
        glutTimerFunc(10, destroy_deferred_menus, 0);
        return;
    }
    const std::vector<int> menus = std::move(registry.deferred);
    registry.deferred.clear();
    for (int menu : menus) destroy_menu(menu);
}

// freeglut makes the picked menu current for its callback; the previous
// current menu becomes current again afterwards.
void menu_choice(int value) {
    registry.picked_menu = glutGetMenu();
    menufunc(value);
    registry.picked_menu = 0;
    if (!registry.deferred.empty()) glutTimerFunc(0, destroy_deferred_menus, 0);
}

bool must_wait(int menu) {
    return registry.picked_menu != 0 &&
           (menu == registry.picked_menu || menu == registry.restored_menu);
}

int current_items() { return glutGet(GLUT_MENU_NUM_ITEMS); }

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

GLUT_METHOD(GLUT_Metaglut__createMenu_0, "glutCreateMenu", menu) {
    tsl_object_t* slot = tsl::push_value(threadenv, hmenu_class, 0);
    if (!no_menu_in_use(threadenv, "glutCreateMenu") ||
        !display_mode_possible(threadenv, "glutCreateMenu", !registry.menu_context_made))
        return slot;
    const int menu = glutCreateMenu(menu_choice);
    menu_made(menu);
    return tsl::fill(slot, hmenu_class, tsl::signed_payload(menu));
}

GLUT_METHOD(GLUT_Metaglut__destroyMenu_1, "glutDestroyMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyMenu_1", {hmenu_class});
    const int menu = number_arg(argv, 0);
    if (!no_menu_in_use(threadenv, "glutDestroyMenu")) return self;
    if (!must_wait(menu)) {
        destroy_menu(menu);
    } else if (std::find(registry.deferred.begin(), registry.deferred.end(), menu) ==
               registry.deferred.end()) {
        registry.deferred.push_back(menu);
    }
    return self;
}

GLUT_METHOD(GLUT_Metaglut_getMenu_0, "glutGetMenu", menu) {
    return push_handle(threadenv, hmenu_class, glutGetMenu());
}

GLUT_METHOD(GLUT_Metaglut_setMenu_1, "glutSetMenu", receiver) {
    check_args(threadenv, argv, "GLUT_Metaglut_setMenu_1", {hmenu_class});
    glutSetMenu(number_arg(argv, 0));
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
    glutRemoveMenuItem(entry);
    entry_removed(glutGetMenu(), entry);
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
