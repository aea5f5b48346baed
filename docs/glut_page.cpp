// docs/glut.md: how a tarsel program drives GLUT.  The callback table comes
// from glut/callbacks.def; what each argument means is this file's own table,
// and it must name as many arguments as the list gives the callback.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reference.h"

namespace reference {
namespace {

// Counts the parameter types a list entry ends with: `int, int` gives 2, and an empty pack gives
// 0. Only the number matters here; the types themselves are dropped.
template <class... Parameters>
constexpr int parameter_count = sizeof...(Parameters);

// One entry of callbacks.def, reduced to what the page prints. `key` leads to the Event that
// describes it, while `receiver` and `trace` are names resolved through the maps below, so a new
// name in the list needs an entry there before the page can be made.
struct Callback {
    // Must match an Event's key exactly; for callbacks without a registration of their own it is
    // also the key into `registrations`.
    const char* key;
    // The message raised when the receiver's class lacks the method, printed as it stands between
    // quotes in the last column.
    const char* missing;
    int lookup;  // position among _init's lookups, or -1
    // Empty for entries made by GLUT_CALLBACK; print_callbacks then takes the name from
    // `registrations`.
    const char* registration;
    // A key into `receivers`, not text for the reader.
    const char* receiver;
    // A key into `traces`; "no_trace" leads to an empty cell.
    const char* trace;
    // Taken from the list's own parameter types, which makes it the figure event_of holds the
    // hand-written descriptions to.
    int parameters;
};

// Window callbacks all report to the GLUT receiver, so it is fixed here, while the registration
// function and the trace differ and are turned into strings from the entry. The trampoline and the
// statics do not matter to the page and are dropped.
#define GLUT_WINDOW_CALLBACK(trampoline, statics, key, missing, lookup, trace, registration, ...) \
    {key, missing, lookup, #registration, "glut_receiver", #trace, parameter_count<__VA_ARGS__>},
// The other callbacks name their receiver but no registration function, so that field stays empty
// to mark that it must be looked up by key. They print no trace line, hence the fixed "no_trace".
#define GLUT_CALLBACK(trampoline, statics, key, missing, lookup, receiver, ...) \
    {key, missing, lookup, "", #receiver, "no_trace", parameter_count<__VA_ARGS__>},
// Both macros end in a comma, so each entry of the list becomes one array element, in the list's
// order. That order shows in the second table, whose rows have no lookup position to sort by.
constexpr Callback callbacks[] = {
#include "callbacks.def"
};
#undef GLUT_CALLBACK
#undef GLUT_WINDOW_CALLBACK

// The hand-written half of a table row, joined to its Callback by key. The order of events in the
// array does not affect the page, since print_callbacks walks the callbacks and finds each event
// by name.
struct Event {
    const char* key;
    const char* when;  // the GLUT event
    // One string per argument, in the order the method receives them; arguments_of prints each
    // one's index as its position. The size must equal the callback's `parameters`, so even an
    // argument that needs no explanation has an entry, such as a bare "x".
    std::vector<const char*> arguments;
};

// Describes only the y argument, though its words cover the pointer's position as a whole. Events
// that use it must list "x" as a separate string before it, or their argument count comes out one
// short.
const char* const xy =
    "y: the pointer in window pixels from the top-left corner; negative, or past the window's "
    "size, when the pointer is outside the window";
// Shared by the mouse, spaceball, button-box and tablet buttons, so that the four describe their
// state argument in the same words.
const char* const press = "state: 0 pressed (`GLUT.DOWN`), 1 released (`GLUT.UP`)";

// Neighbouring literals without a comma join into one argument: the key text of `keyboard_3` spans
// two literals and counts once, and with "x" and the y text makes 3. A comma lost between two
// arguments would merge them in the same way, and event_of would then stop on the count.
const Event events[] = {
    {"display_0",
     "the window needs drawing: once it is shown, when uncovered or resized, after "
     "`postRedisplay`; draw, then `glut.swapBuffers()` in a double-buffered window",
     {}},
    {"keyboard_3",
     "a key that gives a character is pressed",
     {"key: the character code, 0 to 255, never negative (Enter 13, Tab 9, Backspace 8, Escape "
      "27, Delete 127, Ctrl with a letter 1 to 26)",
      "x", "y: as for `mouse_4`"}},
    {"mouse_4",
     "a mouse button is pressed or released",
     {"button: a plain Integer, 0 left, 1 middle, 2 right, 3 and 4 the wheel turned up and down "
      "(a press, then a release); compare it with numbers, not with the `GLUT.LEFT_BUTTON()` "
      "handle",
      press, "x", xy}},
    {"motion_2", "the pointer moves with a button held", {"x", xy}},
    {"passiveMotion_2", "the pointer moves over the window with no button held", {"x", xy}},
    {"reshape_2",
     "the window is made or resized, before its next `display_0`; GLUT sets no viewport itself "
     "once a program handles this event, so call `gl.viewport(0, 0, width, height)` here",
     {"width", "height: the window's new size in pixels"}},
    {"entry_1",
     "the pointer enters or leaves the window",
     {"state: 1 entered (`GLUT.ENTERED`), 0 left (`GLUT.LEFT`)"}},
    {"special_3",
     "a key without a character is pressed",
     {"key: `GLUT.KEY_F1()` to `GLUT.KEY_F12()` (1 to 12), `KEY_LEFT`, `KEY_UP`, `KEY_RIGHT`, "
      "`KEY_DOWN` (100 to 103), `KEY_PAGE_UP`, `KEY_PAGE_DOWN`, `KEY_HOME`, `KEY_END`, "
      "`KEY_INSERT` (104 to 108); freeglut adds, without a `GLUT` constant, Num Lock 109, Shift "
      "112 and 113, Ctrl 114 and 115, Alt 116 and 117, Super 118 and 119 (left, then right)",
      "x", "y: as for `mouse_4`"}},
    {"spaceballMotion_3",
     "a spaceball is moved",
     {"x", "y", "z: the translation, -1000 to 1000 on each axis"}},
    {"spaceballRotate_3",
     "a spaceball is turned",
     {"x", "y", "z: the rotation, -1800 to 1800 about each axis"}},
    {"spaceballButton_2", "a spaceball button is pressed or released", {"button: from 1", press}},
    {"buttonBox_2",
     "a button of a dial-and-button box is pressed or released",
     {"button: from 1", press}},
    {"dials_2", "a dial of a dial-and-button box turns", {"dial: from 1", "value: in degrees"}},
    {"tabletMotion_2", "a tablet's puck or stylus moves", {"x", "y: its position on the tablet"}},
    {"tabletButton_4",
     "a tablet button is pressed or released",
     {"button: from 1", press, "x", "y: the position on the tablet"}},
    {"menuStateCB_3",
     "a pop-up menu opens or closes",
     {"status: 1 opened (`GLUT.MENU_IN_USE`), 0 closed (`GLUT.MENU_NOT_IN_USE`)", "x", xy}},
    {"idleCB_0",
     "GLUT has no event waiting; it comes again and again, so keep it short, and set the idle "
     "receiver to nil when there is nothing to do",
     {}},
    {"time_1",
     "a timer set by `glut._timerFunc(milliseconds, value)` expires, once per call",
     {"value: the second argument of that `_timerFunc`"}},
    {"menu_1",
     "an entry of a pop-up menu is picked; every menu the program makes reports here",
     {"value: the value its `_addMenuEntry` or `_changeToMenuEntry` gave the entry"}},
};

// Where a receiver other than the GLUT receiver is set.
const std::map<std::string, std::string> receivers = {
    {"glut_receiver", ""},
    {"computer_receiver", "`glut.idleFunc(receiver)`"},
    {"menustate_receiver", "`glut.menuStateFunc(receiver)`"}};

// Read only for callbacks whose `registration` is empty. A new GLUT_CALLBACK entry needs a line
// here, or look_up fails with "no GLUT callback for" and its key.
const std::map<std::string, std::string> registrations = {{"idleCB_0", "glutIdleFunc"},
                                                          {"menuStateCB_3", "glutMenuStatusFunc"},
                                                          {"time_1", "glutTimerFunc"},
                                                          {"menu_1", "glutCreateMenu"}};

// The texts for the "Prints first" column, already in backticks. "no_trace" has an entry of its
// own so that a callback without a trace gives an empty cell, while an unknown trace name is still
// an error.
const std::map<std::string, std::string> traces = {
    {"no_trace", ""},
    {"display_trace", "`display() called`"},
    {"mouse_trace", "`mouse(BUTTON,STATE,X,Y) called`"}};

// Gives back a reference into the table, so the table must outlive its use, as the maps above do.
// A key passed as a C string becomes a temporary std::string, but the result does not refer to it.
// `what` only names the kind of entry in the failure message.
template <class Table>
const std::string& look_up(const Table& table, const std::string& key, const char* what) {
    // The tables are const, so operator[] is not available; it would in any case add an empty
    // entry for an unknown key instead of reporting it.
    const auto found = table.find(key);
    // The next line dereferences `found`, so fail must not return here.
    if (found == table.end()) fail(std::string("no ") + what + " for " + key);
    return found->second;
}

// Finds the description by key and holds it to the list before handing it out, so each row printed
// has as many arguments as its callback takes. The reference points into `events` and stays valid
// for the whole run.
const Event& event_of(const Callback& c) {
    for (const Event& e : events) {
        // Making one side a std::string compares the characters; two plain `const char*` would
        // compare addresses.
        if (e.key == std::string(c.key)) {
            // `mouse_4` has four strings: button, state, x and y. If the list gave it 3
            // parameters, the message would read "mouse_4: the list gives 3 arguments, the
            // description 4".
            if (static_cast<int>(e.arguments.size()) != c.parameters) {
                fail(std::string(c.key) + ": the list gives " + std::to_string(c.parameters) +
                     " arguments, the description " + std::to_string(e.arguments.size()));
            }
            return e;
        }
    }
    // A callback was added to the list without an entry in `events`. There is nothing to return
    // here, so the function depends on fail not coming back.
    fail(std::string("no event description for ") + c.key);
}

// Numbers the arguments from 0, so the cell for `motion_2` starts "0 x; 1 y: the pointer in window
// pixels". A callback without arguments says "none" rather than leaving the cell empty.
std::string arguments_of(const Event& e) {
    if (e.arguments.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < e.arguments.size(); ++i) {
        // std::to_string makes the sum a std::string; the separator in front of it is left out for
        // the first argument only.
        out += (i ? "; " : "") + std::to_string(i) + " " + e.arguments[i];
    }
    return out;
}

// The callbacks _init looks up, in its order, or the others in the list's.
void print_callbacks(bool looked_up_by_init) {
    std::printf(
        "| Method key | Event | GLUT callback | Arguments, in order | Prints first | Raised when "
        "missing |\n|---|---|---|---|---|---|\n");
    std::vector<const Callback*> rows;
    for (const Callback& c : callbacks) {
        // The two sides of this test split the list cleanly: a callback shows up in the table for
        // `true` or in the one for `false`, never in both.
        if ((c.lookup >= 0) == looked_up_by_init) rows.push_back(&c);
    }
    // Sorts the first table by lookup position, which the page promises is the order in which
    // `_init` looks the methods up. In the second table the positions are all -1 and compare
    // equal, so the sort has to be stable to keep the list's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Callback* a, const Callback* b) { return a->lookup < b->lookup; });
    for (const Callback* c : rows) {
        const Event& e = event_of(*c);
        // A window callback brings its own function name; an empty string sends the others to the
        // map.
        std::string registration =
            *c->registration ? c->registration : look_up(registrations, c->key, "GLUT callback");
        // An unknown receiver name fails here. The GLUT receiver's entry exists but is empty,
        // which means there is nothing to add.
        const std::string& receiver = look_up(receivers, c->receiver, "receiver");
        // Tells the reader which call sets the receiver: a callback of `computer_receiver`
        // registered with glutIdleFunc reads "glutIdleFunc, for the receiver of
        // `glut.idleFunc(receiver)`".
        if (!receiver.empty()) registration += ", for the receiver of " + receiver;
        // Six fields, matching the six columns of the header above; a new column must be added in
        // both places.
        std::printf("| `%s` | %s | %s | %s | %s | \"%s\" |\n", c->key, cell(e.when).c_str(),
                    cell(registration).c_str(), cell(arguments_of(e)).c_str(),
                    look_up(traces, c->trace, "trace line").c_str(), c->missing);
    }
}

// Written with fputs, so percent signs are plain text. The counts in it, 17 looked-up methods and
// 15 window callbacks, are typed by hand and not taken from `callbacks`; when callbacks.def gains
// or loses an entry, they need changing along with it. The text ends with a blank line so that the
// first table starts a block of its own.
const char* intro = R"(# Writing a GLUT program

A tarsel program hands the thread to GLUT's main loop, and GLUT's events come
back as calls of methods of tarsel objects. This page, made by
`docs/methods_reference` from the module's list of callbacks, tells which methods
those are, what they receive, and the order of a program's life.
[methods.md](methods.md) lists every native method, and
[behaviour.md](behaviour.md) where the binding departs from plain freeglut.

## The order of a program's life

1. **Package initialisers.** The VM initialises each package before its first
   call. `GL` and `GLU` print nothing. `GLUT` prints `GLUT_MetaLibrary_init_0`
   and calls `glutInit` with the VM's command line, so GLUT's own options
   (`-display`, `-geometry`, `-iconic`, `-direct`, `-indirect`, `-gldebug`,
   `-sync`) work there. A second `GLUT` initialiser prints the line again and
   resolves its names again, but does not initialise GLUT a second time.
   When the display cannot be opened (no DISPLAY, or `-display` naming no
   server), or `-display` or `-geometry` ends the command line without a value,
   or the last `-geometry` gives no width or no height (`abc`, `100`, `+0+0`),
   the initialiser raises "NoDisplay" or "BadCommandLine" and leaves GLUT
   uninitialised until a later initialiser succeeds. Uninitialised, a method
   of `glut` raises "NotInitialised" and answers in its usual form, except
   those freeglut serves before `glutInit`: `initDisplayMode`,
   `initWindowPosition` and `initWindowSize` (kept for the first window),
   `getWindow` (0), the overlay methods (which do nothing), `get` of GLUT's
   initialisation state (124) and elapsed time (700), and `_init`. The thread whose initialiser
   ran last is GLUT's: a method of `glut`, `_init` included, called from any
   other thread raises "WrongThread", whatever thread environment it brings.
2. **`glut._init()`** prints `GLUT_Metaglut__init_0`, binds the GLUT receiver,
   the value of the global "GLUT/glut", and looks up the 17 methods of the first
   table below on its class. Every missing one raises "NoSuchMethod" (see
   [Missing methods](#missing-methods)). Without a global "GLUT/glut" it raises
   "NoSuchGlobal" and binds nothing.
3. **Window settings**, each answering nil and printing nothing:
   `glut.initDisplayMode(mode)` with the sum of GLUT's mode bits
   (`GLUT.DOUBLE()` 2 + `GLUT.RGBA()` 0 + `GLUT.DEPTH()` 16 = 18 for a
   double-buffered window with a depth buffer), `glut.initWindowPosition(x, y)`,
   `glut.initWindowSize(width, height)`.
4. **`glut._createWindow(title)`**, with a StringBuffer title, prints
   `GLUT_Metaglut_createWindow_1(): WINDOW` with the new window's number,
   registers the 15 window callbacks on it and answers a `GLUT/HWindow`. Before
   `_init` it answers nil, makes no window and prints nothing. The window's GL
   context is current from here on: set up lights, textures and display lists.
5. **Menus, timers, idle**, as needed (sections below).
6. **`glut._mainLoop()`** runs GLUT's loop and does not return. The window's
   first events are `reshape_2` and then `display_0`; from now on tarsel code runs
   only in the methods of the tables below, each called with the event's window
   current. Before each `display_0` call the binding prints `display() called`,
   before each `mouse_4` call `mouse(BUTTON,STATE,X,Y) called`, also when no
   method is bound to receive them. With no window to run, `_mainLoop` raises
   "NoWindow" and returns nil. Destroying the current window, or a window a
   current subwindow lies in, leaves no window and no GL context current: GL
   calls made before GLUT makes another window current, as from a timer or the
   idle method, draw nothing.
7. **The end.** Destroying the last top-level window from a callback
   (`glut._destroyWindow(window)`, which prints
   `GLUT_Metaglut_destroyWindow_1(WINDOW)`) or closing it with the window
   manager's close button ends the process with exit status 0, as GLUT does: no
   tarsel code runs after it. Where GLUT's loop returns instead (a host that
   set freeglut's window-close action to return, and left the loop), freeglut
   has de-initialised itself once `_mainLoop` answers, and GLUT stays
   uninitialised for the rest of the process: freeglut initialised again dies
   within a few rounds on an X error, so a later package initialiser raises
   "GLUTEnded" and does not call `glutInit`.
8. **A lost display.** When the X server goes away while the loop runs (killed,
   restarted, its connection dropped), GLUT's loop returns and `_mainLoop`
   raises "DisplayLost" with `glutMainLoop` and "the connection to display :N
   was lost" naming the display, then answers nil; no GL context is current and
   GLUT stays uninitialised, as after any loop that returned. Callbacks that run
   between the loss and the loop's end draw nothing, and Xlib may print that an
   extension is missing on the display (measured: MIT-SHM, as Mesa draws into
   the lost window). Measured with an X server killed under a loop that redraws
   every 10 ms: the loop returned at once (the whole test, the kill 300 ms into
   the loop, takes about 0.4 s), and freeglut's clean-up on the dead connection
   did not block. Where the loss comes outside the loop, or no GL context is
   current as the loop starts, Xlib ends the process with exit status 1, as it
   does a C program.

## The GLUT receiver

The receiver is whatever the global "GLUT/glut" holds when `glut._init()` runs,
and a program chooses it in one of two ways. It may define the methods below
on the class `GLUT/glut` itself, the global's value as long as the program
binds nothing else to it: the demo does this. Or it may bind the global
"GLUT/glut" to an instance of a class of its own that defines them; its other
fields and methods are the program's. A program that does neither gets 17
"NoSuchMethod" raises from `_init`, one for each row below, and its events
reach no method.

The receiver's class must define all 17 methods, also for events
the program ignores (an empty method is enough). A method key is the method's
name, an underscore and its number of arguments. Every argument is a plain
Integer, signed, so coordinates can be negative; no event passes a Char or a
handle. The rows stand in the order in which `_init` looks the methods up.

)";

// Stands between the two tables: the leading newline closes the first, and the blank line at the
// end lets the second begin. "The message below" in the text means the last column of that second
// table, so the two must stay in this order.
const char* receivers_text = R"(
Subwindows, made by `glut.createWindow(parent, x, y, width, height)`, get none of
these callbacks: events over a subwindow reach no method, and a subwindow shows
what the program draws into it after `glut.setWindow(subwindow)` from another
window's methods. Several top-level windows share the one receiver:
`glut.getWindow()` tells which window an event is for.

## The idle and menu-status receivers

Two more receivers, any objects whose classes define the method, are set while
the program runs: `glut.idleFunc(receiver)` and `glut.menuStateFunc(receiver)`.
Each call replaces the receiver before it; nil (a value whose class symbol is 0)
removes it, and for the idle receiver its GLUT callback. Their methods are looked
up when the receiver is set: a class without it raises "NoSuchMethod" with the
message below; the receiver is still set, and its events reach nothing.

GLUT's menu-status callback is registered only while a menu-status receiver is
set, as a C program registers one only to hear of menus: freeglut changes the
current menu as menus open and close only while it has one. The current menu a
program sees is then freeglut's own, as the same program written in C sees it
(measured with a top menu `{a, sub -> SUB}`, `SUB {x}`, another menu or none
current before the open, real input picking `a` or `x`). With no receiver the
menu current before the open, or none, stays current while the menu is open and
after the pick, and `menu_1` finds the menu the picked entry belongs to current:
the submenu for `x`. With a receiver the menu that opened becomes current as it
opens and stays so through the pick and after it, whatever was current before
and whichever entry is picked.

)";

// Starts with a newline, which ends the second table before the next heading. Its example of 15
// raises is the 17 looked-up methods less the two that the receiver defines, and so moves with the
// number of methods `_init` looks up.
const char* rest = R"(
## Timers

`glut._timerFunc(milliseconds, value)` sets one timer: once at least that many
milliseconds have passed, GLUT calls the receiver's `time_1` with `value`. Each
call sets one more timer, and every timer reports to the same `time_1`; pass
different values to tell them apart, and call `_timerFunc` again from `time_1`
for a repeating timer. A wrong argument is reported as
`GLUT_Metaglut_timerFunc_1`.

## Menus

`glut._createMenu()` makes a menu, makes it the current menu and answers a
`GLUT/HMenu`. `glut._addMenuEntry(label, value)` adds an entry to the current
menu with a StringBuffer label and an Integer value, `glut._addSubMenu(label,
menu)` a submenu, and `glut.attachMenu(GLUT.RIGHT_BUTTON())` opens the current
menu with that button over the current window. The button is the handle that
`GLUT.LEFT_BUTTON()`, `GLUT.MIDDLE_BUTTON()` or `GLUT.RIGHT_BUTTON()` answers; an
Integer is refused. Picking an entry calls the GLUT receiver's `menu_1` with the
entry's value: every menu reports there, so give each entry its own value.
`glut.setMenu(menu)` makes another menu current; entries are numbered from 1
for `_changeToMenuEntry`, `_changeToSubMenu` and `removeMenuItem`. A menu made
before `_init` can be opened, but its picks reach no method.

While a menu is open, a key pressed reaches no `keyboard_3`, then or after the
menu closes. The press of the button
that opens a menu, and its release that picks an entry, reach no `mouse_4`
either: the pick reaches `menu_1`, and the menu-status receiver sees the menu
open and close.

## Missing methods

`_init` looks up all 17 methods of the first table, then raises "NoSuchMethod"
once for each missing one, in the table's order, with the message of its row
and an empty second text. A receiver that defines only `display_0` and
`reshape_2` gets 15 raises, from "GLUT has no keyboard_3 method" to "GLUT has no
time_1 method". The messages of some keys are in lower case
("spaceballmotion_3"), the keys themselves are not: define `spaceballMotion_3`.

Whether a raise ends `_init` is the VM's matter; the lookups all happen before
the first raise, so either way the receiver is bound and the methods that were
found are called. An event whose method is missing is dropped: nothing is
called, and the program goes on.
)";

}  // namespace

// Alternates the fixed texts with the two tables, and the order matters because the texts speak of
// the "first table" and of the rows "below". Once the page is out, it checks the descriptions in
// the other direction: event_of has already stopped on a callback without a description, and the
// last loop stops on a description without a callback.
void glut_page() {
    std::fputs(intro, stdout);
    print_callbacks(true);
    std::fputs(receivers_text, stdout);
    print_callbacks(false);
    std::fputs(rest, stdout);
    // Holds the keys of both tables, whether `_init` looks them up or not.
    std::set<std::string> listed;
    for (const Callback& c : callbacks) {
        listed.insert(c.key);
    }
    for (const Event& e : events) {
        // Without this check an event left behind after its callback was removed or renamed would
        // go unnoticed, because print_callbacks never asks for it. The page has already been
        // written when this fails, so the output of a failed run is not to be kept.
        if (!listed.count(e.key)) fail(std::string(e.key) + " is described but is no callback");
    }
}

}  // namespace reference
