// The C runtime interface of tarsel.h and tsl_packed_array.h, as the module
// libraries call it, over the state of the one live Vm.
#include <cstdio>
#include <cstdlib>

#include "vm_internal.h"

using tarsel::Op;
using tarsel::RuntimeAccess;
using tarsel::Vm;

// Until a Vm sets its symbol, nil's class is symbol 0.
tsl_object_t tsl_nil = {0, 0, nullptr};

namespace {

// Every fresh slot starts out malformed, so a method that forgets a field is seen.
const tsl_object_t poison = {static_cast<tsl_sym_t>(0x80005A5A), -1,
                             reinterpret_cast<tsl_object_t*>(uintptr_t{0x5A5A5A5A5A5A5A5A})};

}  // namespace

tsl_object_t* tsl_threadenv_push(tsl_threadenv_t* env) {
    RuntimeAccess::count(*env->vm, Op::push);
    // The stack never grows or moves, because methods hold on to the addresses of pushed records;
    // a full one ends the process.
    if (env->depth == env->capacity) {
        std::fprintf(stderr, "tarsel: value stack overflow\n");
        std::abort();
    }
    // The slot is the one at the old depth: at depth 4 the caller gets slots[4] and the depth
    // becomes 5. Once the depth is lowered again the slot is reused, so the record lasts no longer
    // than that.
    tsl_object_t* slot = &env->slots[env->depth++];
    *slot = poison;
    return slot;
}

tsl_sym_t tsl_threadenv_getsym(tsl_threadenv_t* env, const char* name) {
    RuntimeAccess::count(*env->vm, Op::getsym);
    return RuntimeAccess::getsym(*env->vm, name);
}

tsl_object_t* tsl_threadenv_get_global4sym(tsl_threadenv_t* env, tsl_sym_t sym) {
    RuntimeAccess::count(*env->vm, Op::get_global4sym);
    return RuntimeAccess::global(*env->vm, sym);
}

const char* tsl_threadenv_get_str4sym(tsl_threadenv_t* env, tsl_sym_t sym) {
    RuntimeAccess::count(*env->vm, Op::get_str4sym);
    return RuntimeAccess::str(*env->vm, sym);
}

int tsl_threadenv_conjunct(tsl_threadenv_t* env, tsl_sym_t expected, tsl_sym_t actual) {
    RuntimeAccess::count(*env->vm, Op::conjunct);
    // Equal symbols conform without a walk up the superclasses, even when no class is defined for
    // them.
    if (expected == actual) return 1;
    return RuntimeAccess::conforms(*env->vm, expected, actual);
}

tsl_object_t* tsl_threadenv_get_method4tf(tsl_threadenv_t* env, tsl_sym_t type, tsl_key_t key) {
    RuntimeAccess::count(*env->vm, Op::get_method4tf);
    return RuntimeAccess::lookup(*env->vm, type, key);
}

tsl_object_t* tsl_threadenv_invoke_with_frame(tsl_threadenv_t* env, tsl_object_t* receiver,
                                              tsl_object_t* method) {
    RuntimeAccess::count(*env->vm, Op::invoke_with_frame);
    return RuntimeAccess::invoke(env, receiver, method);
}

void tsl_gc_lock(tsl_object_t* root) {
    // No environment is passed in, so the Vm comes from current(), which aborts when none is
    // alive.
    Vm& vm = Vm::current();
    RuntimeAccess::count(vm, Op::gc_lock);
    RuntimeAccess::gc_lock(vm, root);
}

tsl_sym_t tsl_packed_array_type(tsl_packed_array_t* array) {
    Vm& vm = Vm::current();
    RuntimeAccess::count(vm, Op::packed_array_type);
    // live() looks the address up before anything reads through it. An unknown address comes back
    // null and gives the negative unresolved symbol.
    array = RuntimeAccess::live(vm, array, "tsl_packed_array_type");
    return array ? array->element_type : tsl::unresolved;
}

void* tsl_packed_array_at(tsl_packed_array_t* array, int index) {
    Vm& vm = Vm::current();
    RuntimeAccess::count(vm, Op::packed_array_at);
    array = RuntimeAccess::live(vm, array, "tsl_packed_array_at");
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // elements, index 2 gives the last one and index 3 gives null.
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->storage.size()) {
        return nullptr;  // an empty array has no element storage
    }
    return &array->storage[static_cast<std::size_t>(index)];
}

void tarsel_runtime_error(tsl_threadenv_t* env, tsl_sym_t error, const char* text1,
                          const char* text2) {
    RuntimeAccess::count(*env->vm, Op::runtime_error);
    // Recorded first, since unwind() may jump straight to the call boundary and not come back
    // here. When raises are set to return it does come back, so callers must be ready to go on
    // after an error.
    RuntimeAccess::error(*env->vm, error, text1, text2);
    RuntimeAccess::unwind(*env->vm);
}

int tarsel_system_vmargc(void) {
    Vm& vm = Vm::current();
    RuntimeAccess::count(vm, Op::vmargc);
    return RuntimeAccess::argc(vm);
}

char** tarsel_system_vmargv(void) {
    Vm& vm = Vm::current();
    RuntimeAccess::count(vm, Op::vmargv);
    return RuntimeAccess::argv(vm);
}
