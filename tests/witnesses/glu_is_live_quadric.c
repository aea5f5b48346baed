// Shows: gluDeleteQuadric of a quadric deleted already ends the process (glibc's double free check, SIGABRT); a quadric deleted once, and a live one drawing a sphere, work: the sphere lights the window's centre.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    glutInit(&argc, argv);
    glutInitWindowSize(64, 64);
    glutCreateWindow("witness");
    GLUquadric* deleted = gluNewQuadric();
    gluDeleteQuadric(deleted);
    if (mode == 'f') {
        witness_fault("gluDeleteQuadric of a deleted quadric");
        gluDeleteQuadric(deleted);
        witness_survived();
    }
    GLUquadric* live = gluNewQuadric();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    gluSphere(live, 0.5, 12, 12);
    glFinish();
    GLubyte centre[4] = {0};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    gluDeleteQuadric(live);
    printf("sphere's centre: %d %d %d\n", centre[0], centre[1], centre[2]);
    return centre[0] == 255 ? 0 : 1;
}
