/*
 * Encodes 8-bit RGBA pixels to a PNG file with libpng and turns both file and encoder failures
 * into exceptions.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace demo {

void write_png(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back to this setjmp, so one branch frees both structs
    // for either failure. A null png leaves info null, which skips png_jmpbuf.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row 1 of a 3-pixel-wide image starts at byte 12; widening before multiplying keeps large
    // offsets from overflowing int.
    for (int row = height - 1; row >= 0; --row) {
        png_write_row(png,
                      rgba + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace demo
