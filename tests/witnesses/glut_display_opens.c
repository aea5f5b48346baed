// Shows: glutInit with -display naming a display no server serves prints that it failed to open the display and ends the process with status 1; with -display naming the test's own server it initialises freeglut, and a window is made there.
#include <GL/freeglut.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    char display_option[] = "-display";
    char nowhere[] = ":59999";
    char* served = getenv("DISPLAY");
    char* args[] = {argv[0], display_option, mode == 'f' ? nowhere : served, NULL};
    int count = 3;
    if (mode == 'f') witness_fault("glutInit -display :59999, where no server listens");
    glutInit(&count, args);
    if (mode == 'f') witness_survived();
    return glutGet(GLUT_INIT_STATE) == 1 && glutCreateWindow("witness") != 0 ? 0 : 1;
}
