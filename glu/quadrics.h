// The quadrics the module made and has not deleted.  A peer on the language
// side outlives its quadric easily, and GLU cannot tell a freed quadric from
// a live one; only createpeer and deletepeer change the set.
#ifndef TARSEL_GLU_QUADRICS_H
#define TARSEL_GLU_QUADRICS_H

#include <GL/glu.h>

#include <set>

namespace tarsel_glu {

inline std::set<const GLUquadric*> live_quadrics;

inline bool is_made_quadric(const GLUquadric* quadric) { return live_quadrics.count(quadric) != 0; }

}  // namespace tarsel_glu

#endif
