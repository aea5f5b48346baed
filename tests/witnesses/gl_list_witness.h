/* What the display list witnesses share: a small window cleared to black
 * with the colour set to white, and whether the point at its centre, which
 * the legal side's list draws, was lit. */
#ifndef TARSEL_GL_LIST_WITNESS_H
#define TARSEL_GL_LIST_WITNESS_H

#include <GL/freeglut.h>

#include "witness.h"

static inline void witness_list_window(char* program) {
    int one = 1;
    char* args[] = {program, NULL};
    glutInit(&one, args);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutInitWindowSize(32, 32);
    glutCreateWindow("witness");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glPointSize(4);
}

/* Compiles `list` as a pair holding the centre's point, the call of
 * `called` made inside the pair or just after its end. */
static inline void witness_pair_calling(GLuint list, GLuint called, int inside) {
    glNewList(list, GL_COMPILE);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    if (inside) glCallList(called);
    glEnd();
    if (!inside) glCallList(called);
    glEndList();
}

static inline int witness_centre_drawn(GLuint list) {
    glCallList(list);
    glFinish();
    unsigned char pixel[4] = {0};
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    printf("centre pixel %u, GL error %u\n", pixel[0], glGetError());
    return pixel[0] == 255 ? 0 : 1;
}

#endif
