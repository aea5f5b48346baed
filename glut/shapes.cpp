// GLUT's ready-made solids, each argument through its converter.
#include <GL/freeglut_std.h>

#include "receiver_calls.h"

// clang-format off
#include "shapes.def"
// clang-format on
