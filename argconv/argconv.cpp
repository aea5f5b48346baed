#include "argconv.h"

#include "tsl_native.h"

namespace {

tsl_sym_t float_class = tsl::unresolved;
tsl_sym_t packedarray_class = tsl::unresolved;

// A wrong element type raises without a CheckArg line and still hands back the
// storage; only an argument that is no PackedArray at all yields null.
void* vector_storage(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n, const char* name,
                     tsl_sym_t element_type) {
    if (!tsl::check_arg(threadenv, argv, n, packedarray_class, name)) return nullptr;
    auto* array = tsl::address_payload<tsl_packed_array_t>(argv[n]);
    const tsl_sym_t actual = tsl_packed_array_type(array);
    if (actual != element_type) tsl::raise_type_mismatch(threadenv, element_type, actual);
    return tsl_packed_array_at(array, 0);
}

}  // namespace

TSL_EXPORT void initwrappers(tsl_threadenv_t* threadenv) {
    tsl::resolve_class(threadenv, float_class, "tarsel/lang/Float");
    tsl::resolve_class(threadenv, packedarray_class, "tarsel/lang/PackedArray");
}

TSL_EXPORT int init_iscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name) {
    tsl::check_arg(threadenv, argv, n, tsl::integer_type, name);
    return tsl::int_payload(argv[n]);
}

TSL_EXPORT float init_fscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                              const char* name) {
    tsl::check_arg(threadenv, argv, n, float_class, name);
    return tsl::float_payload(argv[n]);
}

TSL_EXPORT double init_dscalar(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                               const char* name) {
    tsl::check_arg(threadenv, argv, n, float_class, name);
    return static_cast<double>(tsl::float_payload(argv[n]));
}

TSL_EXPORT int* init_ivec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n, const char* name) {
    return static_cast<int*>(vector_storage(threadenv, argv, n, name, tsl::integer_type));
}

TSL_EXPORT float* init_fvec(tsl_threadenv_t* threadenv, tsl_object_t* argv, int n,
                            const char* name) {
    return static_cast<float*>(vector_storage(threadenv, argv, n, name, float_class));
}
