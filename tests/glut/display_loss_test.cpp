// GLUT's loop on an X server of the test's own, killed under the running loop.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "scenario.h"

namespace tarsel::test {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The first number past the suite's displays (TARSEL_TEST_DISPLAYS, else
// DISPLAY) that no server holds.
int first_number() {
    const char* list = std::getenv("TARSEL_TEST_DISPLAYS");
    const std::string names = list && *list ? list : std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":100";
    const std::size_t colon = names.rfind(':');
    return std::atoi(names.c_str() + colon + 1) + 1;
}

// An Xvfb of the test's own, on a free display number; killed by its process
// id, the only server the test ends.
class OwnServer {
public:
    OwnServer() {
        for (int number = first_number(); number < first_number() + 50; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (exists("/tmp/.X" + std::to_string(number) + "-lock") || exists(socket)) continue;
            const std::string display = ":" + std::to_string(number);
            pid = fork();
            if (pid == 0) {
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                       "tcp", "-noreset", static_cast<char*>(nullptr));
                _exit(127);
            }
            // A server that lost the number to another starting at once exits.
            for (int tries = 0; tries < 200; ++tries) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = 0;
                    break;
                }
                if (exists(socket)) {
                    name = display;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            kill_it();
        }
    }
    ~OwnServer() { kill_it(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // A killed server leaves its lock and socket behind.
    void kill_it() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
        if (name.empty()) return;
        const std::string number = name.substr(1);
        unlink(("/tmp/.X" + number + "-lock").c_str());
        unlink(("/tmp/.X11-unix/X" + number).c_str());
    }

    std::string name;
    pid_t pid = 0;
};

class DisplayLoss : public OwnServer, public GlutScenario {
protected:
    DisplayLoss() : GlutScenario(VmOptions{{"tarsel", "-display", name}}) {}
};

// Until the server goes the window is redrawn every 10 ms, so the loss may
// meet freeglut anywhere in its loop, drawing included.
TEST_F(DisplayLoss, LeavesTheLoopWithARaiseAndGlutUninitialised) {
    ASSERT_FALSE(name.empty()) << "no X server of the test's own started";
    load();
    bind();
    create_window(0, 0, 100, 100);
    std::function<void()> redraw = [&] {
        glutPostRedisplay();
        at(10, redraw);
    };
    at(10, redraw);
    at(300, [&] { kill_it(); });
    vm.clear_errors();
    Result loop;
    Vm::capture([&] { loop = glut("_mainLoop"); });
    EXPECT_EQ(loop.form, form_after_raise(vm, Form::nil));
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "DisplayLost");
    EXPECT_EQ(vm.errors()[0].text1, "glutMainLoop");
    EXPECT_EQ(vm.errors()[0].text2, "the connection to display " + name + " was lost");
    EXPECT_FALSE(of("display_0").empty());
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    vm.clear_errors();
    const Result menu = glut("_createMenu");
    EXPECT_EQ(menu.form, form_after_raise(vm, Form::fresh));
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "NotInitialised");
}

}  // namespace
}  // namespace tarsel::test
