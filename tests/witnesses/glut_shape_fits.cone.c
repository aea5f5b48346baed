// Shows: glutSolidCone with 25487 slices and 28084 stacks, the first count of vertices past 715827882 (715827883), prints "Failed to allocate memory in fghGenerateCone" and ends the process with status 1; a cone of 1024 slices and 1024 stacks (1050625 vertices) draws.
#include "glut_shape_witness.h"

static void fault(void) { glutSolidCone(0.8, 0.8, 25487, 28084); }
static void legal(void) { glutSolidCone(0.8, 0.8, 1024, 1024); }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    return witness_shape(mode, argv[0], "a cone of 25487 slices and 28084 stacks", fault, legal, 1);
}
