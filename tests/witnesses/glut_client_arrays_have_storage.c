// Shows: glutSolidTeapot compiled into a display list (GL_COMPILE) with the colour array enabled and given no pointer ends the process with SIGSEGV, as Mesa copies the array into the list through address 0; with the texture coordinate array enabled instead, which freeglut points at the teapot's own, the list compiles and, called, draws the teapot.
#include "glut_shape_witness.h"

static void compile_teapot(GLenum array) {
    glEnableClientState(array);
    glNewList(1, GL_COMPILE);
    glutSolidTeapot(0.8);
    glEndList();
    glDisableClientState(array);
}

static void fault(void) { compile_teapot(GL_COLOR_ARRAY); }
static void legal(void) {
    compile_teapot(GL_TEXTURE_COORD_ARRAY);
    glCallList(1);
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    return witness_shape(mode, argv[0], "a teapot compiled into a list with the colour array enabled",
                         fault, legal, 1);
}
