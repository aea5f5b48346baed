#include "client_state.h"

#include <iterator>
#include <map>
#include <vector>

namespace client_state {

Arrays enabled = 0;
Arrays backed = 0;
bool pair_open = false;
GLenum compiling = 0;
bool arrays_seen = false;

namespace {

struct ClientArray {
    GLenum array, buffer;
    const char* name;
};

constexpr ClientArray client_arrays[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, "vertex"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, "normal"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, "colour"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_BUFFER_BINDING, "index"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, "texture coordinate"},
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, "edge flag"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, "fog coordinate"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING, "secondary colour"},
};
static_assert(client_arrays[5].array == GL_EDGE_FLAG_ARRAY, "edge_flag_array is bit 5");

// ---- Arrays OpenGL keeps the address of ----------------------------------------
// A copy of the array's value record in a collector root, for as long as
// OpenGL may use the address: the collector then keeps the array.  Each
// record becomes a root the first time it holds an array.

class Kept {
public:
    void hold(const tsl_object_t& array, const void* address) {
        if (!rooted_) {
            tsl_gc_lock(&record_);
            rooted_ = true;
        }
        record_ = array;
        address_ = address;
    }
    void release() {
        if (rooted_) record_ = tsl_nil;
        address_ = nullptr;
    }
    const tsl_object_t& record() const { return record_; }
    // The address OpenGL was given of the array held; null with none.
    const void* address() const { return address_; }

private:
    tsl_object_t record_{};
    const void* address_ = nullptr;
    bool rooted_ = false;
};

Kept edge_flags, selection, feedback;

// ---- The client attribute stack ---------------------------------------------------

// Mesa's depth, the least OpenGL allows: beyond it a push changes nothing.
constexpr int client_attrib_depth = 16;

struct Saved {
    bool arrays;  // pushed with GL_CLIENT_VERTEX_ARRAY_BIT
    Arrays enabled, backed;
};

Saved saved[client_attrib_depth];
// What popClientAttrib can bring back as the edge flag pointer.
Kept saved_edge_flags[client_attrib_depth];
int depth = 0;

// ---- Display lists ----------------------------------------------------------------
// Of what a list holds, what changes the tracked state when it runs.

enum class Kind { begin, end, enable, disable, call };

struct Command {
    Kind kind;
    GLuint operand;  // the array's bit, or the list called
};

std::map<GLuint, std::vector<Command>> lists;
GLuint compiled_list = 0;
std::vector<Command> compiled;

// OpenGL's nesting limit for lists calling lists.
constexpr int list_nesting = 64;

void run(GLuint list, int level) {
    const auto found = lists.find(list);
    if (found == lists.end() || level > list_nesting) return;
    for (const Command& c : found->second) {
        switch (c.kind) {
            case Kind::begin:
                pair_open = true;
                break;
            case Kind::end:
                pair_open = false;
                break;
            case Kind::enable:
                enabled |= c.operand;
                break;
            case Kind::disable:
                if (!pair_open) enabled &= ~c.operand;
                break;
            case Kind::call:
                run(c.operand, level + 1);
                break;
        }
    }
}

void record(Kind kind, GLuint operand) {
    // Only the last of a run of glBegin and glEnd counts.
    const bool pairs = kind == Kind::begin || kind == Kind::end;
    if (pairs && !compiled.empty() &&
        (compiled.back().kind == Kind::begin || compiled.back().kind == Kind::end)) {
        compiled.back().kind = kind;
        return;
    }
    compiled.push_back({kind, operand});
}

// Whether a client-state command reaches OpenGL's state now.
bool takes_effect() { return compiling || !pair_open; }

GLenum render = GL_RENDER;

}  // namespace

void resync() {
    enabled = backed = 0;
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (glIsEnabled(client_arrays[i].array)) enabled |= 1u << i;
        // With a buffer object bound, a null pointer is offset 0 into it.
        GLint buffer = 0;
        glGetIntegerv(client_arrays[i].buffer, &buffer);
        if (buffer) backed |= 1u << i;
    }
    // Another context's pointer, or one freeglut left dangling, is no tarsel
    // array's.
    GLvoid* flags = nullptr;
    glGetPointerv(GL_EDGE_FLAG_ARRAY_POINTER, &flags);
    if (flags && flags == edge_flags.address()) backed |= edge_flag_array;
    if (enabled) arrays_seen = true;
}

const char* first_name(Arrays arrays) {
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (arrays & 1u << i) return client_arrays[i].name;
    }
    return "";
}

Arrays array_bit(GLenum capability) {
    for (unsigned i = 0; i < std::size(client_arrays); ++i) {
        if (client_arrays[i].array == capability) return 1u << i;
    }
    return 0;
}

void record_pair(bool opens) { record(opens ? Kind::begin : Kind::end, 0); }

void enable_array(GLenum capability, bool on) {
    const Arrays bit = array_bit(capability);
    if (!bit) return;
    if (on) arrays_seen = true;
    if (compiling) record(on ? Kind::enable : Kind::disable, bit);
    if (compiling == GL_COMPILE) return;
    if (on) {
        enabled |= bit;
    } else if (!pair_open) {
        enabled &= ~bit;
    }
}

void call_list(GLuint list) {
    if (compiling) record(Kind::call, list);
    // A list that changes nothing tracked needs no snapshot.
    if (compiling == GL_COMPILE || lists.find(list) == lists.end()) return;
    snapshot();
    run(list, 1);
}

void new_list(GLuint list, GLenum mode) {
    if (compiling || pair_open || list == 0) return;
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
    compiling = mode;
    compiled_list = list;
    compiled.clear();
}

void end_list() {
    if (!compiling) return;
    lists[compiled_list] = std::move(compiled);
    compiled.clear();
    compiling = 0;
}

void delete_lists(GLuint list, GLsizei range) {
    if (pair_open || range < 0) return;
    const GLuint last = list + static_cast<GLuint>(range) - 1;
    if (range == 0 || last < list) return;
    lists.erase(lists.lower_bound(list), lists.upper_bound(last));
}

void enable_client_state(GLenum array) {
    enabled |= array_bit(array);
    arrays_seen = true;
}

void disable_client_state(GLenum array) {
    if (takes_effect()) enabled &= ~array_bit(array);
}

void edge_flag_pointer(const tsl_object_t* argv, GLsizei stride, const GLboolean* flags) {
    if (!takes_effect() || stride < 0) return;
    edge_flags.hold(argv[1], flags);
    if (flags) {
        backed |= edge_flag_array;
    } else {
        backed &= ~edge_flag_array;
    }
}

void push_client_attrib(GLbitfield mask) {
    if (!takes_effect() || depth == client_attrib_depth) return;
    // What is pushed is the current context's, which a pop inside a pair brings back.
    if (!pair_open) resync();
    const bool arrays = mask & GL_CLIENT_VERTEX_ARRAY_BIT;
    saved[depth] = {arrays, enabled, backed};
    if (arrays && edge_flags.address()) {
        saved_edge_flags[depth].hold(edge_flags.record(), edge_flags.address());
    } else {
        saved_edge_flags[depth].release();
    }
    ++depth;
}

void pop_client_attrib() {
    if (!takes_effect() || depth == 0) return;
    --depth;
    const Saved& s = saved[depth];
    if (s.arrays) {
        enabled = s.enabled;
        backed = s.backed;
        const Kept& flags = saved_edge_flags[depth];
        if (flags.address()) {
            edge_flags.hold(flags.record(), flags.address());
        } else {
            edge_flags.release();
        }
    }
    saved_edge_flags[depth].release();
}

void render_mode(GLenum mode) {
    if (pair_open) return;
    if (mode == GL_RENDER || mode == GL_SELECT || mode == GL_FEEDBACK) render = mode;
}

void select_buffer(const tsl_object_t* argv, GLsizei size, GLuint* buffer) {
    if (takes_effect() && size >= 0 && render != GL_SELECT) selection.hold(argv[1], buffer);
}

void feedback_buffer(const tsl_object_t* argv, GLsizei size, GLenum type, GLfloat* buffer) {
    const bool known = type >= GL_2D && type <= GL_4D_COLOR_TEXTURE;
    if (takes_effect() && size >= 0 && known && render != GL_FEEDBACK) {
        feedback.hold(argv[2], buffer);
    }
}

}  // namespace client_state
