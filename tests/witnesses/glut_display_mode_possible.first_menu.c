// Shows: the first menu in a colour-index mode ends the process through an X error, as its context cannot be made on the RGB configuration freeglut chooses for it; in a stereo mode no window could have, the first menu is made in freeglut's own mode.
#include "glut_witness.h"

static void picked(int value) { (void)value; }

int main(int argc, char** argv) {
    const int mode = witness_mode(argc, argv);
    witness_glut_init(argv[0]);
    glutCreateWindow("the menu's parent");
    glutDisplayFunc(witness_display);
    glutInitDisplayMode(mode == 'f' ? GLUT_INDEX | GLUT_DOUBLE : GLUT_STEREO | GLUT_DOUBLE);
    if (mode == 'f') witness_fault("the first menu in colour-index mode");
    const int menu = glutCreateMenu(picked);
    glutAddMenuEntry("entry", 1);
    glFinish();
    glutGet(GLUT_MENU_NUM_ITEMS);
    if (mode == 'f') witness_survived();
    return menu != 0 && glutGet(GLUT_MENU_NUM_ITEMS) == 1 ? 0 : 1;
}
