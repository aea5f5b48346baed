// Shows: glutInit with -geometry as the last word of the command line prints that the option must be followed by the geometry and ends the process with status 1.
#include <GL/freeglut.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    char geometry_option[] = "-geometry";
    char geometry[] = "64x48";
    char* cut[] = {argv[0], geometry_option, NULL};
    char* complete[] = {argv[0], geometry_option, geometry, NULL};
    int count = mode == 'f' ? 2 : 3;
    if (mode == 'f') witness_fault("glutInit with -geometry as the last word");
    glutInit(&count, mode == 'f' ? cut : complete);
    if (mode == 'f') witness_survived();
    glutCreateWindow("witness");
    return glutGet(GLUT_WINDOW_WIDTH) == 64 && glutGet(GLUT_WINDOW_HEIGHT) == 48 ? 0 : 1;
}
