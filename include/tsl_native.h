// The native method convention shared by every module library: the export
// macro and signature, the encodings of value kinds, the result forms and the
// one argument check that every converter and in-place check goes through.
#ifndef TSL_NATIVE_H
#define TSL_NATIVE_H

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "tsl_native.h needs C++17 or later (argconv.h alone serves C and older C++)"
#endif

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

// By <...>: a build against the VM's own runtime finds its headers first.
#include <tarsel.h>
#include <tsl_packed_array.h>

#define TSL_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the native method exported as `export_name`.  Most methods read only
// some of the four parameters.
#define TSL_NATIVE(export_name)                                                             \
    TSL_EXPORT tsl_object_t* export_name(                                                   \
        [[maybe_unused]] tsl_threadenv_t* threadenv, [[maybe_unused]] tsl_object_t* method, \
        [[maybe_unused]] tsl_object_t* self, [[maybe_unused]] tsl_object_t* argv)

namespace tsl {

using native_method = tsl_object_t* (*)(tsl_threadenv_t* threadenv, tsl_object_t* method,
                                        tsl_object_t* self, tsl_object_t* argv);

// Integer is the one class whose symbol is fixed; every other class symbol
// is resolved at package initialisation into a cache that starts at -1.
constexpr tsl_sym_t integer_type = 6;
constexpr tsl_sym_t unresolved = -1;

// ---- Payload encodings ------------------------------------------------------

inline uintptr_t payload_bits(const tsl_object_t& value) {
    return reinterpret_cast<uintptr_t>(value.fields);
}

// Integers, window and menu numbers, buttons and colour components.
inline int32_t int_payload(const tsl_object_t& value) {
    return static_cast<int32_t>(static_cast<uint32_t>(payload_bits(value)));
}

// A single in the low 32 bits; the high 32 bits carry no meaning.
inline float float_payload(const tsl_object_t& value) {
    const uint32_t bits = static_cast<uint32_t>(payload_bits(value));
    float single;
    std::memcpy(&single, &bits, sizeof single);
    return single;
}

template <class T>
T* address_payload(const tsl_object_t& value) {
    return reinterpret_cast<T*>(value.fields);
}

inline uintptr_t signed_payload(int32_t number) {
    return static_cast<uintptr_t>(static_cast<intptr_t>(number));
}

inline uintptr_t unsigned_payload(uint32_t number) { return number; }

inline uintptr_t float_bits_payload(float single) {
    uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

inline uintptr_t address_bits(const void* address) { return reinterpret_cast<uintptr_t>(address); }

// ---- Result forms -----------------------------------------------------------

inline tsl_object_t* nil() { return &tsl_nil; }

inline tsl_object_t* fill(tsl_object_t* slot, tsl_sym_t type, uintptr_t payload) {
    slot->type = type;
    slot->nfields = 0;
    slot->fields = reinterpret_cast<tsl_object_t*>(payload);
    return slot;
}

inline tsl_object_t* push_value(tsl_threadenv_t* threadenv, tsl_sym_t type, uintptr_t payload) {
    return fill(tsl_threadenv_push(threadenv), type, payload);
}

// ---- Class symbols ----------------------------------------------------------

// Resolves a class-symbol cache only while it is negative; fetching the global
// of the class path is what makes the runtime load the class.
inline void resolve_class(tsl_threadenv_t* threadenv, tsl_sym_t& cache, const char* path) {
    if (cache < 0) {
        cache = tsl_threadenv_getsym(threadenv, path);
        tsl_threadenv_get_global4sym(threadenv, cache);
    }
}

// ---- Runtime errors -----------------------------------------------------------

// The one door for every runtime error a module raises: the error kind by
// name, then its two texts.
[[gnu::cold, gnu::noinline]] inline void raise_error(tsl_threadenv_t* threadenv, const char* kind,
                                                     const char* text1, const char* text2) {
    tarsel_runtime_error(threadenv, tsl_threadenv_getsym(threadenv, kind), text1, text2);
}

// The same with text 2 formatted.  The text lives on the stack: a raise that
// unwinds skips destructors.
[[gnu::cold, gnu::format(printf, 4, 0)]] inline void raise_vformatted(
    tsl_threadenv_t* threadenv, const char* kind, const char* text1, const char* format,
    va_list values) {
    char text2[160];
    std::vsnprintf(text2, sizeof text2, format, values);
    raise_error(threadenv, kind, text1, text2);
}

[[gnu::cold, gnu::noinline, gnu::format(printf, 4, 5)]] inline void raise_formatted(
    tsl_threadenv_t* threadenv, const char* kind, const char* text1, const char* format, ...) {
    va_list values;
    va_start(values, format);
    raise_vformatted(threadenv, kind, text1, format, values);
    va_end(values);
}

// ---- The argument check -----------------------------------------------------

inline constexpr char check_arg_format[] = "CheckArg: %s arg #%d: <%s> instead of <%s>\n";

// One argument under check: what its rejection needs beside the expected
// class, and where the argument's record is, read back once the check is done.
struct checked_arg {
    tsl_threadenv_t* threadenv;
    const tsl_object_t* value;
    int index;
    const char* name;
};

// What a rejection names for an expected class whose cache is still negative:
// nothing resolved it, so every argument is refused, right ones too.
inline constexpr char unfilled_cache_name[] =
    "class cache not filled: initwrappers() or the package initialiser has not run";

// The name of an expected class, looked up only on a rejection; an unresolved
// cache is named as such rather than handed to the runtime as a symbol.
[[gnu::cold]] inline const char* expected_name(tsl_threadenv_t* threadenv, tsl_sym_t expected) {
    return expected < 0 ? unfilled_cache_name : tsl_threadenv_get_str4sym(threadenv, expected);
}

// "TypeMismatch" carries the expected name first, the actual one second.
[[gnu::cold, gnu::noinline]] inline void raise_type_mismatch(tsl_threadenv_t* threadenv,
                                                             tsl_sym_t expected, tsl_sym_t actual) {
    raise_error(threadenv, "TypeMismatch", expected_name(threadenv, expected),
                tsl_threadenv_get_str4sym(threadenv, actual));
}

// Hands a rejection the record by address: the one door for the CheckArg
// line and the "TypeMismatch" raise.
[[gnu::cold, gnu::noinline]] inline void report_bad_argument(const checked_arg* arg,
                                                             tsl_sym_t expected) {
    const tsl_sym_t actual = arg->value->type;  // as the conformance call saw it
    std::printf(check_arg_format, arg->name, arg->index,
                tsl_threadenv_get_str4sym(arg->threadenv, actual),
                expected_name(arg->threadenv, expected));
    raise_type_mismatch(arg->threadenv, expected, actual);
}

// True when argv[index] conforms to `expected`.  On false the CheckArg line is
// printed and "TypeMismatch" raised; if the raise returns, the caller may still
// read the payload as a number, but must never use it as an address.
inline bool check_arg(tsl_threadenv_t* threadenv, const tsl_object_t* argv, int index,
                      tsl_sym_t expected, const char* name) {
    const tsl_object_t* value = &argv[index];
    if (__builtin_expect(tsl_threadenv_conjunct(threadenv, expected, value->type) != 0, 1)) {
        return true;
    }
    const checked_arg arg{threadenv, value, index, name};
    report_bad_argument(&arg, expected);
    return false;
}

// The address an argument carries as its payload (a pixel buffer's pixels, a
// font), empty when it was rejected.  An accepted one may hold a null address,
// which the callee may accept.
inline std::optional<void*> address_arg(tsl_threadenv_t* threadenv, const tsl_object_t* argv,
                                        int index, tsl_sym_t expected, const char* name) {
    if (!check_arg(threadenv, argv, index, expected, name)) return std::nullopt;
    return address_payload<void>(argv[index]);
}

}  // namespace tsl

#endif
