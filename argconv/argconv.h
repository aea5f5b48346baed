/* Converters from tarsel arguments to native scalars and array storage,
   exported by libtarsel_argconv and shared by the module libraries.  C and
   C++ alike; the rest of the native method convention is tsl_native.h.

   The converters call the runtime (tsl_threadenv_getsym, tarsel_runtime_error
   and the rest) and take it from the process: link them into a module that a
   VM loads, or into a program that links the stand-in runtime
   (TarselGL::standin).  An executable that links libtarsel_argconv alone does
   not link: tsl_threadenv_getsym is undefined.

   A rejected argument prints its CheckArg line, "CheckArg: NAME arg #N:
   <actual> instead of <expected>" with N counted from 0, and raises
   "TypeMismatch" (expected, actual).  Whether that raise returns to the
   converter or unwinds past it is the VM's; below, "after a raise" means one
   that returns. */
#ifndef TARSEL_ARGCONV_H
#define TARSEL_ARGCONV_H

#include <tarsel.h>

#define TARSEL_ARGCONV_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Fills the Float and PackedArray caches, each only while unresolved.  A
   package initialiser must call it before its methods run: until then every
   check of init_fscalar, init_dscalar, init_ivec and init_fvec fails, on
   right arguments too, and its CheckArg line names as the expected class
   "class cache not filled: initwrappers() or the package initialiser has not
   run".  init_iscalar needs no cache. */
TARSEL_ARGCONV_API void initwrappers(tsl_threadenv_t* threadenv);

/* Scalars: argv[n] is checked, then its payload read whether or not it
   passed: after a raise they return the low 32 bits of the payload as if the
   argument had been accepted (as an int, as a single, as that single
   widened). */
TARSEL_ARGCONV_API int init_iscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                    const char* name);
TARSEL_ARGCONV_API float init_fscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                      const char* name);
TARSEL_ARGCONV_API double init_dscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                       const char* name);

/* Arrays: the address of element 0 of the array's own storage, never copied
   and never length-checked; null for an array without storage.  After a
   raise they return:
   - null when argv[n] is no PackedArray (CheckArg line; the payload is never
     read as an array), and so for every array before initwrappers;
   - the storage, as for an accepted array, when it is a PackedArray whose
     element type is not exactly Integer (init_ivec) or Float (init_fvec): no
     CheckArg line, and the elements are of the other kind. */
TARSEL_ARGCONV_API int* init_ivec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                  const char* name);
TARSEL_ARGCONV_API float* init_fvec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                    const char* name);

#ifdef __cplusplus
}
#endif

#endif
