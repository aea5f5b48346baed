/* Whether OpenGL is between glBegin and glEnd, as the GL module tracks it
   (gl/begin_end.h); the GLU module reads it, since no OpenGL query answers
   there without setting an error.  It lives in libtarsel_argconv, which both
   modules link, so that there is one per process. */
#ifndef TARSEL_BEGIN_END_FLAG_H
#define TARSEL_BEGIN_END_FLAG_H

#include "argconv.h"

#ifdef __cplusplus
extern "C" {
#endif

TARSEL_ARGCONV_API extern unsigned char tarsel_inside_begin_end;

#ifdef __cplusplus
}
#endif

#endif
