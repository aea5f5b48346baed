// Shows: before glutInit, glutGet(GLUT_SCREEN_WIDTH), which checks first that freeglut is initialised, prints that it was called without glutInit and ends the process with status 1; glutInitWindowSize, glutInitDisplayMode, glutInitWindowPosition, glutGetWindow, glutGet(GLUT_INIT_STATE), glutGet(GLUT_ELAPSED_TIME) and the overlay functions make no such check, answer or do nothing, and the sizes and mode set are the first window's.
#include <GL/freeglut.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    if (mode == 'f') {
        witness_fault("glutGet(GLUT_SCREEN_WIDTH) before glutInit");
        glutGet(GLUT_SCREEN_WIDTH);
        witness_survived();
    }
    glutInitWindowSize(123, 77);
    glutInitWindowPosition(0, 0);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutEstablishOverlay();
    glutUseLayer(GLUT_NORMAL);
    glutPostOverlayRedisplay();
    glutPostWindowOverlayRedisplay(1);
    glutShowOverlay();
    glutHideOverlay();
    glutRemoveOverlay();
    // Before glutInit there is no start time: the elapsed time is the clock itself.
    glutGet(GLUT_ELAPSED_TIME);
    if (glutGetWindow() != 0 || glutGet(GLUT_INIT_STATE) != 0) return 1;
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    const int window = glutCreateWindow("witness");
    const int made = window != 0 && glutGet(GLUT_WINDOW_WIDTH) == 123 &&
                     glutGet(GLUT_WINDOW_HEIGHT) == 77 && glutGet(GLUT_WINDOW_DOUBLEBUFFER) == 1;
    printf("window %d, %d x %d, double-buffered %d\n", window, glutGet(GLUT_WINDOW_WIDTH),
           glutGet(GLUT_WINDOW_HEIGHT), glutGet(GLUT_WINDOW_DOUBLEBUFFER));
    return made ? 0 : 1;
}
