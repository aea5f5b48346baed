// GLUT's ready-made solids, each argument through its converter, and the
// counts freeglut can build a sphere, cone or torus from.
#include <GL/freeglut_std.h>

#include <climits>
#include <tuple>

#include "preconditions.h"
#include "receiver_calls.h"

namespace tarsel_glut {
namespace {

// freeglut sizes a shape's buffers in int: three coordinates a vertex and,
// for a solid, the indices of its triangle strips.  Past INT_MAX the size
// wraps, malloc cannot give it and freeglut ends the process (or, wrapped
// round to a small size, writes past the block).  Every other size it
// computes (the circle tables, the wire outlines, the offsets of the strips)
// is smaller than one of these two, and the 16-bit indices that wrap past
// 65535 vertices only draw part of the shape, so below both bounds the shape
// is built as asked, however long and large that is.
constexpr long long max_vertices = INT_MAX / 3;
constexpr long long max_strip_indices = INT_MAX;

struct Mesh {
    const char* first;  // GLUT's names of the counts
    const char* second;
    bool (*builds)(long long first, long long second);
    long long (*vertices)(long long first, long long second);
    long long (*strip_indices)(long long first, long long second);  // null for a wire shape
};

bool sphere_builds(long long slices, long long stacks) { return slices != 0 && stacks >= 2; }
long long sphere_vertices(long long slices, long long stacks) { return slices * (stacks - 1) + 2; }
long long sphere_strip(long long slices, long long stacks) { return (slices + 1) * 2 * stacks; }

bool cone_builds(long long slices, long long stacks) { return slices != 0 && stacks >= 1; }
long long cone_vertices(long long slices, long long stacks) { return slices * (stacks + 2) + 1; }
long long cone_strip(long long slices, long long stacks) { return (slices + 1) * 2 * (stacks + 1); }

bool torus_builds(long long sides, long long rings) { return sides >= 2 && rings >= 2; }
long long torus_vertices(long long sides, long long rings) { return sides * rings; }
long long torus_strip(long long sides, long long rings) { return (rings + 1) * 2 * sides; }

constexpr Mesh wire_sphere{"slices", "stacks", sphere_builds, sphere_vertices, nullptr};
constexpr Mesh solid_sphere{"slices", "stacks", sphere_builds, sphere_vertices, sphere_strip};
constexpr Mesh wire_cone{"slices", "stacks", cone_builds, cone_vertices, nullptr};
constexpr Mesh solid_cone{"slices", "stacks", cone_builds, cone_vertices, cone_strip};
constexpr Mesh wire_torus{"sides", "rings", torus_builds, torus_vertices, nullptr};
constexpr Mesh solid_torus{"sides", "rings", torus_builds, torus_vertices, torus_strip};

// A negative count of a shape that gets built (a sphere's or a cone's
// slices) makes freeglut ask malloc for a negative size, which ends the
// process, or for a few bytes fewer than it then writes.
bool shape_fits(tsl_threadenv_t* threadenv, const char* function, const Mesh& mesh, int first,
                int second) {
    if (!mesh.builds(first, second)) return true;
    if (first < 0) {
        refuse_formatted(threadenv, Precondition::shape_fits, function, negative_count_text,
                         mesh.first, first);
        return false;
    }
    const long long vertices = mesh.vertices(first, second);
    if (vertices > max_vertices) {
        refuse_formatted(threadenv, Precondition::shape_fits, function, too_many_vertices_text,
                         first, mesh.first, second, mesh.second, vertices, max_vertices);
        return false;
    }
    if (mesh.strip_indices == nullptr) return true;
    const long long indices = mesh.strip_indices(first, second);
    if (indices <= max_strip_indices) return true;
    refuse_formatted(threadenv, Precondition::shape_fits, function, too_many_strip_indices_text,
                     first, mesh.first, second, mesh.second, indices, max_strip_indices);
    return false;
}

// A shape's two counts are its last two parameters.
template <class... Parameters>
bool counts_fit(tsl_threadenv_t* threadenv, const char* function, const Mesh& mesh,
                const std::tuple<Parameters...>& arguments) {
    constexpr std::size_t count = sizeof...(Parameters);
    return shape_fits(threadenv, function, mesh, std::get<count - 2>(arguments),
                      std::get<count - 1>(arguments));
}

}  // namespace
}  // namespace tarsel_glut

// Each shape is refused where it would be compiled into a display list with
// an array that has no storage, and a counted one where its counts do not fit.
#define GLUT_GUARDED_SHAPE(method, glut_call, counts_ok, arrays)                                  \
    GLUT_METHOD(GLUT_Metaglut_##method, #glut_call, receiver) {                                   \
        const auto arguments =                                                                    \
            tarsel_glut::converted(glut_call, threadenv, argv, "GLUT_Metaglut_" #method);         \
        if (counts_ok && tarsel_glut::list_arrays_have_storage(threadenv, function,               \
                                                               tarsel_glut::ShapeArrays::arrays)) \
            std::apply(glut_call, arguments);                                                     \
        return self;                                                                              \
    }

#define GLUT_SHAPE_CALL(method, glut_call, mesh)                                                   \
    GLUT_GUARDED_SHAPE(method, glut_call,                                                          \
                       tarsel_glut::counts_fit(threadenv, function, tarsel_glut::mesh, arguments), \
                       vertices_and_normals)
#define GLUT_FIXED_SHAPE_CALL(method, glut_call, arrays) \
    GLUT_GUARDED_SHAPE(method, glut_call, true, arrays)

// clang-format off
#include "shapes.def"
// clang-format on
