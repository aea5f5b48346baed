// Shows: glEndList of a list whose pair called list 2, which calls itself, ends the process with SIGSEGV as Mesa's recursion through list 2 overflows the stack; the same list 2 called just after the glEnd leaves a list that ends and, called, draws its point.
#include "gl_list_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_list_window(argv[0]);
    glNewList(2, GL_COMPILE);
    glCallList(2);
    glEndList();
    if (mode == 'f') {
        witness_fault("ending a list whose pair called list 2, which calls itself");
        witness_pair_calling(1, 2, 1);
        witness_survived();
    }
    witness_pair_calling(1, 2, 0);
    return witness_centre_drawn(1);
}
