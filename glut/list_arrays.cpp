// Whether a shape may be compiled into the display list OpenGL is making.
#include <GL/gl.h>

#include <iterator>

#include "preconditions.h"

namespace tarsel_glut {

namespace {

// The client arrays a shape's draw reads that freeglut does not point at its
// own storage: every one but the vertices and normals, which every shape
// gives, and the texture coordinates that the solid teapot gives too.
struct ClientArray {
    GLenum array, buffer, pointer;
    const char* name;
};

constexpr ClientArray texture_coordinates{GL_TEXTURE_COORD_ARRAY,
                                          GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING,
                                          GL_TEXTURE_COORD_ARRAY_POINTER, "texture coordinate"};

constexpr ClientArray arrays_not_given[] = {
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, "colour"},
    {GL_INDEX_ARRAY, GL_INDEX_ARRAY_BUFFER_BINDING, GL_INDEX_ARRAY_POINTER, "index"},
    {GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, GL_EDGE_FLAG_ARRAY_POINTER,
     "edge flag"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, GL_FOG_COORD_ARRAY_POINTER,
     "fog coordinate"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING,
     GL_SECONDARY_COLOR_ARRAY_POINTER, "secondary colour"},
};

// Enabled, with no buffer object bound and no pointer: a list compiled then
// copies it from address 0.
bool read_through_null(const ClientArray& a) {
    if (!glIsEnabled(a.array)) return false;
    GLint buffer = 0;
    glGetIntegerv(a.buffer, &buffer);
    if (buffer) return false;
    GLvoid* address = nullptr;
    glGetPointerv(a.pointer, &address);
    return address == nullptr;
}

[[gnu::cold]] bool refuse_array(tsl_threadenv_t* threadenv, const char* function,
                                const ClientArray& a) {
    refuse_formatted(threadenv, Precondition::client_arrays_have_storage, function,
                     array_without_storage_text, a.name);
    return false;
}

}  // namespace

bool list_arrays_have_storage(tsl_threadenv_t* threadenv, const char* function,
                              ShapeArrays given) {
    // OpenGL answers outside a pair and while a list compiles, a pair of the
    // list's own included; in a pair with no list it leaves the answer
    // unwritten and records GL_INVALID_OPERATION, as the shape's own calls
    // there do, and the shape reads nothing that can crash.
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    if (list == 0) return true;
    for (const ClientArray& a : arrays_not_given) {
        if (read_through_null(a)) return refuse_array(threadenv, function, a);
    }
    if (given == ShapeArrays::vertices_and_normals && read_through_null(texture_coordinates)) {
        return refuse_array(threadenv, function, texture_coordinates);
    }
    return true;
}

}  // namespace tarsel_glut
