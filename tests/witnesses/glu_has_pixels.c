// Shows: gluBuild2DMipmaps of a 2 x 2 image at the null address ends the process (SIGSEGV), as GLU reads the image through it; with the image at a real address the call returns 0 and the texture reads back its first texel, 255 0 0 255.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include "witness.h"

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    glutInit(&argc, argv);
    glutCreateWindow("witness");
    if (mode == 'f') {
        witness_fault("gluBuild2DMipmaps of an image at the null address");
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
        witness_survived();
    }
    const GLubyte pixels[2 * 2 * 4] = {255, 0, 0, 255};
    const GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GLubyte texels[2 * 2 * 4] = {0};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    printf("result %d, first texel %d %d %d %d\n", result, texels[0], texels[1], texels[2],
           texels[3]);
    return result == 0 && texels[0] == 255 && texels[1] == 0 && texels[3] == 255 ? 0 : 1;
}
