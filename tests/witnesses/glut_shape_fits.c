// Shows: glutSolidSphere with 25487 slices and 28087 stacks (715827884 vertices, whose 2147483652 coordinates wrap freeglut's int) prints "Failed to allocate memory in fghGenerateSphere" and ends the process with status 1; with 1024 slices and 1024 stacks (1047554 vertices, past the 65535 its 16-bit indices reach) it draws.
#include "glut_shape_witness.h"

static void fault(void) { glutSolidSphere(0.8, 25487, 28087); }
static void legal(void) { glutSolidSphere(0.8, 1024, 1024); }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    return witness_shape(mode, argv[0], "a sphere of 25487 slices and 28087 stacks", fault, legal, 1);
}
