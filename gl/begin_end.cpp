#include "begin_end.h"

#include <unordered_map>

namespace gl_begin_end {

namespace {

// What a display list does to the pair when it is called.
enum class Effect { none, opens, closes };

struct ListBeingMade {
    GLuint list = 0;
    GLenum mode = 0;  // 0 while no list is being made
    Effect effect = Effect::none;
};

ListBeingMade made;
std::unordered_map<GLuint, Effect> list_effects;

// Modes up to GL_TRIANGLE_STRIP_ADJACENCY begin a pair; OpenGL refuses the
// others and stays outside.
bool begins(GLenum mode) { return mode <= GL_TRIANGLE_STRIP_ADJACENCY; }

// A command made into a GL_COMPILE list runs only when the list is called.
void apply(Effect effect) {
    if (effect == Effect::none) return;
    if (made.mode) made.effect = effect;
    if (made.mode != GL_COMPILE) tarsel_inside_begin_end = effect == Effect::opens;
}

}  // namespace

void note_begin(GLenum mode) {
    if (begins(mode)) apply(Effect::opens);
}

void note_end() { apply(Effect::closes); }

void note_new_list(GLuint list, GLenum mode) {
    if (made.mode || inside_pair() || list == 0) return;
    if (mode == GL_COMPILE || mode == GL_COMPILE_AND_EXECUTE) made = {list, mode, Effect::none};
}

void note_end_list() {
    if (!made.mode) return;
    if (made.effect == Effect::none) {
        list_effects.erase(made.list);
    } else {
        list_effects[made.list] = made.effect;
    }
    made = {};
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

bool making_list() { return made.mode != 0; }

}  // namespace gl_begin_end
