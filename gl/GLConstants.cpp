// The 761 OpenGL constant accessors, one per line of the list.
#include "GLConstants.h"

#include "GLConstants.def"
