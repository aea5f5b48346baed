// state_sizes.def as a table, for the docs generator and the test that
// checks every row on Mesa; the module itself checks no length.
#ifndef TARSEL_GL_STATE_SIZES_H
#define TARSEL_GL_STATE_SIZES_H

namespace gl_states {

struct State {
    const char* name;  // the constant without GL_
    int values;        // 0: as many as `count_state` holds
    const char* count_state;
};

inline constexpr State states[] = {
#define GL_STATE(name, values) {#name, values, nullptr},
#define GL_LISTED_STATE(name, count_state) {#name, 0, #count_state},
#include "state_sizes.def"
#undef GL_STATE
#undef GL_LISTED_STATE
};

}  // namespace gl_states

#endif
