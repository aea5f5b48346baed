/*
 * Keeps a display already named in the environment, or forks an X server, registers its shutdown
 * at exit and waits for its socket.
 */
#include "virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace demo {

namespace {

pid_t server = 0;

void stop_server() {
    // kill with 0 or -1 would signal many processes, not one child.
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

bool ensure_display() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    int n = 99;
    while (exists("/tmp/.X" + std::to_string(n) + "-lock") ||
           exists("/tmp/.X11-unix/X" + std::to_string(n)))
        ++n;
    const std::string name = ":" + std::to_string(n);
    server = fork();
    if (server < 0) return false;
    if (server == 0) {
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit keeps the child from running the parent's exit
        // handlers.
        _exit(127);
    }
    std::atexit(stop_server);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    // Polls up to 100 times, 50 ms apart, so about 5 seconds, and gives up early once the child
    // has exited.
    for (int tries = 0; tries < 100 && !exists(socket); ++tries) {
        if (waitpid(server, nullptr, WNOHANG) == server) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    setenv("DISPLAY", name.c_str(), 1);
    return exists(socket);
}

}  // namespace demo
