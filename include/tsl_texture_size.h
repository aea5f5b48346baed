// The texture sizes that end the process, shared by the GL module's
// glTexImage2D and the GLU module's gluBuild2DMipmaps.  Internal to the
// modules, not installed.
#ifndef TSL_TEXTURE_SIZE_H
#define TSL_TEXTURE_SIZE_H

namespace tsl {

// Mesa ends the process (stack smashing) in glTexImage2D on a width or height
// of 2^25 or more while the other is at least 1: with a real or a proxy
// target, a border of 0 or 1, at every level it accepts.  Below that it
// refuses a real texture above its maximum size with GL_INVALID_VALUE and
// answers a proxy with width 0.
inline constexpr long long texture_extent_ending_process = 1LL << 25;

constexpr bool texture_ends_process(long long width, long long height) {
    return (width >= texture_extent_ending_process && height >= 1) ||
           (height >= texture_extent_ending_process && width >= 1);
}

// The first size gluBuild2DMipmaps tries on OpenGL for one extent of its
// image, as a proxy texture of level 1: half the extent's nearest power of
// two, where 3 x 2^k rounds up to 2^(k+2).  Nothing is tried for an extent
// below 1, which GLU refuses itself.
constexpr long long glu_first_tried(long long extent) {
    if (extent < 1) return 0;
    long long power = 1;
    for (; extent > 3; extent >>= 1) power <<= 1;  // down to the top two bits
    const long long nearest = power * (extent == 3 ? 4 : extent);
    return nearest > 1 ? nearest / 2 : 1;
}

static_assert(glu_first_tried(5) == 2 && glu_first_tried(6) == 4 && glu_first_tried(2) == 1,
              "5 rounds down to 4, 6 up to 8");
static_assert(glu_first_tried(50331647) == 1 << 24 && glu_first_tried(50331648) == 1 << 25,
              "3 x 2^24 is the first width GLU tries at 2^25");

}  // namespace tsl

#endif
