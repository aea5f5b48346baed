// The refusals of the modules' guards: a module lists its preconditions, one
// row a check, and each check raises the error kind of its row, naming the
// library function it kept from being called and what is wrong.  Internal to
// the modules, not installed.
//
// A module turns its list into one object a check, inside its own namespace:
//
//     struct Precondition {
//     #define GLU_PRECONDITION TSL_PRECONDITION_ROW
//     #include "preconditions.def"
//     #undef GLU_PRECONDITION
//     };
//
// and refuses with refuse(threadenv, Precondition::has_pixels, function, what)
// or refuse_formatted(..., format, values...), found by argument lookup.
#ifndef TSL_PRECONDITIONS_H
#define TSL_PRECONDITIONS_H

#include "tsl_native.h"

// A row of a list: check, "ErrorKind", then what the docs show of it.
#define TSL_PRECONDITION_ROW(check, kind, ...) static constexpr ::tsl::precondition check{kind};

namespace tsl {

struct precondition {
    const char* kind;
};

[[gnu::cold, gnu::noinline]] inline void refuse(tsl_threadenv_t* threadenv,
                                                const precondition& check, const char* function,
                                                const char* what) {
    raise_error(threadenv, check.kind, function, what);
}

// A variadic function rather than a template, so that -Wformat checks the
// format against the values at every call.
[[gnu::cold, gnu::noinline, gnu::format(printf, 4, 5)]] inline void refuse_formatted(
    tsl_threadenv_t* threadenv, const precondition& check, const char* function, const char* format,
    ...) {
    va_list values;
    va_start(values, format);
    raise_vformatted(threadenv, check.kind, function, format, values);
    va_end(values);
}

}  // namespace tsl

#endif
