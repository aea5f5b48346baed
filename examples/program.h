// The demo's only way into the bindings: class-side and instance methods of the
// three packages, called through the stand-in VM by export name, exactly as a
// tarsel program's calls would reach them.
#ifndef TARSEL_EXAMPLES_PROGRAM_H
#define TARSEL_EXAMPLES_PROGRAM_H

#include <stdexcept>
#include <string>
#include <vector>

#include "vm.h"

namespace demo {

using Args = std::vector<tsl_object_t>;

// A runtime error a native method raised, as the VM would show it to the
// program: the demo has no way on after one.
class Raised : public std::runtime_error {
public:
    Raised(const std::string& what, std::string kind)
        : std::runtime_error(what), kind_(std::move(kind)) {}
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
};

class Program {
public:
    explicit Program(tarsel::Vm& vm) : vm_(vm) {}

    // Loads a package, as the VM does when the program first names it.
    void load(const char* package);

    // Every call throws Raised when the method raised.
    // `package` is "GL", "GLU" or "GLUT"; `cls` a class of it ("gl", "GL", "glut" ...).
    tsl_object_t call(const char* package, const char* cls, const char* method,
                      const Args& args = {});
    tsl_object_t call_on(tsl_object_t* self, const char* package, const char* cls,
                         const char* method, const Args& args = {});

    tsl_object_t gl(const char* method, const Args& args = {}) {
        return call("GL", "gl", method, args);
    }
    tsl_object_t GL(const char* constant) { return call("GL", "GL", constant); }
    tsl_object_t glu(const char* method, const Args& args = {}) {
        return call("GLU", "glu", method, args);
    }
    tsl_object_t GLU(const char* constant) { return call("GLU", "GLU", constant); }
    tsl_object_t glut(const char* method, const Args& args = {}) {
        return call("GLUT", "glut", method, args);
    }
    tsl_object_t GLUT(const char* constant) { return call("GLUT", "GLUT", constant); }

    tsl_object_t f(float value) { return vm_.real(value); }
    tsl_object_t i(int64_t value) { return vm_.integer(value); }
    // A constant bitwise or'ed with others, as a tarsel program would combine them.
    tsl_object_t bits(std::initializer_list<tsl_object_t> constants);

    tarsel::Vm& vm() { return vm_; }

private:
    // Throws Raised for the first error raised since the last call.
    void check(const std::string& call);
    tsl_object_t value_of(const tarsel::Result& r, const char* method);

    tarsel::Vm& vm_;
    std::size_t errors_seen_ = 0;
};

}  // namespace demo

#endif
