/*
 * Gives the flag its single storage, starting outside any pair.
 */
#include "begin_end_flag.h"

unsigned char tarsel_inside_begin_end = 0;
