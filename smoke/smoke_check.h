// Between the smoke program and its check library (check.cpp).
#ifndef TARSEL_SMOKE_CHECK_H
#define TARSEL_SMOKE_CHECK_H

#include <cstddef>

// The frame the check draws: frame_size x frame_size, RGBA.
constexpr int frame_size = 16;

// Draws the frame through the modules in module_dir into the current GL
// context and reads it back: 1 and what was seen in report, or 0 and what
// went wrong.
extern "C" int tarsel_smoke_check(const char* module_dir, char* report, size_t size);
using tarsel_smoke_check_fn = decltype(&tarsel_smoke_check);

#endif
