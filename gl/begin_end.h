// Where OpenGL stands between glBegin and glEnd and in display lists, kept by
// the module because OpenGL answers no query inside a pair without setting
// an error.  The wrappers of glBegin, glEnd, glNewList, glEndList,
// glCallList and glDeleteLists tell it what they are about to do; those are
// the only calls that move a tarsel program into or out of a pair.
#ifndef TARSEL_GL_BEGIN_END_H
#define TARSEL_GL_BEGIN_END_H

#include <GL/gl.h>

#include "begin_end_flag.h"

namespace gl_begin_end {

void note_begin(GLenum mode);
void note_end();
void note_new_list(GLuint list, GLenum mode);
void note_end_list();
// A list leaves a pair open or closed as its last glBegin or glEnd did,
// those of the lists it calls included.
void note_call_list(GLuint list);
void note_delete_lists(GLuint list, GLsizei range);

inline bool inside_pair() { return tarsel_inside_begin_end != 0; }

// A display list is being made: glGetError is not called until glEndList.
bool making_list();

}  // namespace gl_begin_end

#endif
