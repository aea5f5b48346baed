// docs/methods.md: every native method, by package and class, in the order of
// the names a tarsel program calls.
#include <cstdio>
#include <map>
#include <tuple>

#include "reference.h"

namespace reference {
namespace {

// A leading underscore is part of the name but not of its place: `_createWindow`
// sorts beside `createWindow`.
struct ByMethodName {
    // Names are compared by a three-part key. `_createWindow` 1 and `createWindow` 5 share the
    // bare name `createWindow`, so the full names decide, and '_' sorts before 'c'. Package and
    // class take no part, so a map with this order may hold the methods of one class side only.
    bool operator()(const Name& a, const Name& b) const {
        const auto key = [](const Name& n) {
            // Just one underscore is dropped. An empty name is no danger here, since index 0 of an
            // empty string reads its terminating null.
            const std::string bare = n.method[0] == '_' ? n.method.substr(1) : n.method;
            // The full name and the arity keep apart methods that share a bare name. Without them
            // the map would take two such methods for one key and lose a row.
            return std::make_tuple(bare, n.method, n.arity);
        };
        return key(a) < key(b);
    }
};

// The text goes out through fputs, so a percent sign in it needs no doubling. As a raw string it
// ends at the first closing parenthesis followed by a double quote, a pair the text must not
// contain.
const char* header = R"(# Native methods

Every native method the three packages export, made by `docs/methods_reference`
from the lists the modules are built from, in the order of the method names.
A method `m` with `n` arguments of class `C` in package `P` is exported as
`P_MetaC_m_n` (class side) or `P_C_m_n`; a leading underscore is part of the
tarsel name (`glut._mainLoop()`). [glut.md](glut.md) tells how a GLUT program is
built from them, and [behaviour.md](behaviour.md) where the binding departs from
plain OpenGL, GLU and freeglut.

Arguments are checked in index order unless the Notes say otherwise. A wrong one
prints `CheckArg: NAME arg #INDEX: <actual class> instead of <expected class>` on
standard output, INDEX counting the arguments from 0, and raises "TypeMismatch";
NAME is the method's export name, or the name in the *Reported as* column where
the method reports another. An Integer array where a Float array is expected, or
the reverse, raises "TypeMismatch" without a line; when that raise returns,
OpenGL is still called with the array. *receiver* means the method answers the
object it was sent to.

## Lengths the binding cannot check

**Every array's length is the program's contract.** Arrays and pixel buffers go
to OpenGL and GLU by address, never copied, and the runtime gives a native
method no length of a packed array or a pixel buffer: what is too short is read
or written past its end, and the process may crash. Pass at least:

- a pixel buffer (`_drawPixels`, `_readPixels`, `_texImage2D`,
  `_build2DMipmaps`): height rows of width × the format's components × the
  type's size bytes (a packed type such as `UNSIGNED_SHORT_5_6_5` holds a whole
  pixel), each row rounded up to a multiple of the row alignment:
  `PACK_ALIGNMENT` for `_readPixels`, `UNPACK_ALIGNMENT` for the others, 4
  unless `pixelStorei` set it (which can also set a longer row or skip rows
  and pixels: those count too);
- `getFloatv`, `getIntegerv`: the queried state's number of values, from
  [Values of each state](#values-of-each-state) (16 for a matrix); `getBooleanv`:
  as many flags, four to an element;
- `selectBuffer`, `feedbackBuffer`: the size given (argument 0);
- `genTextures`, `deleteTextures`, `prioritizeTextures`, `areTexturesResident`:
  n (argument 0) elements in each array, but n flags, (n + 3) / 4 elements,
  for the residences `areTexturesResident` writes;
- every other array: the elements in its *Array lengths* column, counted from
  the arguments as it says.

Byte flags (`getBooleanv`, `edgeFlagv`,
`edgeFlagPointer`, `areTexturesResident`) lie four to an Integer element, flag 0
in the lowest byte. *Prints* gives the lines a method writes to standard output
(a word in capitals stands for a number), besides CheckArg lines.
)";

// The test is case-sensitive: an export starting with GL_MetaGL_ gives class GL in package GL and
// passes, while GL_Metagl_ gives class gl and does not.
bool is_constants(const Name& n) { return n.class_side && n.cls == n.package; }

// Constants have a table of three columns; a class without arrays has no
// column for their lengths.
void print_table(const std::map<Name, const Method*, ByMethodName>& rows) {
    // The rows must not be empty. The first one answers for the whole table, as all rows come from
    // the same class and side.
    const bool constants = is_constants(rows.begin()->first);
    bool arrays = false;
    // One method with array lengths is enough to give the whole table the column.
    for (const auto& row : rows) arrays |= !row.second->lengths.empty();
    if (constants) {
        std::printf("| Method | Export | Returns |\n|---|---|---|\n");
    } else {
        std::printf(
            "| Method | Export | Arguments |%s Calls | Returns | Reported as | Prints | Notes |\n",
            arrays ? " Array lengths |" : "");
        std::printf("|---|---|---|%s---|---|---|---|---|\n", arrays ? "---|" : "");
    }
    // The cells printed here must match the heading and the separator above in number and order,
    // under the same two flags.
    for (const auto& [n, m] : rows) {
        std::printf("| `%s` %d | `%s` |", n.method.c_str(), n.arity, m->export_name.c_str());
        if (!constants) {
            std::printf(" %s |", cell(m->arguments).c_str());
            // An empty length is still printed as a cell, or the later cells of the row would move
            // one column to the left.
            if (arrays) std::printf(" %s |", cell(m->lengths).c_str());
            std::printf(" %s |", cell(m->calls).c_str());
        }
        std::printf(" %s |", cell(m->result).c_str());
        if (!constants) {
            // An empty name stays empty instead of becoming a bare pair of backticks.
            const std::string reported = m->reported.empty() ? "" : "`" + m->reported + "`";
            std::printf(" %s | %s | %s |", reported.c_str(), cell(m->prints).c_str(),
                        cell(m->notes).c_str());
        }
        std::printf("\n");
    }
}

}  // namespace

void methods_page() {
    // The tree below keeps pointers into this vector, so it must stay alive and unchanged until
    // the last table is printed.
    const std::vector<Method> all = methods();
    // Package, then class, then methods.
    std::map<std::string, std::map<std::string, std::map<Name, const Method*, ByMethodName>>> tree;
    for (const Method& m : all) {
        const Name n = parse(m.export_name);
        // The text is both sorting key and heading. For a class with both sides, "(class side)"
        // sorts before "(instances)".
        const std::string cls =
            n.package + "/" + n.cls + (n.class_side ? " (class side)" : " (instances)");
        tree[n.package][cls][n] = &m;
    }
    std::fputs(header, stdout);
    for (const auto& [package, classes] : tree) {
        std::printf("\n## Package %s\n", package.c_str());
        for (const auto& [cls, rows] : classes) {
            std::printf("\n### %s: %zu method%s\n\n", cls.c_str(), rows.size(),
                        rows.size() == 1 ? "" : "s");
            print_table(rows);
        }
    }
    // This comes last and supplies the heading that the link in the header's text leads to.
    state_sizes_section();
}

}  // namespace reference
