#include "preconditions.h"

#include <string>

namespace gl_preconditions {

namespace {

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

// With a buffer object bound, a null pointer is offset 0 into it.
const ClientArray* first_array_without_storage() {
    if (!client_arrays_used) return nullptr;
    for (const ClientArray& a : client_arrays) {
        if (!glIsEnabled(a.array)) continue;
        GLvoid* pointer = nullptr;
        glGetPointerv(a.pointer, &pointer);
        GLint buffer = 0;
        glGetIntegerv(a.buffer, &buffer);
        if (!pointer && !buffer) return &a;
    }
    return nullptr;
}

const ClientArray* without_storage_at_begin = nullptr;

}  // namespace

void refuse(tsl_threadenv_t* threadenv, Precondition precondition, const char* function,
            const char* what) {
    tarsel_runtime_error(
        threadenv, tsl_threadenv_getsym(threadenv, error_kinds[static_cast<int>(precondition)]),
        function, what);
}

void note_enabled(GLenum capability) {
    for (const ClientArray& a : client_arrays) {
        if (a.array == capability) client_arrays_used = true;
    }
}

void remember_arrays_at_begin() { without_storage_at_begin = first_array_without_storage(); }

bool client_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function) {
    const ClientArray* unbacked =
        between_begin_and_end ? without_storage_at_begin : first_array_without_storage();
    if (!unbacked) return true;
    const std::string what =
        std::string("the ") + unbacked->name + " array is enabled but has no storage";
    refuse(threadenv, Precondition::client_arrays_have_storage, function, what.c_str());
    return false;
}

}  // namespace gl_preconditions
