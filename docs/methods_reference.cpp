// Writes one page of the reference to standard output:
//   methods_reference methods     docs/methods.md, every native method
//   methods_reference glut        docs/glut.md, how a GLUT program is built
//   methods_reference behaviour   docs/behaviour.md, where the binding departs
//                                 from plain OpenGL, GLU and freeglut
//   methods_reference strings     the names and error kinds the pages give that the
//                                 modules' sources must hold, one a line
#include <cstdio>
#include <cstring>

#include "reference.h"

int main(int argc, char** argv) {
    const char* page = argc == 2 ? argv[1] : "";
    if (std::strcmp(page, "methods") == 0) {
        reference::methods_page();
    } else if (std::strcmp(page, "glut") == 0) {
        reference::glut_page();
    } else if (std::strcmp(page, "behaviour") == 0) {
        reference::behaviour_page();
    } else if (std::strcmp(page, "strings") == 0) {
        for (const std::string& name : reference::hand_written_reported_names())
            std::printf("%s\n", name.c_str());
        for (const std::string& kind : reference::departure_kinds())
            std::printf("%s\n", kind.c_str());
    } else {
        std::fprintf(stderr, "usage: %s methods|glut|behaviour|strings\n", argv[0]);
        return 2;
    }
    return 0;
}
