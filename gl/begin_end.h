// Where OpenGL stands between glBegin and glEnd and in display lists, kept by
// the module because OpenGL answers no query inside a pair without setting
// an error.  The wrappers of glBegin, glEnd, glNewList, glEndList,
// glCallList and glDeleteLists tell it what they are about to do; those are
// the only calls that move a tarsel program into or out of a pair.
#ifndef TARSEL_GL_BEGIN_END_H
#define TARSEL_GL_BEGIN_END_H

#include <GL/gl.h>

namespace gl_begin_end {

// Between glBegin and glEnd, a pair a display list opened included.
inline bool in_pair = false;

// The mode of the display list being made; 0 while none is.
inline GLenum list_mode = 0;

// glBegin or glEnd while a list is made.
void note_in_list(bool begins);

inline void note_begin(GLenum mode) {
    // OpenGL refuses the modes past these, and stays outside.
    if (mode > GL_TRIANGLE_STRIP_ADJACENCY) return;
    if (list_mode) return note_in_list(true);
    in_pair = true;
}

inline void note_end() {
    if (list_mode) return note_in_list(false);
    in_pair = false;
}

void note_new_list(GLuint list, GLenum mode);
void note_end_list();
// A list leaves a pair open or closed as its last glBegin or glEnd did,
// those of the lists it calls included.
void note_call_list(GLuint list);
void note_delete_lists(GLuint list, GLsizei range);

inline bool inside_pair() { return in_pair; }

// While a list is made, glGetError waits for glEndList.
inline bool making_list() { return list_mode != 0; }

}  // namespace gl_begin_end

#endif
