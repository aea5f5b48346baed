#include "begin_end.h"

#include <unordered_map>

namespace gl_begin_end {

namespace {

// What a display list does to the pair when it is called.
enum class Effect { none, opens, closes };

// The list being made, while list_mode says one is.
GLuint list_made = 0;
Effect effect_made = Effect::none;

std::unordered_map<GLuint, Effect> list_effects;

// A command made into a GL_COMPILE list runs only when the list is called.
void apply(Effect effect) {
    if (effect == Effect::none) return;
    if (list_mode) effect_made = effect;
    if (list_mode != GL_COMPILE) in_pair = effect == Effect::opens;
}

}  // namespace

void note_in_list(bool begins) { apply(begins ? Effect::opens : Effect::closes); }

void note_new_list(GLuint list, GLenum mode) {
    if (list_mode || inside_pair() || list == 0) return;
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
    list_mode = mode;
    list_made = list;
    effect_made = Effect::none;
}

// OpenGL ends the list even when it refuses glEndList inside a pair.
void note_end_list() {
    if (!list_mode) return;
    if (effect_made == Effect::none) {
        list_effects.erase(list_made);
    } else {
        list_effects[list_made] = effect_made;
    }
    list_mode = 0;
}

void note_call_list(GLuint list) {
    const auto found = list_effects.find(list);
    if (found != list_effects.end()) apply(found->second);
}

void note_delete_lists(GLuint list, GLsizei range) {
    if (range <= 0 || inside_pair()) return;
    for (auto at = list_effects.begin(); at != list_effects.end();) {
        at = at->first - list < static_cast<GLuint>(range) ? list_effects.erase(at) : ++at;
    }
}

}  // namespace gl_begin_end
