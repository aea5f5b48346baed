// Shows: glutWireTorus with 8208 sides and 87211 rings (715827888 vertices) prints "Failed to allocate memory in fghGenerateTorus" and ends the process with status 1; a torus of 1024 sides and 1024 rings (1048576 vertices) draws.
#include "glut_shape_witness.h"

static void fault(void) { glutWireTorus(0.3, 0.5, 8208, 87211); }
static void legal(void) { glutSolidTorus(0.3, 0.5, 1024, 1024); }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    return witness_shape(mode, argv[0], "a torus of 8208 sides and 87211 rings", fault, legal, 1);
}
