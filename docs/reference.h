// Shared by the pages that docs/methods_reference writes: every native
// method as one row, made from the modules' lists, and the Markdown helpers.
#ifndef TARSEL_DOCS_REFERENCE_H
#define TARSEL_DOCS_REFERENCE_H

#include <string>
#include <vector>

namespace reference {

struct Method {
    std::string export_name;
    std::string arguments;
    std::string lengths;  // the arrays' minimum lengths
    std::string calls;
    std::string result;
    std::string reported;  // the CheckArg name, where it is not the export
    std::string prints;
    std::string notes;
};

// The parts of an export name: <Pkg>_<Class>_<method>_<arity> or
// <Pkg>_Meta<Class>_<method>_<arity>.
struct Name {
    std::string package, cls, method;
    bool class_side;
    int arity;
};

Name parse(const std::string& export_name);

// Every native method the three module libraries export.  Fails, naming the
// row, when a table of the generator's own no longer matches the lists.
std::vector<Method> methods();

// The names that hand-written methods report, for the docs test to find in
// the modules' sources.
std::vector<std::string> hand_written_reported_names();

// The error kinds of docs/departures.def, for the same test.
std::vector<std::string> departure_kinds();

// A table cell: '|' escaped.
std::string cell(const std::string& text);

// Stops the generator with a message on standard error.
[[noreturn]] void fail(const std::string& message);

void methods_page();
// The part of methods_page on how many values each state fills.
void state_sizes_section();
void glut_page();
void behaviour_page();

}  // namespace reference

#endif
