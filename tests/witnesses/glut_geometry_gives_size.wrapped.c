// Shows: glutInit with -geometry 4294967295x4294967295 keeps the size as -1 by -1, which glutGet reports as freeglut's default size, and the window glutCreateWindow makes is 65535 x 65535: drawing it ends the process with SIGSEGV; 2147483647 x 1, the largest width freeglut keeps as given, is reported as given.
#include <GL/freeglut.h>

#include "witness.h"

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void leave(int value) {
    (void)value;
    glutLeaveMainLoop();
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    char geometry_option[] = "-geometry";
    char wrapped[] = "4294967295x4294967295";
    char largest[] = "2147483647x1";
    char* args[] = {argv[0], geometry_option, mode == 'f' ? wrapped : largest, NULL};
    int count = 3;
    glutInit(&count, args);
    const int width = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_INIT_WINDOW_HEIGHT);
    printf("initial size %d x %d\n", width, height);
    if (mode == 'l') return width == 2147483647 && height == 1 ? 0 : 1;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    witness_fault("glutCreateWindow after -geometry 4294967295x4294967295");
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    glutTimerFunc(300, leave, 0);
    glutMainLoop();
    witness_survived();
}
