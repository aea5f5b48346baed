// Shows: glutSolidSphere with -5 slices and 4 stacks prints "Failed to allocate memory in fghGenerateSphere" and ends the process with status 1; with -5 slices and 1 stack freeglut builds nothing and returns.
#include "glut_shape_witness.h"

static void fault(void) { glutSolidSphere(0.8, -5, 4); }
static void legal(void) { glutSolidSphere(0.8, -5, 1); }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    return witness_shape(mode, argv[0], "a sphere of -5 slices and 4 stacks", fault, legal, 0);
}
