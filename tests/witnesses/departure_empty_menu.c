// Shows: an attached menu that never had an entry, opened by a real right-button press, makes X answer BadValue (X_ConfigureWindow) and ends the process with status 1; sized by an entry added and removed again, it opens as an empty box and a click outside closes it.
#include "empty_menu_witness.h"

int main(int argc, char** argv) { return run_empty_menu(argc, argv, 0); }
