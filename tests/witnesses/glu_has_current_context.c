// Shows: gluBuild2DMipmaps with no GL context current ends the process (SIGSEGV): OpenGL answers GLU's version query with null, and GLU hands it to strtod; with a window's context current the same call returns 0 and the texture is 2 wide.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    glutInit(&argc, argv);
    const GLubyte pixels[2 * 2 * 4] = {255, 0, 0, 255};
    if (mode == 'f') {
        witness_fault("gluBuild2DMipmaps with no current context");
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        witness_survived();
    }
    glutCreateWindow("witness");
    const GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    printf("with a context: result %d, level 0 %d wide\n", result, width);
    return result == 0 && width == 2 ? 0 : 1;
}
