// The 264 OpenGL wrappers, one per line of the list.
#include "GLFunctions.h"

#include "GLFunctions.def"
