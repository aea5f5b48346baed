// Shows: a submenu that never had an entry, opened as the pointer moves onto its entry in an open menu, makes X answer BadValue (X_ConfigureWindow) and ends the process with status 1 (with the button held it hangs in freeglut's clean-up at exit instead); sized by an entry added and removed again, it opens as an empty box.
#include "empty_menu_witness.h"

int main(int argc, char** argv) { return run_empty_menu(argc, argv, 1); }
