// Host API of the stand-in tarsel runtime.  Tests, benchmarks and the demo
// use it to play the VM: make values, define classes and methods, load a
// package's module library and call its native methods by export name.
#ifndef TARSEL_VM_H
#define TARSEL_VM_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarsel.h"
#include "tsl_native.h"
#include "tsl_packed_array.h"

namespace tarsel {

class Vm;

// The runtime operations of tarsel.h, for counting calls.
enum class Op {
    push,
    getsym,
    get_global4sym,
    get_str4sym,
    conjunct,
    get_method4tf,
    invoke_with_frame,
    gc_lock,
    packed_array_type,
    packed_array_at,
    runtime_error,
    vmargc,
    vmargv,
    count_
};

struct Error {
    std::string kind, text1, text2;
};

// A call that host code receives: a method invoked with a frame.
struct Frame {
    Vm& vm;
    tsl_threadenv_t* env;
    tsl_object_t* self;
    const tsl_object_t* args;
    int arity;
};
using HostMethod = std::function<void(const Frame&)>;

// How a native method answered; `raised` when a raise unwound the call.
enum class Form { nil, receiver, fresh, other, raised };

struct Result {
    tsl_object_t* record;  // as returned; null when raised
    tsl_object_t value;    // copy of *record
    Form form;
    std::size_t pushes;  // records pushed on the value stack during the call
};

struct Output {
    std::string out, err;
};

// The methods the GLUT package's glut class has for GLUT to call back, in
// the order of the package initialiser's table.  A program's GLUT/glut
// answers all but the menu-state and idle ones, whose receivers are the
// objects given to menuStateFunc and idleFunc.
inline const std::vector<std::string> glut_callback_keys = {"display_0",
                                                            "keyboard_3",
                                                            "mouse_4",
                                                            "motion_2",
                                                            "passiveMotion_2",
                                                            "reshape_2",
                                                            "entry_1",
                                                            "special_3",
                                                            "spaceballMotion_3",
                                                            "spaceballRotate_3",
                                                            "spaceballButton_2",
                                                            "buttonBox_2",
                                                            "dials_2",
                                                            "tabletMotion_2",
                                                            "tabletButton_4",
                                                            "menuStateCB_3",
                                                            "idleCB_0",
                                                            "time_1",
                                                            "menu_1"};
inline const std::vector<std::string> glut_receiver_keys = [] {
    std::vector<std::string> keys;
    for (const std::string& key : glut_callback_keys)
        if (key != "menuStateCB_3" && key != "idleCB_0") keys.push_back(key);
    return keys;
}();

// Whether tarsel_runtime_error returns to the native method that raised, or
// unwinds to the innermost call boundary, as a VM with non-local raises does:
// the host's call of a native method, or an invocation with a frame.
enum class Raise { returns, unwinds };

struct VmOptions {
    // VmOptions{command_line, symbol_zero}; `raise` is set as a member.
    VmOptions(std::vector<std::string> command_line = {"tarsel"},
              std::string symbol_zero = "tarsel/lang/Nil")
        : command_line(std::move(command_line)), symbol_zero(std::move(symbol_zero)) {}

    std::vector<std::string> command_line;
    // The class path that gets symbol 0 (the runtime may give 0 to any class).
    std::string symbol_zero;
    // Unset: the environment variable TARSEL_RAISE decides ("return" or
    // "unwind"), and a raise returns when that is unset or empty too.
    std::optional<Raise> raise;
    // Where open() finds the module libraries; empty: beside this runtime.
    std::string module_dir;
};

class Vm {
public:
    explicit Vm(VmOptions options = {});
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // The one live VM of the process; the C interface reaches it here.
    static Vm& current();

    bool raise_returns() const { return raise_ == Raise::returns; }

    // ---- Symbols, classes, globals ----------------------------------------
    tsl_sym_t sym(const std::string& name);
    const std::string& name(tsl_sym_t sym) const;
    tsl_sym_t define_class(const std::string& path,
                           const std::string& super = "tarsel/lang/Object");
    bool is_defined(tsl_sym_t cls) const;
    // An unwinding raise ends `body` without running the destructors of its
    // locals: a body that raises itself, or calls a native method other than
    // through call_export, keeps no such local alive across that call.
    void define_method(const std::string& cls, const std::string& key, HostMethod body);
    void define_native_method(const std::string& cls, const std::string& key,
                              tsl::native_method fn);
    tsl_object_t* bind_global(const std::string& name, tsl_object_t value);
    // Class paths whose global was fetched, in order, repeats included.
    const std::vector<std::string>& class_loads() const { return class_loads_; }

    // ---- Values --------------------------------------------------------------
    tsl_object_t integer(int64_t payload) const;
    tsl_object_t real(float value, uint32_t high_bits = 0);
    tsl_object_t character(int32_t code);
    tsl_object_t nil() const { return tsl_nil; }
    tsl_object_t handle(const std::string& cls, uintptr_t payload);
    tsl_object_t instance(const std::string& cls);  // an object without fields
    tsl_object_t int_array(const std::vector<int32_t>& elements);
    tsl_object_t float_array(const std::vector<float>& elements);
    tsl_object_t empty_array(const std::string& element_class);
    tsl_object_t string(const std::string& text);  // a StringBuffer
    tsl_object_t pixel_buffer(std::size_t bytes, const std::string& cls = "img/RGBAPixelBuffer");

    int32_t* ints(const tsl_object_t& array) const;
    float* floats(const tsl_object_t& array) const;

    // ---- The collector ---------------------------------------------------------
    // Frees every packed array that no collector root, value stack slot,
    // global or record of `held` refers to, and answers how many it freed.
    // A freed array's storage is filled with 0xDEADBEEF and, under
    // AddressSanitizer, poisoned; it stays allocated until the Vm ends, so
    // what OpenGL still writes there hits no other object, while the runtime
    // faults on the array and an instrumented read of it is reported.
    std::size_t collect(const std::vector<tsl_object_t>& held = {});
    bool alive(const tsl_object_t& array) const;
    uint8_t* pixels(const tsl_object_t& buffer) const {
        return tsl::address_payload<uint8_t>(buffer);
    }

    // ---- Modules and calls ---------------------------------------------------
    // Defines the package's language classes and dlopens its module library.
    void open(const std::string& package);
    // open, then the package initialiser <Pkg>_MetaLibrary_init_0.
    Result load(const std::string& package);
    // dlopens another library of the module folder, such as libtarsel_argconv.so.
    void open_library(const std::string& file);
    void* symbol(const std::string& name) const;
    tsl::native_method find(const std::string& export_name) const;
    bool exports(const std::string& export_name) const;
    static std::string export_name(const std::string& package, const std::string& cls,
                                   const std::string& method, std::size_t arity, bool class_side);

    // A class-side method: the receiver is the record of class <Pkg>/<Class>.
    Result call(const std::string& package, const std::string& cls, const std::string& method,
                const std::vector<tsl_object_t>& args = {});
    // An instance method on `self`.
    Result call_on(tsl_object_t* self, const std::string& package, const std::string& cls,
                   const std::string& method, const std::vector<tsl_object_t>& args = {});
    Result call_export(const std::string& export_name, tsl_object_t* self,
                       const std::vector<tsl_object_t>& args, tsl_threadenv_t* env = nullptr);
    tsl_object_t* class_record(const std::string& cls);
    // Runs host code as a call of a native method is run, for code that calls
    // the converters directly: false when a raise unwound it.  The same care
    // with destructors as for define_method applies to `body`.
    bool bounded(const std::function<void()>& body);

    // What tarsel_system_vmargv answers from now on, as a VM that runs
    // another program in the same process would.
    void set_command_line(std::vector<std::string> command_line);

    // ---- Thread environments and the value stack ------------------------------
    tsl_threadenv_t* env() const { return main_env_; }
    tsl_threadenv_t* new_env();
    std::size_t depth(tsl_threadenv_t* env) const;
    void truncate(tsl_threadenv_t* env, std::size_t depth);

    // ---- What the modules did --------------------------------------------------
    const std::vector<Error>& errors() const { return errors_; }
    void clear_errors() { errors_.clear(); }
    const std::vector<tsl_object_t*>& gc_roots() const { return gc_roots_; }
    // Misuses of the runtime by a module (such as invoking a null method).
    const std::vector<std::string>& faults() const { return faults_; }
    uint64_t calls(Op op) const { return calls_[static_cast<int>(op)]; }
    uint64_t total_calls() const;
    void reset_counters();

    // Runs `body` with standard output and standard error sent to files.
    static Output capture(const std::function<void()>& body);

private:
    struct Class;
    struct Method;
    struct Boundary;
    friend struct RuntimeAccess;

    tsl_object_t* keep(tsl_object_t value);
    tsl_object_t array_value(tsl_sym_t element_type, const void* elements, std::size_t count);
    void add_method(const std::string& cls, const std::string& key, HostMethod host,
                    tsl::native_method native);

    VmOptions options_;
    Raise raise_;
    Boundary* boundary_ = nullptr;   // the innermost call boundary
    std::deque<std::string> names_;  // deque: c_str() stays valid as names are added
    std::unordered_map<std::string, tsl_sym_t> symbols_;
    std::unordered_map<tsl_sym_t, std::unique_ptr<Class>> classes_;
    std::unordered_map<tsl_sym_t, tsl_object_t*> globals_;
    std::unordered_map<std::string, tsl_object_t*> class_records_;
    std::vector<std::string> class_loads_;
    std::deque<tsl_object_t> heap_;    // records the host made
    std::deque<std::string> strings_;  // StringBuffer characters
    std::deque<std::vector<uint8_t>> pixel_storage_;
    std::unordered_map<const tsl_packed_array_t*, std::unique_ptr<tsl_packed_array_t>> arrays_;
    std::vector<std::unique_ptr<tsl_packed_array_t>> freed_arrays_;
    std::unordered_map<const tsl_object_t*, std::unique_ptr<Method>> methods_;  // by method object
    std::vector<std::unique_ptr<tsl_threadenv_t>> envs_;
    tsl_threadenv_t* main_env_ = nullptr;
    std::vector<void*> modules_;
    std::vector<Error> errors_;
    std::vector<tsl_object_t*> gc_roots_;
    std::vector<std::string> faults_;
    uint64_t calls_[static_cast<int>(Op::count_)] = {};
    std::vector<char*> argv_;
};

}  // namespace tarsel

#endif
