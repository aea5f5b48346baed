// Shows: glutSolidSphere with -1 slice and 2 stacks makes freeglut write 24 bytes into a 12-byte block, which glibc's checking allocator catches as "free(): invalid pointer" and aborts; a sphere of 4 slices and 2 stacks draws under the same checks.
#include <unistd.h>

#include "glut_shape_witness.h"

// The overrun lands in the slack glibc's allocator leaves after a small
// block, so the program runs again with the allocator that checks each block's
// end when it is freed.
static void with_checking_allocator(char** argv) {
    const char* tunables = getenv("GLIBC_TUNABLES");
    if (tunables != NULL && strcmp(tunables, "glibc.malloc.check=3") == 0) return;
    setenv("GLIBC_TUNABLES", "glibc.malloc.check=3", 1);
    setenv("LD_PRELOAD", "libc_malloc_debug.so.0", 1);
    execv("/proc/self/exe", argv);
    perror("execv");
    exit(3);
}

static void fault(void) { glutSolidSphere(0.8, -1, 2); }
static void legal(void) { glutSolidSphere(0.8, 4, 2); }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    with_checking_allocator(argv);
    return witness_shape(mode, argv[0], "a sphere of -1 slice and 2 stacks", fault, legal, 1);
}
