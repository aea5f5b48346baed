// Shows: a window in a mode for which freeglut finds no frame-buffer configuration, even with its own retries (stereo, as measured here first), prints "FBConfig with necessary capabilities not found" and ends the process with status 1; a multisampled mode that freeglut's own query refuses here is still made, by its retry without multisampling.
#include "glut_witness.h"

static int possible(unsigned mode) {
    glutInitDisplayMode(mode);
    return glutGet(GLUT_DISPLAY_MODE_POSSIBLE);
}

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    if (mode == 'f') {
        const unsigned candidates[] = {
            GLUT_STEREO | GLUT_DOUBLE, GLUT_INDEX | GLUT_DOUBLE,
            GLUT_RGBA | GLUT_DOUBLE | GLUT_ACCUM | GLUT_STENCIL | GLUT_STEREO};
        for (unsigned i = 0; i < sizeof candidates / sizeof candidates[0]; ++i) {
            const unsigned m = candidates[i];
            if (possible(m) || possible(m & ~GLUT_MULTISAMPLE)) continue;
            glutInitDisplayMode(m);
            witness_fault("a window in a mode with no configuration");
            glutCreateWindow("impossible");
            witness_survived();
        }
        printf("no impossible mode among the candidates on this display\n");
        return 0;
    }
    const unsigned multisampled =
        GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_ACCUM | GLUT_MULTISAMPLE;
    printf("freeglut's query answers %d\n", possible(multisampled));
    glutInitDisplayMode(multisampled);
    glutCreateWindow("multisampled");
    glutDisplayFunc(witness_display);
    glFinish();
    return glutGetWindow() != 0 ? 0 : 1;
}
