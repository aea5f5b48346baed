/* Packed arrays: contiguous 32-bit Integer or Float elements owned by the VM. */
#ifndef TSL_PACKED_ARRAY_H
#define TSL_PACKED_ARRAY_H

#include "tsl_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tsl_packed_array tsl_packed_array_t;

tsl_sym_t tsl_packed_array_type(tsl_packed_array_t* array);
void* tsl_packed_array_at(tsl_packed_array_t* array, int index);

#ifdef __cplusplus
}
#endif

#endif
