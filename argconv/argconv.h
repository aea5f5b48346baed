/* Converters from tarsel arguments to native scalars and array storage,
   exported by libtarsel_argconv and shared by the module libraries.  C and
   C++ alike; the rest of the native method convention is tsl_native.h. */
#ifndef TARSEL_ARGCONV_H
#define TARSEL_ARGCONV_H

#include <tarsel.h>

#define TARSEL_ARGCONV_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Fills the Float and PackedArray caches, each only while unresolved. */
TARSEL_ARGCONV_API void initwrappers(tsl_threadenv_t* threadenv);

/* Scalars: argv[n] is checked, then its payload read whether or not it passed. */
TARSEL_ARGCONV_API int init_iscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                    const char* name);
TARSEL_ARGCONV_API float init_fscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                      const char* name);
TARSEL_ARGCONV_API double init_dscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                       const char* name);

/* Arrays: the element storage itself, never copied and never length-checked.
   Null when argv[n] is not a PackedArray, or when the array has no storage. */
TARSEL_ARGCONV_API int* init_ivec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                  const char* name);
TARSEL_ARGCONV_API float* init_fvec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                                    const char* name);

#ifdef __cplusplus
}
#endif

#endif
