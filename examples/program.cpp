#include "program.h"

#include <stdexcept>

namespace demo {

tsl_object_t Program::call(const char* package, const char* cls, const char* method,
                           const Args& args) {
    const std::string path = std::string(package) + "/" + cls;
    auto& receiver = receivers_[path];
    if (!receiver) receiver = vm_.class_record(path);
    return result(tarsel::Vm::export_name(package, cls, method, args.size(), true), receiver, args);
}

tsl_object_t Program::call_on(tsl_object_t* self, const char* package, const char* cls,
                              const char* method, const Args& args) {
    return result(tarsel::Vm::export_name(package, cls, method, args.size(), false), self, args);
}

tsl_object_t Program::result(const std::string& export_name, tsl_object_t* self, const Args& args) {
    const tarsel::Result r = vm_.call_export(export_name, self, args);
    if (r.form == tarsel::Form::other) throw std::runtime_error(export_name + " answered no value");
    return r.value;
}

tsl_object_t Program::bits(std::initializer_list<tsl_object_t> constants) {
    uintptr_t combined = 0;
    for (const tsl_object_t& c : constants) combined |= tsl::payload_bits(c);
    return vm_.integer(static_cast<int64_t>(combined));
}

}  // namespace demo
