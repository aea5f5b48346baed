// Shows: glEndList of a list that, between its glBegin and glEnd, called list 5, which does not exist, ends the process with SIGSEGV (Mesa follows the call as it ends the list); the same call made just after the glEnd leaves a list that ends and, called, draws its point.
#include "gl_list_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_list_window(argv[0]);
    if (mode == 'f') {
        witness_fault("ending a list whose pair called list 5, which does not exist");
        witness_pair_calling(1, 5, 1);
        witness_survived();
    }
    witness_pair_calling(1, 5, 0);
    return witness_centre_drawn(1);
}
