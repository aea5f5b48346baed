// Representations shared by the host API and the C runtime interface.
#ifndef TARSEL_VM_INTERNAL_H
#define TARSEL_VM_INTERNAL_H

#include <csetjmp>
#include <unordered_map>
#include <vector>

#include "vm.h"

struct tsl_threadenv {
    tarsel::Vm* vm;
    std::unique_ptr<tsl_object_t[]> slots;  // never reallocated: pushed slots stay put
    std::size_t depth;
    std::size_t capacity;
};

struct tsl_packed_array {
    tsl_sym_t element_type;
    std::vector<uint32_t> storage;  // 32-bit ints or singles, contiguous
};

namespace tarsel {

struct Vm::Class {
    tsl_sym_t super;
    std::unordered_map<tsl_key_t, Method*> methods;
};

struct Vm::Method {
    tsl_object_t object;  // what get_method4tf hands out
    std::string key;
    int arity;
    HostMethod host;
    tsl::native_method native;
};

// Where an unwinding raise lands: a call of a native method by the host or an
// invocation with a frame.  Boundaries nest on the C stack, innermost first.
struct Vm::Boundary {
    std::jmp_buf landing;
    Vm* vm;
    Boundary* outer;
    tsl_threadenv_t* env;
    std::size_t depth;  // of env's value stack when the call began
    void (*body)(void*);
    void* context;
};

// The C interface's way into the VM's state.
struct RuntimeAccess {
    static Vm& vm(tsl_threadenv_t* env) { return *env->vm; }
    static void count(Vm& vm, Op op) { ++vm.calls_[static_cast<int>(op)]; }
    static void fault(Vm& vm, std::string what) { vm.faults_.push_back(std::move(what)); }
    static tsl_sym_t getsym(Vm& vm, const char* name);
    static tsl_object_t* global(Vm& vm, tsl_sym_t sym);
    static const char* str(Vm& vm, tsl_sym_t sym);
    static int conforms(Vm& vm, tsl_sym_t expected, tsl_sym_t actual);
    static tsl_object_t* lookup(Vm& vm, tsl_sym_t type, tsl_key_t key);
    static tsl_object_t* invoke(tsl_threadenv_t* env, tsl_object_t* receiver, tsl_object_t* method);
    static void error(Vm& vm, tsl_sym_t kind, const char* text1, const char* text2);
    static bool bounded(Vm& vm, tsl_threadenv_t* env, void (*body)(void*), void* context);
    static void unwind(Vm& vm);
    static void gc_lock(Vm& vm, tsl_object_t* root) { vm.gc_roots_.push_back(root); }
    static tsl_packed_array_t* live(Vm& vm, tsl_packed_array_t* array, const char* op);
    static int argc(Vm& vm) { return static_cast<int>(vm.argv_.size()) - 1; }
    static char** argv(Vm& vm) { return vm.argv_.data(); }
};

}  // namespace tarsel

#endif
