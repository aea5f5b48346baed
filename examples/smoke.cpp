// Loads each package's module library through the stand-in runtime, as the
// VM would, and reports what its initialiser answered.
#include <cstdio>
#include <exception>

#include "vm.h"

int main(int argc, char** argv) {
    tarsel::VmOptions options;
    options.command_line.assign(argv, argv + argc);
    tarsel::Vm vm(options);
    int failures = 0;
    for (const char* package : {"GL", "GLU", "GLUT"}) {
        try {
            const tarsel::Result r = vm.load(package);
            static const char* const forms[] = {"nil", "its receiver", "a fresh value", "something else"};
            std::printf("%s: loaded, %s_MetaLibrary_init_0 answered %s, %zu runtime errors\n", package,
                        package, forms[static_cast<int>(r.form)], vm.errors().size());
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", package, e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
