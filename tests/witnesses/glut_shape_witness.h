/* What the shape witnesses share: a small window cleared to black with the
 * colour set to white, the fault side's shape, and the legal side's shape
 * with whether it lit a pixel. */
#ifndef TARSEL_GLUT_SHAPE_WITNESS_H
#define TARSEL_GLUT_SHAPE_WITNESS_H

#include "glut_witness.h"

static inline int witness_shape_drawn(void) {
    unsigned char pixels[64 * 64 * 4];
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    for (int i = 0; i < 64 * 64 * 4; i += 4) {
        if (pixels[i] == 255) return 1;
    }
    return 0;
}

/* `draws` says what the legal shape must do: light a pixel, or, built from
 * nothing, leave the window black. */
static inline int witness_shape(int mode, char* program, const char* what, void (*fault)(void),
                                void (*legal)(void), int draws) {
    witness_glut_init(program);
    glutInitWindowSize(64, 64);
    glutCreateWindow("shape");
    glutDisplayFunc(witness_display);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    if (mode == 'f') {
        witness_fault(what);
        fault();
        witness_survived();
    }
    legal();
    return witness_shape_drawn() == draws ? 0 : 1;
}

#endif
