// docs/behaviour.md: every place the binding departs from plain OpenGL, GLU
// and freeglut.  The guard rows expand the modules' own precondition lists, the
// very rows their raises take the error kinds from; the other rows are
// docs/departures.def.  Every method a row names must exist.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reference.h"

namespace reference {
namespace {

// One row of the table of refused states. The text fields are printed; `check` is the key that
// joins a row to its refusal texts and its witness, and `package` picks the methods the row may
// name.
struct Guard {
    const char* package;
    const char* check;
    // Has to be the bare error kind: behaviour_page prints it between quotes and adds it to the
    // intro's list without going through kind_name, so a ", when ..." tail would land in both.
    const char* kind;
    const char* methods;
    const char* when;
    // Printed only when no witness matches the row; see why().
    const char* why;
};

// Each module's list uses a macro name of its own, which is how a row gets its package. `#check`
// turns the check's identifier into the string that the lookups below compare.
#define GLUT_PRECONDITION(check, kind, methods, when, why) \
    {"GLUT", #check, kind, methods, when, why},
#define GLU_PRECONDITION(check, kind, methods, when, why) {"GLU", #check, kind, methods, when, why},
#define GL_PRECONDITION(check, kind, methods, when, why) {"GL", #check, kind, methods, when, why},
// The order of these includes is the order of the printed rows.
const Guard guards[] = {
#include "gl/preconditions.def"
#include "glu/preconditions.def"
#include "glut/preconditions.def"
};
#undef GL_PRECONDITION
#undef GLU_PRECONDITION
#undef GLUT_PRECONDITION

// The second texts of GLUT's refusals, keyed by check, as printf formats.
struct RefusalText {
    const char* check;
    const char* format;
};

// `#check` must spell the same identifier as the GLUT_PRECONDITION row, since when() matches the
// two as strings; a text whose check matches no row is simply not shown.
#define GLUT_REFUSAL_TEXT(check, name, format) {#check, format},
const RefusalText glut_refusal_texts[] = {
#include "glut/refusal_texts.def"
};
#undef GLUT_REFUSAL_TEXT

// A format as the reader meets it: each number a placeholder.
std::string shown_format(const char* format) {
    // Copies plain characters and swaps each conversion for a Markdown placeholder, skipping
    // flags, width and length: "window %d" becomes "window *n*", and "%04x" becomes "*n*" too.
    std::string shown;
    for (const char* at = format; *at; ++at) {
        if (*at != '%') {
            shown += *at;
            continue;
        }
        while (*at && !std::strchr("dsuxX", *at)) ++at;
        // The scan ran into the terminator without finding a conversion letter; leaving here keeps
        // the outer ++at from stepping past the end of the string.
        if (!*at) break;
        shown += *at == 's' ? "*name*" : "*n*";
    }
    return shown;
}

// The row's When, with the second texts its refusals raise.
std::string when(const Guard& g) {
    // Joins all texts of the row's check, so two texts a and b give: When. Second text: "a"; "b".
    std::string texts;
    // The texts are keyed by check alone, so this test keeps a GL or GLU check of the same name
    // from picking up GLUT's.
    if (std::strcmp(g.package, "GLUT") == 0) {
        for (const RefusalText& t : glut_refusal_texts) {
            if (std::strcmp(t.check, g.check) != 0) continue;
            texts += (texts.empty() ? "" : "; ") + ("\"" + shown_format(t.format) + "\"");
        }
    }
    if (texts.empty()) return g.when;
    return std::string(g.when) + ". Second text: " + texts;
}

// What each row's witness shows (tests/witnesses), keyed by module and check.
struct Witness {
    // Lower case, as in "glut"; why() lowers the guard's package before comparing.
    const char* module;
    const char* check;
    const char* shows;
};

// Takes `check` as a string already, unlike the precondition macros, which stringize an
// identifier.
#define WITNESS(module, check, shows) {module, check, shows},
const Witness witnesses[] = {
#include "witness_shows.inc"
};
#undef WITNESS

// The row's Why: what its witness shows, measured.
std::string why(const Guard& g) {
    std::string module = g.package;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : module) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Witness& w : witnesses) {
        // Module and check must both match, and the first match wins.
        if (module == w.module && std::strcmp(g.check, w.check) == 0) {
            return std::string("Measured in plain C: ") + w.shows;
        }
    }
    return g.why;
}

struct Departure {
    const char* methods;
    const char* when;
    // Empty when nothing is raised, otherwise a kind with an optional tail after a comma; never
    // null, as departure_kinds reads its first character.
    const char* kind;
    const char* does;
    const char* why;
};

#define DEPARTURE(methods, when, kind, does, why) {methods, when, kind, does, why},
const Departure departures[] = {
#include "departures.def"
};
#undef DEPARTURE

// The names in backticks of a row's methods.
std::vector<std::string> named_methods(const std::string& text) {
    std::vector<std::string> names;
    // Walks the backticks in pairs: in "`begin`, `end`" the first pair is at 0 and 6, giving
    // "begin", and the search goes on from 7.
    for (std::size_t open = text.find('`'); open != std::string::npos;
         open = text.find('`', open + 1)) {
        const std::size_t close = text.find('`', open + 1);
        // Relies on fail not returning: with `close` at npos, the loop's `open + 1` would wrap to
        // 0 and the scan would start over.
        if (close == std::string::npos) fail("an unclosed ` in " + text);
        names.push_back(text.substr(open + 1, close - open - 1));
        // Without this step the closing backtick would be taken for the next opening one.
        open = close;
    }
    return names;
}

// Only names in backticks are checked, by exact spelling; text without backticks passes.
void check_methods(const std::string& text, const std::set<std::string>& known,
                   const std::string& where) {
    for (const std::string& name : named_methods(text)) {
        if (!known.count(name)) fail(where + " names `" + name + "`, which is no method");
    }
}

// The first word of a kind: "TypeMismatch, when rejected" is "TypeMismatch".
std::string kind_name(const std::string& kind) { return kind.substr(0, kind.find(',')); }

// Quotes the name and leaves the tail outside: "TypeMismatch, when rejected" keeps its 12-letter
// name in quotes, followed by ", when rejected". An empty kind gives an empty cell, not a pair of
// quotes.
std::string quoted_kind(const std::string& kind) {
    if (kind.empty()) return "";
    const std::string name = kind_name(kind);
    return "\"" + name + "\"" + kind.substr(name.size());
}

// Used as a printf format with one %s, the list of own kinds, so a literal percent sign in this
// text must be doubled. It ends with the table's header, so the guard rows must follow at once.
const char* intro = R"(# Where the binding departs from plain OpenGL, GLU and freeglut

Made by `docs/methods_reference`: the first table from the lists of preconditions
that the modules test before calling OpenGL, GLU or freeglut, the second
from `docs/departures.def`. [methods.md](methods.md) lists every method, and
[glut.md](glut.md) tells how a GLUT program runs.

Everywhere, a wrong argument prints a CheckArg line and raises "TypeMismatch"
(see methods.md). Whether a raise returns to the method is the VM's matter;
when it does, the method goes on with the numbers it read, but never uses a
rejected array, pixel buffer, string, font or quadric as an address.

Error kinds of the binding's own: %s.

## States the binding refuses

OpenGL, GLU and freeglut end, crash or hang the process in these states; the
binding tests the state first, raises the row's error and skips the call. Its
first text names the OpenGL, GLU or GLUT function that was not called, its
second says what is wrong ("no current window"). The method then answers as
methods.md says: its receiver, nil, or its fresh value with payload 0 (a handle
numbered 0, the Integer 0, the Float 0.0).

| Raises | Methods | When | Why |
|---|---|---|---|
)";

// Written with fputs, so percent signs need no doubling here. The departure rows must come right
// after it.
const char* others = R"(
## Other departures

| Methods | When | Raises | What the binding does | Why |
|---|---|---|---|---|
)";

// gl/errors.h.
const char* error_mode = R"(
## OpenGL's errors as raises

OpenGL reports a bad call only through `getError`. With the environment variable
`TARSEL_GL_ERRORS` set to `raise` (or `1`) when the package `GL` is initialised,
every GL wrapper but `getError`, and every pixel method, reads OpenGL's errors
after its OpenGL call and raises "GLError" for each: its first text is the
OpenGL function's name ("glEnable"), its second the error's
("GL_INVALID_ENUM", "GL_INVALID_VALUE", "GL_INVALID_OPERATION",
"GL_STACK_OVERFLOW", "GL_STACK_UNDERFLOW", "GL_OUT_OF_MEMORY",
"GL_INVALID_FRAMEBUFFER_OPERATION", "GL_CONTEXT_LOST", "GL_TABLE_TOO_LARGE", or
the code in hexadecimal). The variable is read once, by the package initialiser;
unset or any other value, nothing is read and nothing raised, and `getError`
answers the errors as before. `getError` itself is never checked.

- With no GL context current OpenGL ignores every call and records no error.
  In the mode, a GL wrapper or pixel method called then raises "NoGLContext",
  its first text the OpenGL function's name, its second "no current GL
  context"; `getError` answers 0, as OpenGL does. Off, nothing is asked.
- Between `begin` and `end` OpenGL answers no query without recording a new
  error, so the errors of the calls made there are read, and raised, after `end`,
  under "glEnd". The module tracks the pairs itself, a display list that opens
  or closes one included: a list keeps, as it is made, the `begin`, `end` and
  `callList` it holds, and `callList` runs them, a list it calls as that list
  is when it runs, made again since or not, as OpenGL does.
- While a display list is being made (`newList` to `endList`), the errors wait for
  `endList`, under "glEndList". Measured in plain C on this Mesa, `getError`
  between `glNewList` and `glEndList` leaves `glEndList` working in both list
  modes; OpenGL refuses an `endList` inside a pair that a
  `COMPILE_AND_EXECUTE` list opened with GL_INVALID_OPERATION, asked or not.
- A raise that returns lets the method go on; when the call left several
  errors (OpenGL keeps one flag per kind of error; Mesa keeps only the first),
  each is raised in turn.
- `_texImage2D` still prints the first error, as without the mode, and raises it.
- GLU's and GLUT's methods read no errors: what their OpenGL calls leave is
  raised by the next GL method, under its name.

Off, the mode costs each call one test of a flag and asks nothing. Measured
with callgrind (bench's `gl_bench --count`, against a build without the test),
the wrapper itself runs 2 instructions more in `color3f`, `translatef`,
`vertex3f` and `isEnabled` (29 against 27, 21 against 19), and 3 more in
`getFloatv`, `lightfv` and `selectBuffer` (25 against 22, 32 against 29), where
it also keeps the environment in a stack slot for the raise.
)";

}  // namespace

// Rows that raise nothing are skipped, tails are cut off, and a kind that several rows raise is
// repeated. Kinds from the guards are not included.
std::vector<std::string> departure_kinds() {
    std::vector<std::string> kinds;
    for (const Departure& d : departures) {
        if (*d.kind) kinds.push_back(kind_name(d.kind));
    }
    return kinds;
}

// Checks every row's method names before printing anything, so a wrong name is reported before
// this function has written any of the page.
void behaviour_page() {
    std::set<std::string> known;
    std::map<std::string, std::set<std::string>> in_package;
    for (const Method& m : methods()) {
        const Name n = parse(m.export_name);
        known.insert(n.method);
        in_package[n.package].insert(n.method);
    }
    std::string own_kinds;
    // Seeded with the two kinds that are not to be listed as the binding's own, so add_kind drops
    // them like duplicates.
    std::set<std::string> seen = {"TypeMismatch", "NoSuchMethod"};
    const auto add_kind = [&](const std::string& kind) {
        // `second` is false for a kind already seen, so each is listed once, in order of first
        // appearance.
        if (kind.empty() || !seen.insert(kind).second) return;
        own_kinds += (own_kinds.empty() ? "\"" : ", \"") + kind + "\"";
    };
    for (const Guard& g : guards) {
        // A guard may name only methods of its own package. A package with no methods gets an
        // empty set from operator[], so any name in its rows fails.
        check_methods(g.methods, in_package[g.package], std::string("the precondition ") + g.check);
        add_kind(g.kind);
    }
    for (const Departure& d : departures) {
        // Departure rows carry no package, so their names are checked against the methods of all
        // packages together.
        check_methods(d.methods, known, std::string("the departure \"") + d.when + "\"");
        add_kind(kind_name(d.kind));
    }
    // Comes from the error mode described at the page's end; if a row has already brought it,
    // add_kind ignores it.
    add_kind("GLError");

    std::printf(intro, own_kinds.c_str());
    for (const Guard& g : guards) {
        std::printf("| \"%s\" | %s | %s | %s |\n", g.kind, cell(g.methods).c_str(),
                    cell(when(g)).c_str(), cell(why(g)).c_str());
    }
    std::fputs(others, stdout);
    for (const Departure& d : departures) {
        std::printf("| %s | %s | %s | %s | %s |\n", cell(d.methods).c_str(), cell(d.when).c_str(),
                    cell(quoted_kind(d.kind)).c_str(), cell(d.does).c_str(), cell(d.why).c_str());
    }
    std::fputs(error_mode, stdout);
}

}  // namespace reference
