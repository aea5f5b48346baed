// Shows: a window title of 16777185 bytes makes X refuse the request as too long, and Xlib's handler ends the process with status 1; one of 16777184 bytes is set.
#include <stdlib.h>

#include "glut_witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    glutCreateWindow("short");
    glutDisplayFunc(witness_display);
    const size_t length = mode == 'f' ? 16777185 : 16777184;
    char* title = malloc(length + 1);
    if (!title) return 2;
    memset(title, 't', length);
    title[length] = '\0';
    if (mode == 'f') witness_fault("a window title of 16777185 bytes");
    glutSetWindowTitle(title);
    glFinish();
    glutGet(GLUT_WINDOW_WIDTH);
    if (mode == 'f') witness_survived();
    free(title);
    return 0;
}
