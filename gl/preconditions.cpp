#include "preconditions.h"

#include "begin_end.h"

namespace gl_preconditions {

namespace {

enum class Precondition {
#define GL_PRECONDITION(check, ...) check,
#include "preconditions.def"
#undef GL_PRECONDITION
};

const char* const error_kinds[] = {
#define GL_PRECONDITION(check, kind, ...) kind,
#include "preconditions.def"
#undef GL_PRECONDITION
};

struct ClientArray {
    GLenum array, pointer, buffer;
    const char* name;
};

const ClientArray client_arrays[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_BUFFER_BINDING, "vertex"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, GL_NORMAL_ARRAY_BUFFER_BINDING, "normal"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_BUFFER_BINDING, "colour"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, GL_INDEX_ARRAY_BUFFER_BINDING, "index"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING,
     "texture coordinate"},
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING,
     "edge flag"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_POINTER, GL_FOG_COORD_ARRAY_BUFFER_BINDING,
     "fog coordinate"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_POINTER,
     GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING, "secondary colour"},
};

// What a query answers where OpenGL answers none.
constexpr GLint unanswered = -1;

struct Unbacked {
    const ClientArray* array;  // null with every enabled array backed
    bool unanswered;
};

// With a buffer object bound, a null pointer is offset 0 into it.
Unbacked first_array_without_storage() {
    for (const ClientArray& a : client_arrays) {
        GLint enabled = unanswered;
        glGetIntegerv(a.array, &enabled);
        if (enabled == unanswered) return {nullptr, true};
        if (!enabled) continue;
        GLvoid* pointer = nullptr;
        glGetPointerv(a.pointer, &pointer);
        GLint buffer = 0;
        glGetIntegerv(a.buffer, &buffer);
        if (!pointer && !buffer) return {&a, false};
    }
    return {nullptr, false};
}

// Raises the row's error kind with the function's name and what is wrong.
void refuse(tsl_threadenv_t* threadenv, Precondition precondition, const char* function,
            const char* what) {
    tsl::raise_error(threadenv, error_kinds[static_cast<int>(precondition)], function, what);
}

}  // namespace

bool is_client_array(GLenum capability) {
    for (const ClientArray& a : client_arrays) {
        if (a.array == capability) return true;
    }
    return false;
}

bool client_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function) {
    if (!client_arrays_used) return true;
    const Unbacked found = first_array_without_storage();
    if (found.unanswered) {
        refuse(threadenv, Precondition::client_arrays_have_storage, function,
               "OpenGL answers no query about the client arrays here");
        return false;
    }
    if (!found.array) return true;
    tsl::raise_formatted(threadenv,
                         error_kinds[static_cast<int>(Precondition::client_arrays_have_storage)],
                         function, "the %s array is enabled but has no storage", found.array->name);
    return false;
}

bool texture_fits(tsl_threadenv_t* threadenv, const char* function, GLsizei width, GLsizei height,
                  GLint border) {
    if (gl_begin_end::inside_pair()) return true;
    GLint most = unanswered;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (most == unanswered) return true;
    const GLint limit = most + (border == 1 ? 2 : 0);
    if (width <= limit && height <= limit) return true;
    tsl::raise_formatted(threadenv, error_kinds[static_cast<int>(Precondition::texture_fits)],
                         function, "%dx%d is above the maximum texture size, %d", width, height,
                         most);
    return false;
}

}  // namespace gl_preconditions
