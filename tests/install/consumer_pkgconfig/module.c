/* A native method in C, built with the flags pkg-config gives. */
#include <stdint.h>

#include "argconv.h"
#include "tarsel_gl_version.h"

#if TARSEL_GL_VERSION < TARSEL_GL_MAKE_VERSION(0, 1, 0)
#error "the version header orders versions"
#endif

/* Default visibility keeps the symbol exported even when the build hides symbols by default, so a
   lookup by name can find it. */
__attribute__((visibility("default"))) tsl_object_t* Consumer_Metaconsumer_twice_1(
    tsl_threadenv_t* threadenv, tsl_object_t* method, tsl_object_t* self, tsl_object_t* argv) {
    tsl_object_t* slot = tsl_threadenv_push(threadenv);
    (void)method;
    (void)self;
    slot->type = 6;
    slot->nfields = 0;
    /* The number is stored in the pointer itself, so fields must not be dereferenced here; an
       argument of 21 leaves 42. */
    slot->fields = (tsl_object_t*)(intptr_t)(2 * init_iscalar(threadenv, argv, 0, "twice"));
    return slot;
}
