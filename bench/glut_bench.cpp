// The callback round trip: GLUT calling the module's idle and timer
// trampolines, which push the event's arguments and invoke a host method,
// against GLUT calling a C callback directly.
//
// GLUT calls a callback through the pointer it was registered with, so the
// rows call through that same pointer: this executable interposes the two
// registration functions (exported, they win over freeglut's for the module)
// to learn the trampolines' addresses.  GLUT's own
// event loop costs the same in both rows and is left out.
#include <GL/freeglut_std.h>
#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "harness.h"

namespace tarsel::bench {
namespace {

using IdleCallback = void (*)();
using TimerCallback = void (*)(int);

IdleCallback registered_idle = nullptr;
TimerCallback registered_timer = nullptr;

// freeglut's own definition, next in the search order after this executable.
template <class F>
F glut_definition(const char* name) {
    auto f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!f) throw std::runtime_error(std::string("freeglut's ") + name + " is not linked");
    return f;
}

// What every callback does, in C and in the host method alike.
volatile unsigned long events = 0;
void c_idle() { events = events + 1; }
void c_timer(int) { events = events + 1; }

// Read once per call, so neither row can be inlined into its loop.
IdleCallback volatile idle_in_c = c_idle;
TimerCallback volatile timer_in_c = c_timer;
IdleCallback volatile idle_trampoline = nullptr;
TimerCallback volatile timer_trampoline = nullptr;

void set_up_glut(Vm& vm) {
    const HostMethod count = [](const Frame&) { events = events + 1; };
    vm.define_class("bench/Program");
    for (const std::string& key : glut_receiver_keys) vm.define_method("bench/Program", key, count);
    vm.bind_global("GLUT/glut", vm.instance("bench/Program"));
    vm.define_class("bench/Computer");
    vm.define_method("bench/Computer", "idleCB_0", count);

    vm.load("GLUT");
    vm.call("GLUT", "glut", "_init");
    vm.call("GLUT", "glut", "idleFunc", {vm.instance("bench/Computer")});
    vm.call("GLUT", "glut", "_timerFunc", {vm.integer(1000000), vm.integer(7)});
    if (!registered_idle || !registered_timer) throw std::runtime_error("no trampoline registered");
    idle_trampoline = registered_idle;
    timer_trampoline = registered_timer;
}

std::vector<Row> callback_rows() {
    Row idle = direct_row("idle/ours", [] { idle_trampoline(); });
    Row timer = direct_row("timer/ours", [] { timer_trampoline(7); });
    idle.through_runtime = timer.through_runtime = true;
    return {direct_row("idle/C", [] { idle_in_c(); }), idle,
            direct_row("timer/C", [] { timer_in_c(7); }), timer};
}

}  // namespace
}  // namespace tarsel::bench

TSL_EXPORT void glutIdleFunc(void (*callback)()) {
    using namespace tarsel::bench;
    static const auto next = glut_definition<void (*)(IdleCallback)>("glutIdleFunc");
    if (callback) registered_idle = callback;
    next(callback);
}

TSL_EXPORT void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    using namespace tarsel::bench;
    static const auto next =
        glut_definition<void (*)(unsigned int, TimerCallback, int)>("glutTimerFunc");
    registered_timer = callback;
    next(milliseconds, callback, value);
}

int main(int argc, char** argv) {
    using namespace tarsel::bench;
    try {
        tarsel::Vm vm;
        set_up_glut(vm);
        std::vector<Row> rows = callback_rows();
        return run_rows(argc, argv, rows, vm);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glut_bench: %s\n", e.what());
        return 1;
    }
}
