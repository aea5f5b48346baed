// Shows: glDrawArrays of 100,000 points from a vertex array whose storage is gone after its pointer was given (freeglut's shapes free theirs and leave the pointer set; here 1.2 MB are unmapped, a range too large for the draw's own allocations to take again) ends the process with SIGSEGV; the same draw with the vertex array given no pointer reads no memory: no GL error, and the process goes on.
#include <GL/freeglut.h>
#include <sys/mman.h>

#include "witness.h"

enum { vertices = 100000 };

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    int one = 1;
    char* args[] = {argv[0], NULL};
    glutInit(&one, args);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutInitWindowSize(32, 32);
    glutCreateWindow("witness");
    glutSolidSphere(1, 16, 16);
    GLvoid* left = NULL;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &left);
    printf("the sphere left the vertex pointer at %p\n", left);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (mode == 'f') {
        const size_t size = vertices * 3 * sizeof(GLfloat);
        GLfloat* storage = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (storage == MAP_FAILED) return 0;
        glVertexPointer(3, GL_FLOAT, 0, storage);
        munmap(storage, size);
        witness_fault("glDrawArrays from a vertex array whose storage is gone");
        glDrawArrays(GL_POINTS, 0, vertices);
        glFinish();
        witness_survived();
    }
    glVertexPointer(3, GL_FLOAT, 0, NULL);
    glDrawArrays(GL_POINTS, 0, vertices);
    glFinish();
    const GLenum error = glGetError();
    printf("GL error %u\n", error);
    return error == GL_NO_ERROR ? 0 : 1;
}
