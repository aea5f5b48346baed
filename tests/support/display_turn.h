// A turn on one of the X displays the tests run on.
#ifndef TARSEL_TESTS_DISPLAY_TURN_H
#define TARSEL_TESTS_DISPLAY_TURN_H

#include <string>

namespace tarsel::test {

// Tests on one display would see each other's windows and input, so each
// takes a display of its own for the life of this object: the first free one
// of TARSEL_TEST_DISPLAYS (a list such as ":100 :101", the servers that
// scripts/test.sh starts), or DISPLAY when there is no list.  DISPLAY is set
// to the display taken, for GLUT and for child processes.
// Linking Xlib into a test program makes LeakSanitizer lose GLX's frames, so
// the turn makes no connection of its own.
class DisplayTurn {
public:
    DisplayTurn();
    ~DisplayTurn();
    DisplayTurn(const DisplayTurn&) = delete;
    DisplayTurn& operator=(const DisplayTurn&) = delete;
    const std::string& name() const { return name_; }

private:
    int lock_ = -1;
    std::string name_;
};

}  // namespace tarsel::test

#endif
