/* The tarsel VM runtime as native modules see it. */
#ifndef TARSEL_H
#define TARSEL_H

#include "tsl_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A fresh writable record on the thread's value stack. */
tsl_object_t* tsl_threadenv_push(tsl_threadenv_t* env);

/* Never negative; the same for the same name for the life of the process. */
tsl_sym_t tsl_threadenv_getsym(tsl_threadenv_t* env, const char* name);

/* The record bound to a global; for a class path, loads the class. */
tsl_object_t* tsl_threadenv_get_global4sym(tsl_threadenv_t* env, tsl_sym_t sym);

const char* tsl_threadenv_get_str4sym(tsl_threadenv_t* env, tsl_sym_t sym);

/* Non-zero when a value of type `actual` is acceptable where `expected` is. */
int tsl_threadenv_conjunct(tsl_threadenv_t* env, tsl_sym_t expected, tsl_sym_t actual);

/* The method object for `key` on `type`, or null. */
tsl_object_t* tsl_threadenv_get_method4tf(tsl_threadenv_t* env, tsl_sym_t type, tsl_key_t key);

/* Runs `method` on `receiver` with the records pushed just before as its
   arguments, first pushed first. */
tsl_object_t* tsl_threadenv_invoke_with_frame(tsl_threadenv_t* env, tsl_object_t* receiver,
                                              tsl_object_t* method);

/* The record at `root` is a collector root from now on. */
void tsl_gc_lock(tsl_object_t* root);

/* Raises `error`; whether this returns is the runtime's choice. */
void tarsel_runtime_error(tsl_threadenv_t* env, tsl_sym_t error, const char* text1,
                          const char* text2);

int tarsel_system_vmargc(void);
char** tarsel_system_vmargv(void);

extern tsl_object_t tsl_nil;

#ifdef __cplusplus
}
#endif

#endif
