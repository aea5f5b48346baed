// Shows: glutCreateWindow from a second thread while the main loop runs on the first makes X answer BadMatch to GLX's MakeContextCurrent, and the process then hangs or crashes; the same window made from a timer on the loop's own thread is made and drawn, and the loop returns.
#include <GL/freeglut.h>
#include <pthread.h>
#include <unistd.h>

#include "witness.h"

static int made = 0;

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    glutPostRedisplay();
}

static void make_window(void) {
    made = glutCreateWindow("second");
    glutDisplayFunc(display);
}

static void* make_windows(void* unused) {
    (void)unused;
    for (int i = 0; i < 20; ++i) {
        make_window();
        usleep(10000);
    }
    return NULL;
}

static void from_another_thread(int value) {
    (void)value;
    pthread_t thread;
    witness_fault("glutCreateWindow from a second thread while the loop runs");
    pthread_create(&thread, NULL, make_windows, NULL);
}

static void from_the_loop(int value) {
    (void)value;
    make_window();
}

static void leave(int value) {
    (void)value;
    glutLeaveMainLoop();
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow("witness");
    glutDisplayFunc(display);
    glutTimerFunc(50, mode == 'f' ? from_another_thread : from_the_loop, 0);
    glutTimerFunc(2000, leave, 0);
    glutMainLoop();
    if (mode == 'f') witness_survived();
    return made != 0 ? 0 : 1;
}
