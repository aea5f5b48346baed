// Shows: glTexImage2D of a GL_PROXY_TEXTURE_2D 33554432 (2^25) wide and 1 high ends the process (stack smashing, SIGABRT); one 33554431 wide returns with no error and the proxy's width reads 0: it does not fit.
#include <GL/freeglut.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    glutInit(&argc, argv);
    glutCreateWindow("witness");
    const GLsizei bound = 1 << 25;
    if (mode == 'f') {
        witness_fault("glTexImage2D(GL_PROXY_TEXTURE_2D) 2^25 x 1");
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, bound, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
        witness_survived();
    }
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, bound - 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    const GLenum error = glGetError();
    printf("2^25 - 1 wide: error 0x%X, proxy width %d\n", error, width);
    return error == GL_NO_ERROR && width == 0 ? 0 : 1;
}
