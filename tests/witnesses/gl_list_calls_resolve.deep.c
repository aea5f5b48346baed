// Shows: with a 1 MB stack, glEndList of a list whose pair called the first of a chain of 25,000 lists, each calling the next, ends the process with SIGSEGV as Mesa's recursion through the chain overflows the stack (measured: 22,023 lists overflow it, 21,439 do not; with 8 MB, 175,027 and 174,443); the pair calling a chain of 12,000 lists, as deep as the module lets through with that stack, ends and, called, draws its point.
#include <sys/resource.h>

#include "gl_list_witness.h"

static GLuint chain(GLuint length) {
    const GLuint first = glGenLists(length + 1);
    for (GLuint i = 0; i < length; ++i) {
        glNewList(first + i, GL_COMPILE);
        glCallList(first + i + 1);
        glEndList();
    }
    glNewList(first + length, GL_COMPILE);
    glEndList();
    return first;
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    const struct rlimit stack = {1 << 20, 1 << 20};
    if (setrlimit(RLIMIT_STACK, &stack) != 0) return 1;
    witness_list_window(argv[0]);
    if (mode == 'f') {
        const GLuint first = chain(25000);
        witness_fault("ending a list whose pair called a chain of 25,000 lists");
        witness_pair_calling(1, first, 1);
        witness_survived();
    }
    witness_pair_calling(1, chain(12000), 1);
    return witness_centre_drawn(1);
}
