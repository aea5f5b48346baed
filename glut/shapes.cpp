// GLUT's ready-made solids, each argument through its converter.
#include <GL/freeglut_std.h>

#include "receiver_calls.h"

#include "shapes.def"
