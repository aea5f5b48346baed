// Shows: glutInit with -display as the last word of the command line prints that the option must be followed by a display name and ends the process with status 1 (-geometry likewise); with a value after each, freeglut is initialised and the first window gets the geometry's size.
#include <GL/freeglut.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    char geometry_option[] = "-geometry";
    char geometry[] = "64x48+0+0";
    char display_option[] = "-display";
    char* served = getenv("DISPLAY");
    char* complete[] = {argv[0], geometry_option, geometry, display_option, served, NULL};
    char* cut[] = {argv[0], geometry_option, geometry, display_option, NULL};
    int count = mode == 'f' ? 4 : 5;
    if (mode == 'f') witness_fault("glutInit with -display as the last word");
    glutInit(&count, mode == 'f' ? cut : complete);
    if (mode == 'f') witness_survived();
    glutCreateWindow("witness");
    return glutGet(GLUT_WINDOW_WIDTH) == 64 && glutGet(GLUT_WINDOW_HEIGHT) == 48 ? 0 : 1;
}
