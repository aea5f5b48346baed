// Converters from tarsel arguments to native scalars and array storage,
// exported by libtarsel_argconv and shared by the module libraries.
#ifndef TARSEL_ARGCONV_H
#define TARSEL_ARGCONV_H

#include "tsl_native.h"

// Fills the Float and PackedArray caches, each only while unresolved.
TSL_EXPORT void initwrappers(tsl_threadenv_t* threadenv);

// Scalars: argv[n] is checked, then its payload read whether or not it passed.
TSL_EXPORT int init_iscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name);
TSL_EXPORT float init_fscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                              const char* name);
TSL_EXPORT double init_dscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                               const char* name);

// Arrays: the element storage itself, never copied and never length-checked.
// Null when argv[n] is not a PackedArray, or when the array has no storage.
TSL_EXPORT int* init_ivec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n, const char* name);
TSL_EXPORT float* init_fvec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name);

#endif
