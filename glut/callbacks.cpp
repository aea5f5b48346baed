// The setters of the idle, menu-status and timer callbacks.
#include "menus.h"
#include "method.h"
#include "trampolines.h"

using namespace tarsel_glut;

namespace {

// Replaces the receiver record, then resolves its method on the new type;
// type symbol 0 unregisters the callback.
bool set_receiver(tsl_threadenv_t* threadenv, const tsl_object_t& value, tsl_object_t& record,
                  tsl_sym_t mid, tsl_object_t*& callback, const char* missing) {
    record = value;
    if (record.type == 0) return false;
    callback = tsl_threadenv_get_method4tf(glut_threadenv, record.type, mid);
    if (!callback) {
        tsl::raise_error(threadenv, "NoSuchMethod", missing, "");
    }
    return true;
}

}  // namespace

GLUT_METHOD(GLUT_Metaglut_idleFunc_1, "glutIdleFunc", nil) {
    const bool set = set_receiver(threadenv, argv[0], computer, idle_mid, idle_callback,
                                  "computer class has no idleCB_0 method");
    glutIdleFunc(set ? idlefunc : nullptr);
    return tsl::nil();
}

// freeglut changes its current menu as menus open and close only while a
// status callback is registered, so there is one only while there is a
// receiver, as a C program has one only if it wants to hear.
GLUT_METHOD(GLUT_Metaglut_menuStateFunc_1, "glutMenuStatusFunc", nil) {
    const bool set = set_receiver(threadenv, argv[0], menustate, menustate_mid, menustate_callback,
                                  "menustate class has no menuStateCB_3 method");
    glutMenuStatusFunc(set ? watch_menu_status : nullptr);
    return tsl::nil();
}

GLUT_METHOD(GLUT_Metaglut__timerFunc_2, "glutTimerFunc", nil) {
    check_args(threadenv, argv, "GLUT_Metaglut_timerFunc_1",
               {tsl::integer_type, tsl::integer_type});
    glutTimerFunc(static_cast<unsigned>(number_arg(argv, 0)), timerfunc, number_arg(argv, 1));
    return tsl::nil();
}
