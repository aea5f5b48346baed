/*
 * Turns the errors a VM records into C++ exceptions, so callers can run native methods one after
 * another without testing each. A call goes to the VM, then value_of() has check() look for new
 * errors, and only then tests that there is a value to return.
 */
#include "program.h"

namespace demo {

void Program::load(const char* package) {
    vm_.load(package);
    check(std::string(package) + "'s package initialiser");
}

tsl_object_t Program::call(const char* package, const char* cls, const char* method,
                           const Args& args) {
    return value_of(vm_.call(package, cls, method, args), method);
}

tsl_object_t Program::call_on(tsl_object_t* self, const char* package, const char* cls,
                              const char* method, const Args& args) {
    return value_of(vm_.call_on(self, package, cls, method, args), method);
}

void Program::check(const std::string& call) {
    const std::vector<tarsel::Error>& errors = vm_.errors();
    if (errors.size() == errors_seen_) return;
    const tarsel::Error& e = errors[errors_seen_];
    // Moved past all new errors before the throw, so a caller that catches it does not meet them
    // again at its next call. Of two new errors, only the first is thrown.
    errors_seen_ = errors.size();
    throw Raised(call + " raised " + e.kind + ": " + e.text1 + ": " + e.text2, e.kind);
}

tsl_object_t Program::value_of(const tarsel::Result& r, const char* method) {
    check(method);
    if (r.form == tarsel::Form::other) {
        throw std::runtime_error(std::string(method) + " answered no value");
    }
    return r.value;
}

tsl_object_t Program::bits(std::initializer_list<tsl_object_t> constants) {
    uintptr_t combined = 0;
    for (const tsl_object_t& c : constants) combined |= tsl::payload_bits(c);
    return vm_.integer(static_cast<int64_t>(combined));
}

}  // namespace demo
