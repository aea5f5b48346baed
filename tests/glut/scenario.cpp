/*
 * Runs GLUT's loop on behalf of a test, turning GLUT timers into scripted steps and host-method
 * calls into recorded events. Steps given by at and when wait in file-level containers, because a
 * GLUT timer carries just an int; the loop calls back into run_step or poll_awaited, which take
 * them out and run them. Receiver methods append to events and then call on_event, so conditions
 * given to when can look at what has arrived. Input goes out on the test's own X connection and
 * comes back through GLUT's loop, so its effects have to be awaited. SetUp must come first, then
 * load, bind and a run.
 */
#include "scenario.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <map>

namespace tarsel::test {

namespace {

// Keyed by the id that the timer hands to run_step. Ids keep counting up across tests, so a late
// timer cannot pick up another test's step.
std::map<int, std::function<void()>> steps;
int next_step = 0;

struct Awaited {
    std::function<bool()> ready;
    std::function<void()> act;
};
std::deque<Awaited> awaited;
constexpr unsigned poll_ms = 5;

// Runs as many steps as are ready in one tick, then arms itself again, since a GLUT timer fires
// once. An empty queue ends the loop.
void poll_awaited(int) {
    while (!awaited.empty() && awaited.front().ready()) {
        // Taken off the queue before it acts, so that act may itself call when.
        const Awaited step = std::move(awaited.front());
        awaited.pop_front();
        step.act();
    }
    if (awaited.empty()) {
        glutLeaveMainLoop();
    } else {
        glutTimerFunc(poll_ms, poll_awaited, 0);
    }
}

void run_step(int id) {
    auto step = steps.find(id);
    // TearDown may have cleared the step while its timer was still pending.
    if (step == steps.end()) return;
    auto body = std::move(step->second);
    steps.erase(step);
    body();
}

}  // namespace

// Up to 50 tries, 100 ms apart, wait about five seconds; after that display_ stays null and SetUp
// fails the test.
XConnection::XConnection() {
    // The previous test's exit may have started a reset: retry for a few seconds.
    for (int attempt = 0; attempt < 50 && !display_; ++attempt) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) usleep(100 * 1000);
    }
}

XConnection::~XConnection() {
    if (display_) XCloseDisplay(display_);
}

void GlutScenario::SetUp() {
    x = connection.get();
    ASSERT_NE(x, nullptr) << "no X display";
    // A scenario ended while it held a button leaves the button held on the
    // server, and then no press of it reaches a window.
    for (unsigned number = 1; number <= 3; ++number) XTestFakeButtonEvent(x, number, False, 0);
    XSync(x, False);
}

void GlutScenario::TearDown() {
    EXPECT_TRUE(vm.faults().empty()) << vm.faults().front();
    // The steps hold references into the fixture and the test body, so they must not outlive them.
    steps.clear();
    awaited.clear();
}

void GlutScenario::load() {
    loaded = Vm::capture([&] { vm.load("GLUT"); });
}

tsl_object_t GlutScenario::receiver_class(const std::string& cls,
                                          const std::vector<std::string>& keys) {
    vm.define_class(cls);
    for (const std::string& key : keys) {
        vm.define_method(cls, key, [this, key](const Frame& f) {
            Event e{key, f.env, f.self, {}, {}};
            for (int i = 0; i < f.arity; ++i) {
                e.args.push_back(static_cast<int64_t>(tsl::payload_bits(f.args[i])));
                e.types.push_back(f.args[i].type);
            }
            events.push_back(e);
            // Given the local copy, not events.back(): a handler that causes another event grows
            // the vector and would leave such a reference dangling.
            if (on_event) on_event(e);
        });
    }
    return vm.instance(cls);
}

Output GlutScenario::bind(const std::vector<std::string>& keys) {
    receiver = vm.bind_global("GLUT/glut", receiver_class("app/Glut", keys));
    return Vm::capture([&] { glut("_init"); });
}

Result GlutScenario::glut(const std::string& method, const std::vector<tsl_object_t>& args) {
    return vm.call("GLUT", "glut", method, args);
}

tsl_object_t GlutScenario::handle(const std::string& cls, int64_t payload) {
    return vm.handle("GLUT/" + cls, static_cast<uintptr_t>(payload));
}

// Sets position and size in GLUT directly, so the module's own initWindowSize is not involved.
// Both remain in force for windows made later.
tsl_object_t GlutScenario::create_window(int left, int top, int w, int h) {
    glutInitWindowPosition(left, top);
    glutInitWindowSize(w, h);
    Result r;
    Vm::capture([&] { r = glut("_createWindow", {vm.string("scenario")}); });
    EXPECT_EQ(r.form, Form::fresh);
    return r.value;
}

void GlutScenario::at(unsigned ms, std::function<void()> step) {
    const int id = next_step++;
    steps[id] = std::move(step);
    glutTimerFunc(ms, run_step, id);
}

void GlutScenario::run(unsigned limit_ms) {
    // Without this, closing a window would exit the test process instead of returning from
    // _mainLoop.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    at(limit_ms, [] { glutLeaveMainLoop(); });
    Result r;
    out = Vm::capture([&] { r = glut("_mainLoop"); }).out;
    EXPECT_EQ(r.form, Form::nil);
}

void GlutScenario::when(std::function<bool()> ready, std::function<void()> act) {
    awaited.push_back({std::move(ready), std::move(act)});
}

void GlutScenario::run_steps(unsigned limit_ms) {
    const std::size_t steps_given = awaited.size();
    glutTimerFunc(poll_ms, poll_awaited, 0);
    run(limit_ms);
    // With 4 steps given and 2 left, step 3 of 4 is the one that was not ready.
    EXPECT_TRUE(awaited.empty()) << "step " << steps_given - awaited.size() + 1 << " of "
                                 << steps_given << " was not ready within " << limit_ms << " ms";
    awaited.clear();
}

void GlutScenario::leave() { glutLeaveMainLoop(); }

bool GlutScenario::shown_at(int left, int top, int depth) {
    return window_at(left, top, depth) != None;
}

unsigned long GlutScenario::window_at(int left, int top, int depth) {
    Window within = DefaultRootWindow(x);
    for (int level = 0; level < depth; ++level) {
        int at_x, at_y;
        Window child = None;
        // Translates from the root at each level, so left and top stay screen coordinates; child
        // is the mapped child under that point.
        XTranslateCoordinates(x, DefaultRootWindow(x), within, left, top, &at_x, &at_y, &child);
        if (child == None) return None;
        within = child;
    }
    return within;
}

bool GlutScenario::printed(const std::string& text) {
    std::fflush(stdout);
    std::string so_far;
    char chunk[4096];
    ssize_t got;
    // pread keeps its own offset, so the position at which the captured output is being written
    // does not move.
    for (off_t at = 0; (got = pread(STDOUT_FILENO, chunk, sizeof chunk, at)) > 0; at += got)
        so_far.append(chunk, static_cast<std::size_t>(got));
    return so_far.find(text) != std::string::npos;
}

std::vector<Event> GlutScenario::of(const std::string& key) const {
    std::vector<Event> found;
    for (const Event& e : events) {
        if (e.key == key) found.push_back(e);
    }
    return found;
}

void GlutScenario::move(int left, int top) {
    XTestFakeMotionEvent(x, -1, left, top, 0);
    // Flushed without waiting for the server: the event reaches GLUT's loop some time later.
    XFlush(x);
}

void GlutScenario::button(int number, bool down) {
    XTestFakeButtonEvent(x, static_cast<unsigned>(number), down, 0);
    XFlush(x);
}

void GlutScenario::key(unsigned code, bool down) {
    XTestFakeKeyEvent(x, code, down, 0);
    XFlush(x);
}

unsigned GlutScenario::keycode(unsigned long keysym) { return XKeysymToKeycode(x, keysym); }

void GlutScenario::map_key(unsigned code, unsigned long keysym) {
    // The same keysym with and without Shift, so the modifier does not change what the key gives.
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(x, static_cast<int>(code), 2, both, 1);
    XSync(x, False);
}

}  // namespace tarsel::test
