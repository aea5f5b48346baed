// Shows: glutWireTorus with 8208 sides and 87211 rings (715827888 vertices) prints "Failed to allocate memory in fghGenerateTorus" and ends the process with status 1; a torus of 25487 sides and 28086 rings would need 715827882, the most that fit; one of 1024 sides and 1024 rings (1048576 vertices) draws.
#include "glut_shape_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_shape_window(argv[0]);
    if (mode == 'f') {
        witness_fault("a torus of 8208 sides and 87211 rings");
        glutWireTorus(0.3, 0.5, 8208, 87211);
        witness_survived();
    }
    glutSolidTorus(0.3, 0.5, 1024, 1024);
    return witness_shape_drawn() ? 0 : 1;
}
