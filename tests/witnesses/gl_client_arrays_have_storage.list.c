// Shows: glDrawArrays compiled into a display list (GL_COMPILE) with the colour array enabled and given no pointer ends the process with SIGSEGV, as Mesa copies the array into the list through address 0 (drawn outside a list, the same call reads nothing through it); with the colour array disabled, the list compiles and, called, draws its point.
#include "gl_list_witness.h"

static const GLfloat centre[] = {0, 0};

static void compile_point(void) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, centre);
    glNewList(1, GL_COMPILE);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndList();
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_list_window(argv[0]);
    if (mode == 'f') {
        glEnableClientState(GL_COLOR_ARRAY);
        witness_fault("glDrawArrays compiled into a list with the colour array enabled");
        compile_point();
        witness_survived();
    }
    compile_point();
    return witness_centre_drawn(1);
}
