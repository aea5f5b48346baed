/* What every witness shares.  A witness is a plain C program against
 * freeglut, Mesa, GLU and Xlib alone that shows the fault one row of a
 * module's preconditions.def guards against: run as `WITNESS fault`, it makes
 * the call the module refuses, and the process must end, crash or hang; run
 * as `WITNESS legal`, it makes the nearest call the module lets through, and
 * exits 0 only if that call worked.  expect.sh judges both. */
#ifndef TARSEL_WITNESS_H
#define TARSEL_WITNESS_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* 'f' for `fault`, 'l' for `legal`; anything else ends the program. */
static inline int witness_mode(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "fault") == 0) return 'f';
    if (argc == 2 && strcmp(argv[1], "legal") == 0) return 'l';
    fprintf(stderr, "usage: %s fault|legal\n", argv[0]);
    exit(2);
}

/* Just before the fatal call: what is about to happen, on a line of its own
 * that expect.sh looks for, so that a witness failing earlier for another
 * reason does not pass for the fault. */
static inline void witness_fault(const char* what) {
    printf("witness: %s\n", what);
    fflush(stdout);
}

/* After the fatal call, had it returned: the fault is gone, and the row with it. */
static inline void witness_survived(void) {
    printf("witness: survived: the call returned and the process goes on\n");
    fflush(stdout);
    exit(0);
}

#endif
