// Pop-up menus; every menu's callback is menufunc.  A rejected label is never
// read as characters: the GLUT call is skipped.
#include "preconditions.h"
#include "trampolines.h"

using namespace tarsel_glut;

namespace {

constexpr tsl_sym_t integer = tsl::integer_type;

}  // namespace

TSL_NATIVE(GLUT_Metaglut__createMenu_0) {
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    if (!display_mode_possible(threadenv, "glutCreateMenu")) return tsl::fill(slot, hmenu_class, 0);
    return tsl::fill(slot, hmenu_class, tsl::signed_payload(glutCreateMenu(menufunc)));
}

TSL_NATIVE(GLUT_Metaglut__destroyMenu_1) {
    check_args(threadenv, argv, "GLUT_Metaglut_destroyMenu_1", {hmenu_class});
    glutDestroyMenu(number_arg(argv, 0));
    return self;
}

TSL_NATIVE(GLUT_Metaglut_getMenu_0) { return push_handle(threadenv, hmenu_class, glutGetMenu()); }

TSL_NATIVE(GLUT_Metaglut_setMenu_1) {
    check_args(threadenv, argv, "GLUT_Metaglut_setMenu_1", {hmenu_class});
    glutSetMenu(number_arg(argv, 0));
    return self;
}

TSL_NATIVE(GLUT_Metaglut__addMenuEntry_2) {
    const char* name = "GLUT_Metaglut__addMenuEntry_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, integer, name);
    if (label) glutAddMenuEntry(label, number_arg(argv, 1));
    return self;
}

TSL_NATIVE(GLUT_Metaglut__addSubMenu_2) {
    const char* name = "GLUT_Metaglut__addSubMenu_2";
    const char* label = string_arg(threadenv, argv, 0, name);
    tsl::check_arg(threadenv, argv, 1, hmenu_class, name);
    if (label) glutAddSubMenu(label, number_arg(argv, 1));
    return self;
}

TSL_NATIVE(GLUT_Metaglut__changeToMenuEntry_3) {
    const char* name = "GLUT_Metaglut__changeToMenuEntry_3";
    tsl::check_arg(threadenv, argv, 0, integer, name);
    const char* label = string_arg(threadenv, argv, 1, name);
    tsl::check_arg(threadenv, argv, 2, integer, name);
    if (label) glutChangeToMenuEntry(number_arg(argv, 0), label, number_arg(argv, 2));
    return self;
}

TSL_NATIVE(GLUT_Metaglut__changeToSubMenu_3) {
    const char* name = "GLUT_Metaglut__changeToSubMenu_3";
    tsl::check_arg(threadenv, argv, 0, integer, name);
    const char* label = string_arg(threadenv, argv, 1, name);
    tsl::check_arg(threadenv, argv, 2, hmenu_class, name);
    if (label) glutChangeToSubMenu(number_arg(argv, 0), label, number_arg(argv, 2));
    return self;
}

TSL_NATIVE(GLUT_Metaglut_removeMenuItem_1) {
    check_args(threadenv, argv, "GLUT_Metaglut_removeMenuItem_1", {integer});
    glutRemoveMenuItem(number_arg(argv, 0));
    return self;
}

TSL_NATIVE(GLUT_Metaglut_attachMenu_1) {
    check_args(threadenv, argv, "GLUT_Metaglut_attachMenu_1", {hmousebutton_class});
    glutAttachMenu(number_arg(argv, 0));
    return self;
}

TSL_NATIVE(GLUT_Metaglut_detachMenu_1) {
    check_args(threadenv, argv, "GLUT_Metaglut_detachMenu_1", {hmousebutton_class});
    glutDetachMenu(number_arg(argv, 0));
    return self;
}
