// Shows: glArrayElement with the vertex array enabled and no pointer given reads vertex 0 at address 0 and the process ends with SIGSEGV; with the vertex array pointing at storage of 3 vertices, three glArrayElement calls between glBegin and glEnd draw the triangle and its centre reads back red.
#include <GL/freeglut.h>

#include "witness.h"

static const GLfloat triangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutInitWindowSize(32, 32);
    glutCreateWindow("witness");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (mode == 'f') {
        witness_fault("glArrayElement from an enabled vertex array without storage");
        glArrayElement(0);
        glFinish();
        witness_survived();
    }
    glVertexPointer(3, GL_FLOAT, 0, triangle);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) glArrayElement(i);
    glEnd();
    glFinish();
    GLubyte centre[4] = {0};
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    printf("centre %d %d %d, GL error %u\n", centre[0], centre[1], centre[2], glGetError());
    return centre[0] == 255 && centre[1] == 0 && centre[2] == 0 ? 0 : 1;
}
