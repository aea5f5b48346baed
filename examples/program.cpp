/*
 * Passes calls by name to the VM and reduces each result to its value, so one call's answer can be
 * an argument of the next.
 */
#include "program.h"

#include <stdexcept>

namespace demo {

tsl_object_t Program::call(const char* package, const char* cls, const char* method,
                           const Args& args) {
    return value_of(vm_.call(package, cls, method, args), method);
}

tsl_object_t Program::call_on(tsl_object_t* self, const char* package, const char* cls,
                              const char* method, const Args& args) {
    return value_of(vm_.call_on(self, package, cls, method, args), method);
}

tsl_object_t Program::value_of(const tarsel::Result& r, const char* method) {
    // Only this form throws; the rest pass their value through.
    if (r.form == tarsel::Form::other) {
        throw std::runtime_error(std::string(method) + " answered no value");
    }
    return r.value;
}

tsl_object_t Program::bits(std::initializer_list<tsl_object_t> constants) {
    uintptr_t combined = 0;
    // Payloads 0x4000 and 0x100 give 0x4100; an empty list gives 0.
    for (const tsl_object_t& c : constants) combined |= tsl::payload_bits(c);
    return vm_.integer(static_cast<int64_t>(combined));
}

}  // namespace demo
