// Shows: gluBuild2DMipmaps of an image 50331648 (3 x 2^24) wide and 1 high ends the process (stack smashing, SIGABRT): GLU first tries a proxy texture of half the width rounded to the nearest power of two, 2^25, on OpenGL; an image 50331647 wide returns 0 and GLU scales it down to a level 0 as wide as GL_MAX_TEXTURE_SIZE.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <sys/mman.h>

#include "witness.h"

// Zero pages that cost nothing until GLU reads them, with a page more: GLU's
// scaling reads a little past the end of an image.
static const void* image(long width) {
    void* pixels = mmap(NULL, (size_t)width * 4 + 4096, PROT_READ,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pixels == MAP_FAILED) {
        perror("mmap");
        exit(1);
    }
    return pixels;
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    glutInit(&argc, argv);
    glutCreateWindow("witness");
    const GLint bound = 3 << 24;
    if (mode == 'f') {
        const void* pixels = image(bound);
        witness_fault("gluBuild2DMipmaps 3 x 2^24 x 1");
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, bound, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        witness_survived();
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, bound - 1, 1, GL_RGBA,
                                           GL_UNSIGNED_BYTE, image(bound - 1));
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    printf("3 x 2^24 - 1 wide: result %d, level 0 %d wide, largest texture %d\n", result, width,
           most);
    return result == 0 && width == most && glGetError() == GL_NO_ERROR ? 0 : 1;
}
