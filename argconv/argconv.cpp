#include "argconv.h"

#include "tsl_fast_check.h"

namespace {

tsl_sym_t float_class = tsl::unresolved;
tsl_sym_t packedarray_class = tsl::unresolved;

// The one scalar converter body: the check, then the payload read from the
// checked record, whether the check passed or its raise returned.
template <class Read>
auto scalar(tsl_threadenv_t* threadenv, const tsl_object_t* argv, int n, const char* name,
            const tsl_sym_t& expected, Read read) {
    tsl::checked_arg arg;
    tsl::check_arg(arg, threadenv, argv, n, expected, name);
    return read(*arg.value);
}

// A wrong element type raises without a CheckArg line and still hands back the
// storage; only an argument that is no PackedArray at all yields null.
//
// Nothing is held in a register across the two runtime calls: the array is
// read again from the checked record, and the element type from its cache (or
// as the constant 6), after tsl_packed_array_type answers.  The record's life
// ends before tsl_packed_array_at, which is then reached by a tail call.
void* vector_storage(tsl_threadenv_t* threadenv, const tsl_object_t* argv, int n, const char* name,
                     const tsl_sym_t& element_type) {
    tsl_packed_array_t* array;
    {
        tsl::checked_arg arg;
        if (!tsl::check_arg(arg, threadenv, argv, n, packedarray_class, name)) return nullptr;
        const tsl_sym_t actual =
            tsl_packed_array_type(tsl::address_payload<tsl_packed_array_t>(*arg.value));
        tsl::keep_in_memory(arg);
        if (actual != element_type) {
            tsl::raise_type_mismatch(arg.threadenv, element_type, actual);
        }
        array = tsl::address_payload<tsl_packed_array_t>(*arg.value);
    }
    return tsl_packed_array_at(array, 0);
}

}  // namespace

TSL_EXPORT void initwrappers(tsl_threadenv_t* threadenv) {
    tsl::resolve_class(threadenv, float_class, "tarsel/lang/Float");
    tsl::resolve_class(threadenv, packedarray_class, "tarsel/lang/PackedArray");
}

TSL_EXPORT int init_iscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name) {
    return scalar(threadenv, argv, n, name, tsl::integer_type, tsl::int_payload);
}

TSL_EXPORT float init_fscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                              const char* name) {
    return scalar(threadenv, argv, n, name, float_class, tsl::float_payload);
}

TSL_EXPORT double init_dscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                               const char* name) {
    return static_cast<double>(scalar(threadenv, argv, n, name, float_class, tsl::float_payload));
}

TSL_EXPORT int* init_ivec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n, const char* name) {
    return static_cast<int*>(vector_storage(threadenv, argv, n, name, tsl::integer_type));
}

TSL_EXPORT float* init_fvec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name) {
    return static_cast<float*>(vector_storage(threadenv, argv, n, name, float_class));
}
