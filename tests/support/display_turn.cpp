/*
 * Takes a display by holding an flock on a lock file named after it, which shuts out other
 * processes. The constructor sweeps the list until one lock is free, then exports DISPLAY; the
 * destructor closes the descriptor, which gives the lock up.
 */
#include "display_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tarsel::test {

namespace {

std::vector<std::string> test_displays() {
    const char* list = std::getenv("TARSEL_TEST_DISPLAYS");
    if (!list || !*list) list = std::getenv("DISPLAY");
    if (!list || !*list)
        throw std::runtime_error("no X display: set TARSEL_TEST_DISPLAYS or DISPLAY");
    std::vector<std::string> names;
    std::istringstream words(list);
    for (std::string name; words >> name;) names.push_back(name);
    return names;
}

// The lock on display `name`, or -1 while another process holds it.
int try_lock(const std::string& name) {
    const std::string path = "/tmp/tarsel-display" + name + ".lock";
    // Without O_CLOEXEC a program started by the test would inherit the descriptor and could keep
    // the lock after the turn ends.
    const int fd = open(path.c_str(), O_CREAT | O_RDONLY | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    close(fd);
    return -1;
}

}  // namespace

DisplayTurn::DisplayTurn() {
    const std::vector<std::string> names = test_displays();
    for (;;) {
        for (const std::string& name : names) {
            lock_ = try_lock(name);
            if (lock_ >= 0) {
                name_ = name;
                setenv("DISPLAY", name_.c_str(), 1);
                return;
            }
        }
        // A whole pass found no free lock, so wait 20 ms before the next.
        usleep(20 * 1000);
    }
}

DisplayTurn::~DisplayTurn() { close(lock_); }

}  // namespace tarsel::test
