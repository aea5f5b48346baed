#include "client_state.h"

#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <pthread.h>
#include <unordered_map>
#include <vector>

#include "context.h"

namespace client_state {

namespace {

struct ClientArray {
    GLenum array, buffer, pointer;
    const char* name;
};

constexpr ClientArray client_arrays[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, "vertex"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER, "normal"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, "colour"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_BUFFER_BINDING, GL_INDEX_ARRAY_POINTER, "index"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
     "texture coordinate"},
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, GL_EDGE_FLAG_ARRAY_POINTER,
     "edge flag"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, GL_FOG_COORD_ARRAY_POINTER,
     "fog coordinate"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING,
     GL_SECONDARY_COLOR_ARRAY_POINTER, "secondary colour"},
};
constexpr Arrays edge_flag_array = 1u << 5;
static_assert(client_arrays[5].array == GL_EDGE_FLAG_ARRAY, "edge_flag_array is bit 5");

// ---- Arrays OpenGL keeps the address of ----------------------------------------
// A copy of the array's value record in a collector root, for as long as
// OpenGL may use the address: the collector then keeps the array.  The
// runtime cannot drop a root, so a root no record holds goes back to a pool
// for the next array, and a root is registered only when the pool is empty.

std::deque<tsl_object_t> roots;
std::vector<tsl_object_t*> free_roots;

class Kept {
public:
    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() { release(); }

    void hold(const tsl_object_t& array, const void* address) {
        if (!root_) root_ = take_root();
        *root_ = array;
        address_ = address;
    }
    void hold(const Kept& other) {
        if (other.address_) {
            hold(*other.root_, other.address_);
        } else {
            release();
        }
    }
    void release() {
        if (root_) {
            *root_ = tsl_nil;
            free_roots.push_back(root_);
            root_ = nullptr;
        }
        address_ = nullptr;
    }
    // The address OpenGL was given of the array held; null with none.
    const void* address() const { return address_; }

private:
    static tsl_object_t* take_root() {
        if (free_roots.empty()) {
            tsl_object_t& root = roots.emplace_back(tsl_nil);
            tsl_gc_lock(&root);
            return &root;
        }
        tsl_object_t* root = free_roots.back();
        free_roots.pop_back();
        return root;
    }

    tsl_object_t* root_ = nullptr;
    const void* address_ = nullptr;
};

// An address OpenGL keeps, given by a call it may have taken or ignored: the
// array it had before and the one it may have taken instead are both kept
// until OpenGL's own pointer tells which it holds.
struct Held {
    Kept now, taken;

    void give(const tsl_object_t& array, const void* address, bool surely) {
        if (surely) {
            now.hold(array, address);
            taken.release();
        } else {
            taken.hold(array, address);
        }
    }
    // Keeps the one at OpenGL's address, or none if it is no tarsel array's.
    // With no address both stay: a query OpenGL does not answer leaves none
    // either.
    void settle(const void* address) {
        if (!address) return;
        if (address == taken.address()) now.hold(taken);
        if (address != now.address()) now.release();
        taken.release();
    }
};

// ---- Display lists ----------------------------------------------------------------
// Of what a list holds, what changes the tracked state when it runs.

enum class Kind { begin, end, enable, disable, call };

struct Command {
    Kind kind;
    GLuint operand;  // the array's bit, or the list called
};

// OpenGL's nesting limit for lists calling lists.
constexpr int list_nesting = 64;

// Mesa's client attribute stack depth, the least OpenGL allows: beyond it a
// push changes nothing.
constexpr int client_attrib_depth = 16;

struct Saved {
    bool arrays;  // pushed with GL_CLIENT_VERTEX_ARRAY_BIT
    Arrays enabled, backed;
    Kept edge_flags;  // what popClientAttrib can bring back as the edge flag pointer
};

// ---- One context's record -----------------------------------------------------------

struct Record : InlineRecord {
    unsigned long identity = 0;
    // The list was begun while a pair may have been open, which OpenGL refuses.
    bool list_in_doubt = false;
    // A push or pop was made while a pair may have been open: the stack OpenGL
    // has may differ from this one, so a pop leaves the edge flags to be read.
    bool stack_in_doubt = false;
    GLenum render = GL_RENDER;
    Held edge_flags, selection, feedback;
    Saved saved[client_attrib_depth];
    int depth = 0;
    std::map<GLuint, std::vector<Command>> lists;
    GLuint compiled_list = 0;
    std::vector<Command> compiled;
    // The lists called while list_pair_open, since the list's last glBegin.
    std::vector<GLuint> called_in_pair;

    // Whether a client-state command reaches OpenGL's state for certain.
    bool surely_takes_effect() const { return !open || (compiling && !list_in_doubt); }

    // Whether the record holds what a context made afresh has not: then it
    // would be wrong for another context made at its address.
    bool differs_from_fresh() const {
        return compiling || depth || backed || render != GL_RENDER || !lists.empty();
    }

    // Whether the record holds nothing that reading OpenGL back could not
    // give again: then it may go, whether its context lives or not.
    bool holds_nothing() const {
        return !open && !compiling && !stack_in_doubt && depth == 0 && lists.empty() &&
               !edge_flags.now.address() && !edge_flags.taken.address() &&
               !selection.now.address() && !selection.taken.address() && !feedback.now.address() &&
               !feedback.taken.address();
    }
};

std::unordered_map<const void*, std::unique_ptr<Record>> records;

const void* pointer(GLenum name) {
    GLvoid* address = nullptr;
    glGetPointerv(name, &address);
    return address;
}

// Reads what OpenGL answers outside a pair: the arrays, the render mode and
// which of the kept arrays it still has.
void read_back(Record& r) {
    r.enabled = r.backed = 0;
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (glIsEnabled(client_arrays[i].array)) r.enabled |= 1u << i;
        // With a buffer object bound, a null pointer is offset 0 into it.
        GLint buffer = 0;
        glGetIntegerv(client_arrays[i].buffer, &buffer);
        if (buffer) r.backed |= 1u << i;
    }
    const void* flags = pointer(GL_EDGE_FLAG_ARRAY_POINTER);
    r.edge_flags.settle(flags);
    if (flags && flags == r.edge_flags.now.address()) r.backed |= edge_flag_array;
    r.selection.settle(pointer(GL_SELECTION_BUFFER_POINTER));
    r.feedback.settle(pointer(GL_FEEDBACK_BUFFER_POINTER));
    GLint render = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &render);
    r.render = static_cast<GLenum>(render);
    r.stale = false;
}

// The current context's record, read back first where it may be stale and
// OpenGL answers; null with no current context, where OpenGL does nothing.
Record* here() {
    InlineRecord* p = record_here();
    if (p == &no_context) return nullptr;
    Record* r = static_cast<Record*>(p);
    // A context can go and another be made at its address with no call
    // between: what a fresh context has not is trusted only from the same one.
    if (r->differs_from_fresh() && r->identity != gl_context::identity()) {
        r = static_cast<Record*>(find_other(found_context));
    }
    if (r->stale && !r->open) read_back(*r);
    return r;
}

void run(Record& r, GLuint list, int level) {
    const auto found = r.lists.find(list);
    if (found == r.lists.end() || level > list_nesting) return;
    for (const Command& c : found->second) {
        switch (c.kind) {
            case Kind::begin:
                r.open = true;
                break;
            case Kind::end:
                r.open = false;
                break;
            case Kind::enable:
                r.enabled |= c.operand;
                break;
            case Kind::disable:
                if (r.open) {
                    r.stale = true;
                } else {
                    r.enabled &= ~c.operand;
                }
                break;
            case Kind::call:
                run(r, c.operand, level + 1);
                break;
        }
    }
}

void record(Record& r, Kind kind, GLuint operand) {
    // Only the last of a run of glBegin and glEnd counts.
    const bool pairs = kind == Kind::begin || kind == Kind::end;
    if (pairs && !r.compiled.empty() &&
        (r.compiled.back().kind == Kind::begin || r.compiled.back().kind == Kind::end)) {
        r.compiled.back().kind = kind;
        return;
    }
    r.compiled.push_back({kind, operand});
}

// ---- Following the lists a list calls ---------------------------------------------
// As OpenGL follows them ending a list: depth first, here on a stack of the
// walk's own.  A list the record holds nothing of (one another caller made)
// is taken to call none.  OpenGL is asked which lists exist unless the list
// was begun where a pair may have been open: then only the record is read,
// as OpenGL may be in a pair and answer nothing.

// Mesa's walk takes 48 bytes of stack a level (measured: 174,443 levels
// survive with 8 MB of stack, 175,027 overflow it; 21,439 and 22,023 with
// 1 MB); the bound leaves room for a larger frame and for the calls between.
constexpr long long stack_a_level = 64;
constexpr long long stack_kept = 256 * 1024;

struct Deleted {
    GLuint first = 1, last = 0;  // none
    bool holds(GLuint list) const { return list >= first && list <= last; }
};

ListReach follow(const Record& r, GLuint start, Deleted deleted, long long levels) {
    const bool ask = !r.list_in_doubt;
    const auto exists = [&](GLuint list) {
        if (deleted.holds(list)) return false;
        return ask ? glIsList(list) == GL_TRUE : r.lists.count(list) != 0;
    };
    struct Level {
        GLuint list;
        const std::vector<Command>* commands;
        std::size_t next;
    };
    std::vector<Level> path;
    std::unordered_map<GLuint, bool> finished;  // false while on the path
    const auto enter = [&](GLuint list) -> ListReach {
        if (!exists(list)) return {ListFault::missing, list, start};
        const auto [met, fresh] = finished.emplace(list, false);
        if (!fresh) return met->second ? ListReach{} : ListReach{ListFault::cycle, list, start};
        if (static_cast<long long>(path.size()) >= levels) {
            return {ListFault::too_deep, list, start};
        }
        const auto known = r.lists.find(list);
        path.push_back({list, known == r.lists.end() ? nullptr : &known->second, 0});
        return {};
    };
    ListReach reach = enter(start);
    while (reach.fault == ListFault::none && !path.empty()) {
        Level& level = path.back();
        const std::vector<Command>* commands = level.commands;
        while (commands && level.next < commands->size() &&
               (*commands)[level.next].kind != Kind::call) {
            ++level.next;
        }
        if (!commands || level.next == commands->size()) {
            finished[level.list] = true;
            path.pop_back();
            continue;
        }
        reach = enter((*commands)[level.next++].operand);
    }
    return reach;
}

}  // namespace

// A record made for a context met before at the same address is another's.
InlineRecord* find_other(const void* context) {
    found_context = context;
    found = &no_context;
    if (!context) return found;
    const unsigned long identity = gl_context::identity();
    std::unique_ptr<Record>& slot = records[context];
    if (!slot || slot->identity != identity) {
        // No call tells the module a context has gone: a context met anew
        // drops the records that hold nothing, which the records of contexts
        // destroyed since then are, unless OpenGL may still write into an
        // array they keep.
        slot.reset();
        for (auto r = records.begin(); r != records.end();) {
            r = r->second && r->second->holds_nothing() ? records.erase(r) : std::next(r);
        }
        std::unique_ptr<Record>& made = records[context];
        made = std::make_unique<Record>();
        made->identity = identity;
        found = made.get();
        return found;
    }
    found = slot.get();
    return found;
}

Arrays read_without_storage(bool null_pointers_read) {
    Record* r = here();
    if (!r || !(r->enabled & ~r->backed)) return 0;
    // Where OpenGL answers no query, every array that may lack storage counts.
    if (r->open) return r->enabled & ~r->backed;
    // Something the wrappers never saw (a freeglut shape) may have disabled
    // the array since, or pointed it at storage it then freed.
    read_back(*r);
    Arrays unbacked = r->enabled & ~r->backed;
    // A display list being compiled copies the arrays through any pointer.
    if (null_pointers_read || r->compiling) return unbacked;
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (unbacked & 1u << i && !pointer(client_arrays[i].pointer)) unbacked &= ~(1u << i);
    }
    return unbacked;
}

const char* first_name(Arrays arrays) {
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (arrays & 1u << i) return client_arrays[i].name;
    }
    return "";
}

bool may_be_in_pair_or_list() {
    const Record* r = here();
    return r && (r->open || r->compiling);
}

Arrays array_bit(GLenum capability) {
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (client_arrays[i].array == capability) return 1u << i;
    }
    return 0;
}

void begin_in_list_or_stale() {
    Record* r = here();
    if (!r) return;
    if (r->compiling) {
        r->list_pair_open = true;
        record(*r, Kind::begin, 0);
    }
    if (r->compiling != GL_COMPILE) r->open = true;
}

void begin_past_adjacency(GLenum mode) {
    InlineRecord* p = record_here();
    if (mode == GL_PATCHES && p->compiling) p->list_pair_open = true;
}

void end_in_list() {
    Record* r = here();
    record(*r, Kind::end, 0);
    r->list_pair_open = false;
    if (r->compiling != GL_COMPILE) r->open = false;
}

void enable_array(GLenum capability, bool on) {
    const Arrays bit = array_bit(capability);
    Record* r = bit ? here() : nullptr;
    if (!r) return;
    if (r->compiling) record(*r, on ? Kind::enable : Kind::disable, bit);
    if (r->compiling == GL_COMPILE) return;
    if (on) {
        r->enabled |= bit;
    } else if (r->open) {
        r->stale = true;
    } else {
        r->enabled &= ~bit;
    }
}

long long levels_the_stack_holds() {
    pthread_attr_t attributes;
    void* lowest = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    const long long left = static_cast<const char*>(__builtin_frame_address(0)) -
                           static_cast<const char*>(lowest);
    return left > stack_kept ? (left - stack_kept) / stack_a_level : 0;
}

ListReach reach_of_call(GLuint list) {
    const Record* r = here();
    if (!r || !r->compiling || !r->list_pair_open) return {};
    return follow(*r, list, {}, levels_the_stack_holds());
}

ListReach reach_after_deleting(GLuint list, GLsizei range) {
    const Record* r = here();
    if (!r || !r->compiling || r->called_in_pair.empty() || range <= 0) return {};
    const GLuint last = list + static_cast<GLuint>(range) - 1;
    const Deleted deleted{list, last < list ? ~GLuint{0} : last};
    const long long levels = levels_the_stack_holds();
    for (GLuint called : r->called_in_pair) {
        const ListReach reach = follow(*r, called, deleted, levels);
        if (reach.fault != ListFault::none) return reach;
    }
    return {};
}

void call_list(GLuint list) {
    Record* r = here();
    if (!r) return;
    if (r->compiling) record(*r, Kind::call, list);
    if (r->compiling && r->list_pair_open) r->called_in_pair.push_back(list);
    if (r->compiling != GL_COMPILE) run(*r, list, 1);
}

void new_list(GLuint list, GLenum mode) {
    // Inside a pair OpenGL refuses it; a begin it refused leaves none, so a
    // list that may be compiled is followed as one.
    Record* r = here();
    if (!r || r->compiling || list == 0) return;
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
    r->compiling = mode;
    r->list_in_doubt = r->open;
    r->list_pair_open = false;
    r->called_in_pair.clear();
    r->compiled_list = list;
    r->compiled.clear();
}

void end_list() {
    Record* r = here();
    if (!r || !r->compiling) return;
    r->lists[r->compiled_list] = std::move(r->compiled);
    r->compiled.clear();
    r->compiling = 0;
    r->list_in_doubt = false;
    r->list_pair_open = false;
    r->called_in_pair.clear();
}

void delete_lists(GLuint list, GLsizei range) {
    // A list forgotten that OpenGL still has could open a pair unseen; one
    // remembered that OpenGL deleted only counts its commands in vain.
    Record* r = here();
    if (!r || r->open || range <= 0) return;
    const GLuint last = list + static_cast<GLuint>(range) - 1;
    if (last < list) return;
    r->lists.erase(r->lists.lower_bound(list), r->lists.upper_bound(last));
}

void enable_client_state(GLenum array) {
    if (Record* r = here()) r->enabled |= array_bit(array);
}

void disable_client_state(GLenum array) {
    Record* r = here();
    if (!r) return;
    if (r->surely_takes_effect()) {
        r->enabled &= ~array_bit(array);
    } else {
        r->stale = true;
    }
}

void edge_flag_pointer(const tsl_object_t* argv, GLsizei stride, const GLboolean* flags) {
    // OpenGL refuses a negative stride, as it refuses the call inside a pair.
    Record* r = here();
    if (!r || stride < 0) return;
    const bool surely = r->surely_takes_effect();
    r->edge_flags.give(argv[1], flags, surely);
    if (surely && flags) {
        r->backed |= edge_flag_array;
    } else {
        r->backed &= ~edge_flag_array;
        r->stale |= !surely;
    }
}

void push_client_attrib(GLbitfield mask) {
    Record* r = here();
    if (!r) return;
    if (!r->surely_takes_effect()) {
        r->stale = r->stack_in_doubt = true;
        return;
    }
    if (r->depth == client_attrib_depth) return;
    Saved& s = r->saved[r->depth++];
    s.arrays = mask & GL_CLIENT_VERTEX_ARRAY_BIT;
    s.enabled = r->enabled;
    s.backed = r->backed;
    if (s.arrays) {
        s.edge_flags.hold(r->edge_flags.now);
    } else {
        s.edge_flags.release();
    }
}

void pop_client_attrib() {
    Record* r = here();
    if (!r || r->depth == 0) return;
    Saved& s = r->saved[r->depth - 1];
    if (!r->surely_takes_effect()) {
        // What it would bring back counts as well as what is there.
        if (s.arrays) {
            r->enabled |= s.enabled;
            r->backed &= s.backed;
            if (s.edge_flags.address()) r->edge_flags.taken.hold(s.edge_flags);
        }
        r->stale = r->stack_in_doubt = true;
        return;
    }
    --r->depth;
    if (s.arrays) {
        r->enabled = s.enabled;
        r->backed = s.backed;
        if (r->stack_in_doubt) {
            r->edge_flags.taken.hold(s.edge_flags);
            r->backed &= ~edge_flag_array;
            r->stale = true;
        } else {
            r->edge_flags.now.hold(s.edge_flags);
        }
    }
    s.edge_flags.release();
}

void render_mode(GLenum mode) {
    Record* r = here();
    if (!r) return;
    if (r->open) {
        r->stale = true;
    } else if (mode == GL_RENDER || mode == GL_SELECT || mode == GL_FEEDBACK) {
        // Any other mode OpenGL refuses with GL_INVALID_ENUM, keeping its own.
        r->render = mode;
    }
}

// OpenGL refuses a negative size, and a new buffer while it writes into the
// one it has.  A record still stale inside a pair may have the mode wrong.
void select_buffer(const tsl_object_t* argv, GLsizei size, GLuint* buffer) {
    Record* r = here();
    if (!r || size < 0) return;
    const bool surely = r->surely_takes_effect() && !r->stale;
    if (surely && r->render == GL_SELECT) return;
    r->selection.give(argv[1], buffer, surely);
    r->stale |= !surely;
}

// The same for feedback, where OpenGL also refuses a type it does not know
// (GL_INVALID_ENUM) and then keeps the buffer it had.
void feedback_buffer(const tsl_object_t* argv, GLsizei size, GLenum type, GLfloat* buffer) {
    Record* r = here();
    const bool known = type >= GL_2D && type <= GL_4D_COLOR_TEXTURE;
    if (!r || size < 0 || !known) return;
    const bool surely = r->surely_takes_effect() && !r->stale;
    if (surely && r->render == GL_FEEDBACK) return;
    r->feedback.give(argv[2], buffer, surely);
    r->stale |= !surely;
}

}  // namespace client_state
