// The names the checks of the hand-written methods report, as one table that
// the docs generator and the sweep both read.
#ifndef TARSEL_DOCS_REPORTED_NAMES_H
#define TARSEL_DOCS_REPORTED_NAMES_H

#include <cstring>

namespace reported_names {

struct Row {
    const char* export_name;
    const char* name;  // "" where the method checks no argument
};

#define REPORTED_NAME(export_name, reported) {#export_name, reported},
inline constexpr Row rows[] = {
#include "reported_names.def"
};
#undef REPORTED_NAME

// The row of a method; null when the table has none.
inline const Row* find(const char* export_name) {
    for (const Row& row : rows) {
        if (std::strcmp(row.export_name, export_name) == 0) return &row;
    }
    return nullptr;
}

}  // namespace reported_names

#endif
