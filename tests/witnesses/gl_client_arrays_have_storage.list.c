// Shows: glDrawArrays compiled into a display list (GL_COMPILE) with the colour array enabled and given no pointer ends the process with SIGSEGV, as Mesa copies the array into the list through address 0 (drawn outside a list, the same call reads nothing through it); with the colour array disabled, the list compiles and, called, draws its point.
#include <GL/freeglut.h>

#include "witness.h"

static const GLfloat centre[] = {0, 0};

static void compile_point(void) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, centre);
    glNewList(1, GL_COMPILE);
    glDrawArrays(GL_POINTS, 0, 1);
    glEndList();
}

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
    glColor3f(1, 1, 1);
    glPointSize(4);
    if (mode == 'f') {
        glEnableClientState(GL_COLOR_ARRAY);
        witness_fault("glDrawArrays compiled into a list with the colour array enabled");
        compile_point();
        witness_survived();
    }
    compile_point();
    glCallList(1);
    glFinish();
    unsigned char pixel[4] = {0};
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    printf("centre pixel %u, GL error %u\n", pixel[0], glGetError());
    return pixel[0] == 255 ? 0 : 1;
}
