// Shows: glutSolidSphere with -5 slices and 4 stacks prints "Failed to allocate memory in fghGenerateSphere" and ends the process with status 1; with -5 slices and 1 stack freeglut builds nothing and returns.
#include "glut_shape_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_shape_window(argv[0]);
    if (mode == 'f') {
        witness_fault("a sphere of -5 slices and 4 stacks");
        glutSolidSphere(0.8, -5, 4);
        witness_survived();
    }
    glutSolidSphere(0.8, -5, 1);
    return witness_shape_drawn() ? 1 : 0;
}
