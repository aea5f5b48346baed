/*
 * Implements an in-process VM host: it interns symbols, holds classes, methods, values and packed
 * arrays, loads module libraries and runs their native methods. A call goes from call() or
 * call_on() through an export name to call_export(), which runs the function inside
 * RuntimeAccess::bounded() and classifies the record it returns. The Vm's tables are also the
 * state behind RuntimeAccess, through which native code looks up symbols, invokes methods and
 * raises errors. Records and arrays are handed out as raw addresses, so they sit in containers
 * that do not move them and live as long as the Vm does. One Vm lives at a time, and a package
 * must be opened before its methods are called.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

#include "vm_internal.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__;
// either way the one macro below switches on the poisoning in collect() and its undoing in the
// destructor.
#define TARSEL_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define TARSEL_ASAN 1
#endif
#ifdef TARSEL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace tarsel {

namespace {

// Set by the constructor and cleared by the destructor. Vm::current() reads it for callers that
// have no Vm at hand.
Vm* live_vm = nullptr;

// 2^20 = 1048576 records for each thread environment. new_env() allocates them all at once and the
// stack does not grow, so addresses of slots stay valid while a method pushes more.
constexpr std::size_t stack_capacity = std::size_t{1} << 20;

const char* const object_class = "tarsel/lang/Object";
const char* const nil_class = "tarsel/lang/Nil";
const char* const float_class = "tarsel/lang/Float";
const char* const packedarray_class = "tarsel/lang/PackedArray";
const char* const char_class = "tarsel/lang/Char";
const char* const strbuf_class = "tarsel/lang/StringBuffer";
const char* const integer_class = "tarsel/lang/Integer";

// Interned first, in this order, so that Integer is symbol 6.
const char* const first_symbols[] = {nil_class,  object_class, float_class,  packedarray_class,
                                     char_class, strbuf_class, integer_class};

// The classes of the language library that the modules name.
const char* const standard_classes[] = {
    nil_class,     float_class,        packedarray_class,    char_class,           strbuf_class,
    integer_class, "tarsel/lang/Heap", "tarsel/lang/Method", "img/RGBAPixelBuffer"};

struct Package {
    const char* name;
    std::vector<const char*> classes;
};

// The language side of each package: the classes its native methods belong to.
const Package packages[] = {
    {"GL", {"Library", "GL", "gl"}},
    {"GLUT",
     {"Library", "GLUT", "glut", "HWindow", "HMenu", "HMouseButton", "HBitmapFont", "HStrokeFont",
      "HRGBComp"}},
    {"GLU", {"Library", "GLU", "glu", "Quadric", "QuadricPeer"}},
};

const Package& package(const std::string& name) {
    for (const Package& p : packages) {
        if (name == p.name) return p;
    }
    throw std::invalid_argument("no package named " + name);
}

// Asks the dynamic linker which loaded object holds tsl_threadenv_push and drops the file name
// from its path. A path without a slash, or a failed query, gives the current directory. For an
// object directly under the root the result is empty, and open_library() still forms a right path
// because it adds the slash itself.
std::string module_dir() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&tsl_threadenv_push), &info) == 0 || !info.dli_fname) {
        return ".";
    }
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// An option set by the host wins over the environment variable. A word other than the two known
// ones throws, so a misspelt setting does not quietly select the default.
Raise chosen_raise(const std::optional<Raise>& option) {
    if (option) return *option;
    const char* word = std::getenv("TARSEL_RAISE");
    if (!word || *word == '\0' || std::string(word) == "return") return Raise::returns;
    if (std::string(word) == "unwind") return Raise::unwinds;
    throw std::invalid_argument(std::string("TARSEL_RAISE is \"return\" or \"unwind\", not ") +
                                word);
}

// The rewind is needed because the writes made through the duplicated descriptor moved the offset
// that the file shares with it, leaving it at the end. Bytes are appended by count, so NULs in the
// output survive.
std::string read_file(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// The captures in progress, outermost first, each with the standard error it
// replaced.  A process that exits inside one (Xlib's default error handler,
// freeglut's fatal errors) would take what it printed there with it: the
// handler shows it on the standard error the process started with.
struct Capturing {
    std::FILE* out;
    std::FILE* err;
    // A duplicate of the descriptor that was standard error before this capture; in a nested
    // capture that is the outer capture's file.
    int replaced_err;
};
std::vector<Capturing> capturing;

// An empty list means no capture was under way, and nothing is printed. Otherwise stdio is flushed
// first, so that text still in its buffers reaches the capture files before they are read.
void show_captured_at_exit() {
    if (capturing.empty()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::string shown = "-- the process exited inside Vm::capture, which held:\n";
    for (const Capturing& c : capturing) shown += read_file(c.out) + read_file(c.err);
    // The outermost capture replaced the real standard error; the inner ones replaced only the
    // file of the capture around them.
    const int err = capturing.front().replaced_err;
    // write() may take only part of the text, so the loop goes on from where it stopped. It gives
    // up on an error, as there is nowhere left to report one.
    for (std::size_t at = 0; at < shown.size();) {
        const ssize_t wrote = write(err, shown.data() + at, shown.size() - at);
        if (wrote <= 0) break;
        at += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

// ---- Construction -------------------------------------------------------------

Vm::Vm(VmOptions options) : options_(std::move(options)), raise_(chosen_raise(options_.raise)) {
    if (live_vm) throw std::logic_error("only one Vm may live at a time");
    // Pinning Integer would swap it into position 0 and break the fixed symbol that
    // tsl::integer_type relies on.
    if (options_.symbol_zero == integer_class) throw std::invalid_argument("Integer must stay 6");
    live_vm = this;

    // A symbol is its position in this list. Pinning Float swaps it with Nil, giving Float 0 and
    // Nil 2. Pinning a class outside the list, say GL/gl, gives it 0 and sends Nil to the end as
    // 7. Integer keeps 6 in both cases.
    std::vector<std::string> order(std::begin(first_symbols), std::end(first_symbols));
    auto pinned = std::find(order.begin(), order.end(), options_.symbol_zero);
    if (pinned != order.end()) {
        std::iter_swap(order.begin(), pinned);
    } else {
        order.front() = options_.symbol_zero;
        order.push_back(nil_class);
    }
    for (const std::string& n : order) sym(n);

    // The empty superclass makes Object the root, where the walks in conforms() and lookup() end.
    // The standard classes after it take Object as their default superclass.
    define_class(object_class, "");
    for (const char* c : standard_classes) define_class(c);
    // Filled in only after interning, since the symbol of Nil depends on which class was pinned to
    // 0.
    tsl_nil = {sym(nil_class), 0, nullptr};

    set_command_line(options_.command_line);
    main_env_ = new_env();
}

// argv_ points into the strings of options_.command_line, so the words must be in their final
// place before the pointers are taken. A null pointer ends the vector as in main's argv: two words
// give three entries. Pointers obtained before this call must not be used after it.
void Vm::set_command_line(std::vector<std::string> command_line) {
    options_.command_line = std::move(command_line);
    argv_.clear();
    for (std::string& word : options_.command_line) argv_.push_back(word.data());
    argv_.push_back(nullptr);
}

Vm::~Vm() {
    for (void* handle : modules_) dlclose(handle);
#ifdef TARSEL_ASAN
    // Lifts the poison collect() laid on freed storage while the arrays still exist; the members
    // are destroyed only after this body.
    for (const auto& array : freed_arrays_) {
        ASAN_UNPOISON_MEMORY_REGION(array->storage.data(),
                                    array->storage.size() * sizeof(uint32_t));
    }
#endif
    live_vm = nullptr;
}

Vm& Vm::current() {
    if (!live_vm) {
        std::fprintf(stderr, "tarsel: runtime called with no Vm\n");
        std::abort();
    }
    return *live_vm;
}

// ---- Symbols, classes, globals ------------------------------------------------------

tsl_sym_t Vm::sym(const std::string& name) {
    // The next free symbol equals the number of names so far, so names_ and symbols_ must grow
    // together and names are not removed.
    auto found = symbols_.find(name);
    if (found != symbols_.end()) return found->second;
    const auto symbol = static_cast<tsl_sym_t>(names_.size());
    names_.push_back(name);
    symbols_.emplace(name, symbol);
    return symbol;
}

const std::string& Vm::name(tsl_sym_t symbol) const {
    static const std::string none = "<no symbol>";
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= names_.size()) return none;
    return names_[static_cast<std::size_t>(symbol)];
}

// Defining a class again changes only its superclass and keeps the methods it has. The superclass
// is interned but need not be defined yet; until it is, walks up the chain stop there.
tsl_sym_t Vm::define_class(const std::string& path, const std::string& super) {
    const tsl_sym_t cls = sym(path);
    const tsl_sym_t parent = super.empty() ? tsl::unresolved : sym(super);
    auto& entry = classes_[cls];
    if (!entry) entry = std::make_unique<Class>();
    entry->super = parent;
    return cls;
}

bool Vm::is_defined(tsl_sym_t cls) const { return classes_.count(cls) != 0; }

void Vm::add_method(const std::string& cls, const std::string& key, HostMethod host,
                    tsl::native_method native) {
    const tsl_sym_t owner = sym(cls);
    if (!is_defined(owner)) throw std::invalid_argument("no class named " + cls);
    // The arity is the number after the last underscore, so earlier underscores belong to the
    // name: keyboard_3 has arity 3. A key without an underscore throws here, and a suffix that
    // does not start as a number throws in std::stoi.
    const auto underscore = key.rfind('_');
    if (underscore == std::string::npos)
        throw std::invalid_argument("method key without arity: " + key);
    auto method = std::make_unique<Method>();
    method->object = {sym("tarsel/lang/Method"), 0, nullptr};
    method->key = key;
    method->arity = std::stoi(key.substr(underscore + 1));
    method->host = std::move(host);
    method->native = native;
    // The class table holds a plain pointer, while methods_ owns the method under the address of
    // its object record. Redefining a key replaces only the table's pointer, so a method object
    // looked up earlier can still be invoked.
    classes_[owner]->methods[sym(key)] = method.get();
    // The address is taken before the unique_ptr is moved; moving the pointer leaves the Method
    // itself where it is.
    const tsl_object_t* object = &method->object;
    methods_.emplace(object, std::move(method));
}

void Vm::define_method(const std::string& cls, const std::string& key, HostMethod body) {
    add_method(cls, key, std::move(body), nullptr);
}

void Vm::define_native_method(const std::string& cls, const std::string& key,
                              tsl::native_method fn) {
    add_method(cls, key, nullptr, fn);
}

// Appending to a deque leaves its existing elements in place, so the returned address holds until
// the Vm ends.
tsl_object_t* Vm::keep(tsl_object_t value) {
    heap_.push_back(value);
    return &heap_.back();
}

// Each binding makes a new record. A pointer fetched before a rebinding still shows the old value.
tsl_object_t* Vm::bind_global(const std::string& name, tsl_object_t value) {
    tsl_object_t* record = keep(value);
    globals_[sym(name)] = record;
    return record;
}

// A value bound as a global stands in for the class. Otherwise the record is made at the first
// request and reused, so that the same class has the same address at each call and call_export()
// can recognise a returned receiver by its address.
tsl_object_t* Vm::class_record(const std::string& cls) {
    auto global = globals_.find(sym(cls));
    if (global != globals_.end()) return global->second;
    auto& record = class_records_[cls];
    if (!record) record = keep({sym(cls), 0, nullptr});
    return record;
}

// ---- Values ---------------------------------------------------------------------------

tsl_object_t Vm::integer(int64_t payload) const {
    return {tsl::integer_type, 0, reinterpret_cast<tsl_object_t*>(static_cast<uintptr_t>(payload))};
}

tsl_object_t Vm::real(float value, uint32_t high_bits) {
    // The float's bits go in the low half of the payload and high_bits in bits 32 to 63, so a
    // high_bits of 1 sets bit 32. Native code that wants the float must look at the low 32 bits
    // alone.
    const uintptr_t payload = tsl::float_bits_payload(value) | (uintptr_t{high_bits} << 32);
    return {sym(float_class), 0, reinterpret_cast<tsl_object_t*>(payload)};
}

tsl_object_t Vm::character(int32_t code) {
    return {sym(char_class), 0, reinterpret_cast<tsl_object_t*>(tsl::signed_payload(code))};
}

tsl_object_t Vm::handle(const std::string& cls, uintptr_t payload) {
    return {sym(cls), 0, reinterpret_cast<tsl_object_t*>(payload)};
}

tsl_object_t Vm::instance(const std::string& cls) { return {sym(cls), 0, nullptr}; }

// The record's payload is the address of the array object, not of its elements. arrays_ owns the
// object until collect() finds it unreached. The copy is skipped for a count of 0, where elements
// may be null.
tsl_object_t Vm::array_value(tsl_sym_t element_type, const void* elements, std::size_t count) {
    auto array = std::make_unique<tsl_packed_array_t>();
    array->element_type = element_type;
    array->storage.resize(count);
    if (count) std::memcpy(array->storage.data(), elements, count * sizeof(uint32_t));
    tsl_packed_array_t* address = array.get();
    arrays_.emplace(address, std::move(array));
    return {sym(packedarray_class), 0, reinterpret_cast<tsl_object_t*>(address)};
}

tsl_object_t Vm::int_array(const std::vector<int32_t>& elements) {
    return array_value(tsl::integer_type, elements.data(), elements.size());
}

tsl_object_t Vm::float_array(const std::vector<float>& elements) {
    return array_value(sym(float_class), elements.data(), elements.size());
}

tsl_object_t Vm::empty_array(const std::string& element_class) {
    return array_value(sym(element_class), nullptr, 0);
}

// The record must refer to a packed array, as neither its type nor its element type is checked
// here. The same holds for floats().
int32_t* Vm::ints(const tsl_object_t& array) const {
    return reinterpret_cast<int32_t*>(
        tsl::address_payload<tsl_packed_array_t>(array)->storage.data());
}

float* Vm::floats(const tsl_object_t& array) const {
    return reinterpret_cast<float*>(
        tsl::address_payload<tsl_packed_array_t>(array)->storage.data());
}

// ---- The collector ---------------------------------------------------------------

std::size_t Vm::collect(const std::vector<tsl_object_t>& held) {
    std::unordered_set<const tsl_packed_array_t*> reached;
    // Every payload is taken as a possible array address, whatever the record's type. The
    // addresses are only compared, not followed, so an integer or a handle does no harm beyond
    // keeping an array whose address it happens to equal.
    auto reach = [&](const tsl_object_t& record) {
        reached.insert(tsl::address_payload<tsl_packed_array_t>(record));
    };
    for (const tsl_object_t* root : gc_roots_) reach(*root);
    for (const auto& env : envs_) {
        // Slots at or above the depth do not count, so truncating the stack can release an array.
        // Records in heap_ are no roots by themselves either: they count only when bound as
        // globals or reached another way listed here.
        for (std::size_t i = 0; i < env->depth; ++i) reach(env->slots[i]);
    }
    for (const auto& global : globals_) reach(*global.second);
    for (const tsl_object_t& record : held) reach(record);

    std::size_t freed = 0;
    for (auto it = arrays_.begin(); it != arrays_.end();) {
        if (reached.count(it->first)) {
            ++it;
            continue;
        }
        std::vector<uint32_t>& storage = it->second->storage;
        // The fill must come before the poisoning, since writing to poisoned memory would itself
        // be reported.
        std::fill(storage.begin(), storage.end(), 0xDEADBEEFu);
#ifdef TARSEL_ASAN
        ASAN_POISON_MEMORY_REGION(storage.data(), storage.size() * sizeof(uint32_t));
#endif
        // Ownership moves to freed_arrays_ before the map entry is erased. As the object stays
        // allocated, no later array can get the same address, and a stale record cannot pass for a
        // live one in alive() or live().
        freed_arrays_.push_back(std::move(it->second));
        it = arrays_.erase(it);
        ++freed;
    }
    return freed;
}

bool Vm::alive(const tsl_object_t& array) const {
    return arrays_.count(tsl::address_payload<tsl_packed_array_t>(array)) != 0;
}

// A StringBuffer: one field record, whose payload is the NUL-terminated characters.
tsl_object_t Vm::string(const std::string& text) {
    // The deque keeps the string object in place. That matters for short texts, whose characters
    // may lie inside the object itself.
    strings_.push_back(text);
    tsl_object_t* characters =
        keep({sym(packedarray_class), 0, reinterpret_cast<tsl_object_t*>(strings_.back().data())});
    return {sym(strbuf_class), 1, characters};
}

tsl_object_t Vm::pixel_buffer(std::size_t bytes, const std::string& cls) {
    // The bytes start as zero, and the buffer lasts as long as the Vm; collect() deals with packed
    // arrays only.
    pixel_storage_.emplace_back(bytes);
    return {sym(cls), 0, reinterpret_cast<tsl_object_t*>(pixel_storage_.back().data())};
}

// ---- Modules and calls ------------------------------------------------------------------

void Vm::open(const std::string& name) {
    // An unknown package throws here, before any class is defined. For GLUT the loop defines
    // GLUT/Library and the others, and the file opened is libtarsel_glut.so.
    const Package& p = package(name);
    for (const char* cls : p.classes) define_class(std::string(p.name) + "/" + cls);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    open_library("libtarsel_" + lower + ".so");
}

void Vm::open_library(const std::string& file) {
    const std::string dir = options_.module_dir.empty() ? module_dir() : options_.module_dir;
    const std::string path = dir + "/" + file;
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a later call.
    // RTLD_LOCAL keeps a module's exports out of the global scope, which is why symbol() asks each
    // handle in turn.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + dlerror());
    modules_.push_back(handle);
}

void* Vm::symbol(const std::string& name) const {
    // Modules are searched in the order they were opened, and the first that answers wins.
    for (void* handle : modules_) {
        if (void* address = dlsym(handle, name.c_str())) return address;
    }
    return nullptr;
}

Result Vm::load(const std::string& package) {
    open(package);
    return call(package, "Library", "init");
}

tsl::native_method Vm::find(const std::string& export_name) const {
    return reinterpret_cast<tsl::native_method>(symbol(export_name));
}

bool Vm::exports(const std::string& export_name) const { return find(export_name) != nullptr; }

std::string Vm::export_name(const std::string& package, const std::string& cls,
                            const std::string& method, std::size_t arity, bool class_side) {
    // Package GL, class gl, method glClear with one argument gives GL_Metagl_glClear_1 on the
    // class side and GL_gl_glClear_1 on the instance side.
    return package + "_" + (class_side ? "Meta" : "") + cls + "_" + method + "_" +
           std::to_string(arity);
}

Result Vm::call(const std::string& package, const std::string& cls, const std::string& method,
                const std::vector<tsl_object_t>& args) {
    // The arity in the name comes from the number of arguments passed, so a wrong count looks for
    // a different export and normally ends in call_export()'s exception.
    return call_export(export_name(package, cls, method, args.size(), true),
                       class_record(package + "/" + cls), args);
}

Result Vm::call_on(tsl_object_t* self, const std::string& package, const std::string& cls,
                   const std::string& method, const std::vector<tsl_object_t>& args) {
    return call_export(export_name(package, cls, method, args.size(), false), self, args);
}

Result Vm::call_export(const std::string& name, tsl_object_t* self,
                       const std::vector<tsl_object_t>& args, tsl_threadenv_t* env) {
    const tsl::native_method fn = find(name);
    if (!fn) throw std::invalid_argument("no module exports " + name);
    if (!env) env = main_env_;
    // The argument vector is exactly as long as the arity, so a read past it is caught.
    std::unique_ptr<tsl_object_t[]> argv(new tsl_object_t[std::max<std::size_t>(args.size(), 1)]);
    std::copy(args.begin(), args.end(), argv.get());
    const std::size_t before = env->depth;
    // A plain struct, so an unwinding raise skips no destructor below the boundary. The argument
    // vector is owned by this frame, outside the boundary, and is freed after a raise too.
    struct NativeCall {
        tsl::native_method fn;
        tsl_threadenv_t* env;
        tsl_object_t* self;
        tsl_object_t* argv;
        tsl_object_t* record;
    } call{fn, env, self, argv.get(), nullptr};
    auto run = [](void* context) {
        auto& c = *static_cast<NativeCall*>(context);
        // The second parameter is the method object. A call from the host has none and passes
        // null, whereas invoke() passes the one it was given.
        c.record = c.fn(c.env, nullptr, c.self, c.argv);
    };
    // After a raise, bounded() has already put the stack depth back, so the result reports no
    // pushes.
    if (!RuntimeAccess::bounded(*this, env, run, &call))
        return Result{nullptr, {}, Form::raised, 0};
    tsl_object_t* record = call.record;
    const std::size_t after = env->depth;

    // What the method pushed stays on the stack after a normal return, so a fresh record remains
    // readable; the host drops it with truncate(). The value is copied because a later push may
    // overwrite the slot.
    Result result{record, {}, Form::other, after - before};
    if (record) result.value = *record;
    // Nil is tested first, so a method called on tsl_nil itself that returns it counts as nil, not
    // as receiver.
    if (record == &tsl_nil) {
        result.form = Form::nil;
    } else if (record == self) {
        // Fresh means a slot pushed during this call. With a depth of 3 before and 5 after, slots
        // 3 and 4 are fresh, while slot 2 gives Form::other.
        result.form = Form::receiver;
    } else if (record >= &env->slots[before] && record < &env->slots[after]) {
        result.form = Form::fresh;
    }
    return result;
}

bool Vm::bounded(const std::function<void()>& body) {
    // The lambda captures nothing so that it converts to the plain function pointer bounded()
    // takes; the body travels as the context. The const removed for that trip is put back before
    // the call.
    auto run = [](void* context) { (*static_cast<const std::function<void()>*>(context))(); };
    return RuntimeAccess::bounded(*this, main_env_, run, const_cast<std::function<void()>*>(&body));
}

// ---- Thread environments -------------------------------------------------------------------

tsl_threadenv_t* Vm::new_env() {
    auto env = std::make_unique<tsl_threadenv_t>();
    env->vm = this;
    env->slots.reset(new tsl_object_t[stack_capacity]);
    env->depth = 0;
    env->capacity = stack_capacity;
    // The Vm owns the environment until it ends, and collect() scans its stack all that time. The
    // returned pointer survives growth of envs_, which moves only the owning pointers.
    envs_.push_back(std::move(env));
    return envs_.back().get();
}

std::size_t Vm::depth(tsl_threadenv_t* env) const { return env->depth; }

void Vm::truncate(tsl_threadenv_t* env, std::size_t depth) {
    // Only lowers the depth; a larger value is ignored, as it would expose slots nobody pushed.
    if (depth < env->depth) env->depth = depth;
}

uint64_t Vm::total_calls() const {
    uint64_t total = 0;
    for (uint64_t n : calls_) total += n;
    return total;
}

void Vm::reset_counters() { std::fill(std::begin(calls_), std::end(calls_), 0); }

Output Vm::capture(const std::function<void()>& body) {
    // Text buffered before the capture belongs to the old outputs, so it is flushed before the
    // descriptors change.
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) throw std::runtime_error("cannot capture output");
    const int saved_out = dup(STDOUT_FILENO);
    const int saved_err = dup(STDERR_FILENO);
    // The static makes the registration happen once per process. Handlers run in reverse order, so
    // this one runs before the destructor of capturing, which was set up earlier.
    static const bool shown_at_exit = std::atexit(show_captured_at_exit) == 0;
    (void)shown_at_exit;
    capturing.push_back({out, err, saved_err});
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    // The flush must come first, while the descriptors still point to the files, or the last
    // buffered text would go to the real outputs. Both the normal and the exception path run this
    // before the files are closed.
    auto restore = [&] {
        std::fflush(stdout);
        std::fflush(stderr);
        capturing.pop_back();
        dup2(saved_out, STDOUT_FILENO);
        dup2(saved_err, STDERR_FILENO);
        close(saved_out);
        close(saved_err);
    };
    try {
        body();
    } catch (...) {
        restore();
        std::fclose(out);
        std::fclose(err);
        throw;
    }
    restore();
    Output output{read_file(out), read_file(err)};
    std::fclose(out);
    std::fclose(err);
    return output;
}

// ---- The runtime's side of the C interface -------------------------------------------------

tsl_sym_t RuntimeAccess::getsym(Vm& vm, const char* name) {
    if (!name) {
        fault(vm, "tsl_threadenv_getsym with a null name");
        return tsl::unresolved;
    }
    return vm.sym(name);
}

tsl_object_t* RuntimeAccess::global(Vm& vm, tsl_sym_t sym) {
    auto bound = vm.globals_.find(sym);
    // Every fetch of a defined class is logged, whether a bound value or the class record answers
    // it. A bound name that is no class is returned without an entry, and a name that is neither
    // gives null.
    if (vm.is_defined(sym)) vm.class_loads_.push_back(vm.name(sym));
    if (bound != vm.globals_.end()) return bound->second;
    if (vm.is_defined(sym)) return vm.class_record(vm.name(sym));
    return nullptr;
}

// The pointer stays valid for the life of the Vm because names_ is a deque. A symbol out of range
// gives the text of name()'s placeholder, not null.
const char* RuntimeAccess::str(Vm& vm, tsl_sym_t sym) { return vm.name(sym).c_str(); }

int RuntimeAccess::conforms(Vm& vm, tsl_sym_t expected, tsl_sym_t actual) {
    // Climbs from the actual class through its superclasses. Integer conforms to Object: the first
    // step compares Integer, the second its superclass Object. The comparison precedes the table
    // lookup, so a symbol conforms to itself even when no class is defined for it. The chain must
    // contain no cycle.
    for (tsl_sym_t cls = actual; cls >= 0;) {
        if (cls == expected) return 1;
        auto entry = vm.classes_.find(cls);
        if (entry == vm.classes_.end()) break;
        cls = entry->second->super;
    }
    return 0;
}

tsl_object_t* RuntimeAccess::lookup(Vm& vm, tsl_sym_t type, tsl_key_t key) {
    // The nearest class in the chain wins, so a subclass method hides an inherited one with the
    // same key. The address returned is the key under which invoke() finds the method again.
    for (tsl_sym_t cls = type; cls >= 0;) {
        auto entry = vm.classes_.find(cls);
        if (entry == vm.classes_.end()) break;
        auto method = entry->second->methods.find(key);
        if (method != entry->second->methods.end()) return &method->second->object;
        cls = entry->second->super;
    }
    return nullptr;
}

tsl_object_t* RuntimeAccess::invoke(tsl_threadenv_t* env, tsl_object_t* receiver,
                                    tsl_object_t* object) {
    Vm& vm = *env->vm;
    // The object is looked up by address and not read first, so a null or foreign pointer ends as
    // a recorded fault.
    auto found = vm.methods_.find(object);
    if (found == vm.methods_.end()) {
        fault(vm, "tsl_threadenv_invoke_with_frame without a method object");
        return &tsl_nil;
    }
    Vm::Method& method = *found->second;
    const auto arity = static_cast<std::size_t>(method.arity);
    if (!receiver || env->depth < arity) {
        fault(vm, "tsl_threadenv_invoke_with_frame of " + method.key +
                      (receiver ? " with too few records pushed" : " without a receiver"));
        return &tsl_nil;
    }
    // The caller has pushed the arguments, and the top arity records are the frame. At depth 5
    // with arity 2 they are slots 3 and 4, and the depth is 3 when the invocation ends, whether it
    // returned or was unwound.
    const std::size_t base = env->depth - arity;
    struct Invocation {
        Vm::Method& method;
        Frame frame;
        tsl_object_t* object;
    } invocation{method, Frame{vm, env, receiver, &env->slots[base], method.arity}, object};
    auto run = [](void* context) {
        auto& i = *static_cast<Invocation*>(context);
        if (i.method.native) {
            i.method.native(i.frame.env, i.object, i.frame.self,
                            const_cast<tsl_object_t*>(i.frame.args));
        } else {
            i.method.host(i.frame);
        }
    };
    // A raise in the method ends the method, not the native code that invoked it.
    bounded(vm, env, run, &invocation);
    env->depth = base;  // the frame and whatever the method pushed
    // The method's own result is not passed on; the caller gets nil in every case.
    return &tsl_nil;
}

void RuntimeAccess::error(Vm& vm, tsl_sym_t kind, const char* text1, const char* text2) {
    // A null text is noted as a fault, and the error is still recorded with an empty string in its
    // place.
    if (!text1 || !text2) fault(vm, "tarsel_runtime_error with a null text");
    vm.errors_.push_back({vm.name(kind), text1 ? text1 : "", text2 ? text2 : ""});
}

// Runs body(context) at a call boundary: false when a raise unwound it.  Only
// `boundary` lives across setjmp, and it is not written after it.  A host
// exception passing through takes the boundary with it.
bool RuntimeAccess::bounded(Vm& vm, tsl_threadenv_t* env, void (*body)(void*), void* context) {
    // Without unwinding nothing jumps back here, so no boundary is set up and the body simply
    // runs.
    if (vm.raise_ == Raise::returns) {
        body(context);
        return true;
    }
    Vm::Boundary boundary{{}, &vm, vm.boundary_, env, env->depth, body, context};
    vm.boundary_ = &boundary;
    // setjmp returns 0 when the boundary is set and 1 when unwind() jumps to it. The landing makes
    // the outer boundary current again and drops what the body had pushed: entered at depth 4 with
    // three records pushed since, the depth goes back to 4.
    if (setjmp(boundary.landing) != 0) {
        boundary.vm->boundary_ = boundary.outer;
        boundary.env->depth = boundary.depth;
        return false;
    }
    try {
        boundary.body(boundary.context);
    } catch (...) {
        // Without this, boundary_ would go on pointing into a stack frame that no longer exists,
        // and the next raise would jump there.
        boundary.vm->boundary_ = boundary.outer;
        throw;
    }
    boundary.vm->boundary_ = boundary.outer;
    return true;
}

// longjmp skips the frames between the raise and the boundary without running
// destructors.  None holds a live object that has one: error() has finished
// recording before this runs, tarsel_runtime_error and this keep only plain
// pointers, the modules' methods and converters keep plain values, and the
// trampolines of bounded() and invoke() keep plain structs.  Host code run at
// a boundary is told the same rule (vm.h).
void RuntimeAccess::unwind(Vm& vm) {
    if (vm.raise_ == Raise::returns) return;
    // With no boundary there is nothing to jump to, so the raise is noted as a fault and control
    // returns to the caller even in unwinding mode.
    if (!vm.boundary_) {
        fault(vm, "tarsel_runtime_error with no call boundary to unwind to");
        return;
    }
    std::longjmp(vm.boundary_->landing, 1);
}

tsl_packed_array_t* RuntimeAccess::live(Vm& vm, tsl_packed_array_t* array, const char* op) {
    // The pointer is only compared with the known arrays, not followed, so a collected array or a
    // stray address is caught before its contents are read. Callers must be ready for null.
    if (vm.arrays_.count(array)) return array;
    fault(vm, std::string(op) + " on something that is no packed array");
    return nullptr;
}

}  // namespace tarsel
