#ifndef TARSEL_EXAMPLES_PNG_FILE_H
#define TARSEL_EXAMPLES_PNG_FILE_H

#include <cstdint>
#include <string>

namespace demo {

// Writes RGBA rows as OpenGL reads them (bottom row first) to a PNG, top row first.
void write_png(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace demo

#endif
