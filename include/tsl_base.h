/* Base types of the tarsel runtime interface: symbols and value records. */
#ifndef TSL_BASE_H
#define TSL_BASE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A symbol names a class path, global, method key or error kind. */
typedef int32_t tsl_sym_t;
typedef tsl_sym_t tsl_key_t;

/* The value record.  `fields` points at the field records of an object or,
   for Integer, Float, handle and array values, holds the value itself. */
typedef struct tsl_object {
    tsl_sym_t type;
    int32_t nfields;
    struct tsl_object* fields;
} tsl_object_t;

typedef struct tsl_threadenv tsl_threadenv_t;

#ifdef __cplusplus
}
#endif

#endif
