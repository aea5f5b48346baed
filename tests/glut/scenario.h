// A GLUT program as the VM runs one: the package loaded, a receiver class of
// host methods bound as the global "GLUT/glut", GLUT's loop run for a bounded
// time, and real X input injected while it runs.
#ifndef TARSEL_TESTS_GLUT_SCENARIO_H
#define TARSEL_TESTS_GLUT_SCENARIO_H

#include <functional>
#include <string>
#include <vector>

#include "harness.h"

struct _XDisplay;

namespace tarsel::test {

// One invocation of a host method: its key, receiver and Integer arguments.
struct Event {
    std::string key;
    tsl_threadenv_t* env;
    tsl_object_t* self;
    std::vector<int64_t> args;
    std::vector<tsl_sym_t> types;
};

// A connection of the test's own to DISPLAY, for XTest input and for asking
// the server what it shows.  It also keeps the X server from resetting, which
// it does when its last client leaves, so GLUT's connection cannot meet a
// reset.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    _XDisplay* get() const { return display_; }

private:
    _XDisplay* display_ = nullptr;
};

class GlutScenario : public ::testing::Test {
protected:
    GlutScenario() = default;
    // A VM with its own command line, as GLUT's options come from there.
    explicit GlutScenario(VmOptions options) : vm(std::move(options)) {}

    void SetUp() override;
    void TearDown() override;

    // Loads the package; then `bind` defines `keys` on a receiver class, binds
    // it as "GLUT/glut" and runs _init.
    void load();
    Output bind(const std::vector<std::string>& keys = glut_receiver_keys);
    // A class whose instances receive `keys`, each recorded into events.
    tsl_object_t receiver_class(const std::string& cls, const std::vector<std::string>& keys);

    Result glut(const std::string& method, const std::vector<tsl_object_t>& args = {});
    tsl_object_t handle(const std::string& cls, int64_t payload);
    tsl_object_t create_window(int x, int y, int w, int h);

    // Runs `step` from GLUT's loop after `ms` milliseconds.
    void at(unsigned ms, std::function<void()> step);
    // Runs `act` from GLUT's loop as soon as `ready` holds; the steps run in
    // the order given, each polled only once those before it have run.
    void when(std::function<bool()> ready, std::function<void()> act);
    // Runs GLUT's loop until leave() or `limit_ms`, whichever comes first.
    void run(unsigned limit_ms);
    // Runs GLUT's loop until every step has run, failing the test if one is
    // not ready within `limit_ms`: on a loaded machine events take their time.
    void run_steps(unsigned limit_ms = 60000);
    void leave();

    // Whether the X server shows a window of the module's at screen position
    // (x, y), `depth` levels below the root: 1 for a top-level window, 2 for
    // a subwindow.  Input sent there from now on reaches that window.
    bool shown_at(int x, int y, int depth = 1);
    // The X window shown there, as shown_at finds it, or 0.
    unsigned long window_at(int x, int y, int depth = 1);
    // Whether the standard output captured by the running loop holds `text`.
    bool printed(const std::string& text);

    std::vector<Event> of(const std::string& key) const;

    // XTest input on a second connection; positions are screen coordinates.
    void move(int x, int y);
    void button(int number, bool down);
    void key(unsigned keycode, bool down);
    unsigned keycode(unsigned long keysym);
    // Gives an unused keycode a keysym, as Xvfb's keymap has none above 127.
    void map_key(unsigned code, unsigned long keysym);

    XConnection connection;
    Vm vm;
    Output loaded;
    std::vector<Event> events;
    std::function<void(const Event&)> on_event;  // run after each event is recorded
    std::string out;                             // standard output of the last run
    tsl_object_t* receiver = nullptr;            // the global "GLUT/glut"
    _XDisplay* x = nullptr;
};

}  // namespace tarsel::test

#endif
