// The argument check as the modules' converters and GL wrappers make it: the
// same check as tsl::check_arg, laid out so that the accepting path keeps no
// callee-saved register.  Tuning of our own modules' code generation; not
// installed.
#ifndef TSL_FAST_CHECK_H
#define TSL_FAST_CHECK_H

#include "tsl_native.h"

namespace tsl {

// Makes the compiler store `record` here and read it back from memory after
// this point.  A value that only a failure needs then waits in a stack slot
// across the call that follows, instead of in a callee-saved register that
// every accepted call would save and restore.
template <class Record>
inline void keep_in_memory(Record& record) {
    asm volatile("" : "+m"(record));
}

// argv[index].  An index is never negative and an argument vector is far
// smaller than 4 GiB, so the byte offset is formed in 32 bits: that spares
// the sign extension of `index` on every converter call.
inline const tsl_object_t* argument_at(const tsl_object_t* argv, int index) {
    const uint32_t offset = static_cast<uint32_t>(index) * uint32_t{sizeof(tsl_object_t)};
    return reinterpret_cast<const tsl_object_t*>(reinterpret_cast<const char*>(argv) + offset);
}

// tsl::check_arg, with the record a rejection needs filled in `arg`.  A caller
// that reads the argument afterwards reads it through arg.value, which then
// comes back from the stack slot rather than from a register kept for it.
//
// The fields are stored in the order the parameters arrive and are used, so
// that each is stored from the register it arrives in: the index before its
// register becomes the offset, the name once argv's register holds the
// expected class.  That class comes by reference: a converter's cache is read
// for the conformance call and, only on a rejection, read again, so nothing
// holds it across the call.
inline bool check_arg(checked_arg& arg, tsl_threadenv_t* threadenv, const tsl_object_t* argv,
                      int index, const tsl_sym_t& expected, const char* name) {
    arg.index = index;
    arg.value = argument_at(argv, index);
    const tsl_sym_t actual = arg.value->type;
    arg.threadenv = threadenv;
    arg.name = name;
    keep_in_memory(arg);
    if (__builtin_expect(tsl_threadenv_conjunct(threadenv, expected, actual) != 0, 1)) {
        return true;
    }
    report_bad_argument(&arg, expected);
    return false;
}

}  // namespace tsl

#endif
