// The states in which freeglut or X would end, crash or hang the process
// instead of reporting an error.  Each kind has one row in preconditions.def and one
// check, in the file that calls it or, when several do, declared here; a
// check that fails raises the row's error kind with the GLUT function's name
// and what is wrong, and its caller skips the call and still answers in its
// usual form.
#ifndef TARSEL_GLUT_PRECONDITIONS_H
#define TARSEL_GLUT_PRECONDITIONS_H

#include <GL/freeglut_std.h>

#include "module.h"
#include "tsl_preconditions.h"

namespace tarsel_glut {

struct Precondition {
#define GLUT_PRECONDITION TSL_PRECONDITION_ROW
#include "preconditions.def"
#undef GLUT_PRECONDITION
};

#define GLUT_REFUSAL_TEXT(check, name, format) inline constexpr char name##_text[] = format;
#include "refusal_texts.def"
#undef GLUT_REFUSAL_TEXT

// Refuses for want of a current window; false.
[[gnu::cold]] bool refuse_no_current_window(tsl_threadenv_t* threadenv, const char* function);

// Inline, as the methods that need a current window are called every frame:
// the test costs what freeglut's own does, the refusal a call.
inline bool has_current_window(tsl_threadenv_t* threadenv, const char* function) {
    return glutGetWindow() != 0 || refuse_no_current_window(threadenv, function);
}

// freeglut ends the process when it finds no frame-buffer configuration for
// the display mode as it opens a window or menu.
bool display_mode_possible(tsl_threadenv_t* threadenv, const char* function,
                           bool first_menu = false);

// ---- Values that freeglut, X and GLX cannot take --------------------------------

// freeglut indexes a shape's vertices with 16 bits: past this many it warns
// that the indices wrap, and far past it fails to allocate or takes minutes.
inline constexpr long long max_shape_vertices = 65535;

// How freeglut builds a shape from its two counts, as measured: the counts
// for which it builds nothing, and the vertices it makes otherwise.
struct Mesh {
    const char* first;  // GLUT's names of the counts
    const char* second;
    bool (*builds)(long long first, long long second);
    long long (*vertices)(long long first, long long second);
};

inline constexpr Mesh sphere_mesh{
    "slices", "stacks",
    [](long long slices, long long stacks) { return slices != 0 && stacks >= 2; },
    [](long long slices, long long stacks) { return slices * (stacks - 1) + 2; }};
inline constexpr Mesh cone_mesh{
    "slices", "stacks",
    [](long long slices, long long stacks) { return slices != 0 && stacks >= 1; },
    [](long long slices, long long stacks) { return slices * (stacks + 2) + 1; }};
inline constexpr Mesh torus_mesh{
    "sides", "rings", [](long long sides, long long rings) { return sides >= 2 && rings >= 2; },
    [](long long sides, long long rings) { return sides * rings; }};

// A negative first count of a shape that gets built ends the process in
// freeglut's allocation.
inline bool shape_fits(tsl_threadenv_t* threadenv, const char* function, const Mesh& mesh,
                       int first, int second) {
    if (!mesh.builds(first, second)) return true;
    if (first < 0) {
        refuse_formatted(threadenv, Precondition::shape_fits, function, negative_count_text,
                         mesh.first, first);
        return false;
    }
    const long long vertices = mesh.vertices(first, second);
    if (vertices <= max_shape_vertices) return true;
    refuse_formatted(threadenv, Precondition::shape_fits, function, too_many_vertices_text, first,
                     mesh.first, second, mesh.second, vertices, max_shape_vertices);
    return false;
}

}  // namespace tarsel_glut

#endif
