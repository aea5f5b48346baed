// The GL package initialiser and the three methods that move pixels between
// OpenGL and a tarsel pixel buffer.  A rejected pixel buffer gives no pointer,
// and OpenGL is then not called with one; everything else still happens.  An
// accepted buffer's pointer goes on even when null: glTexImage2D then only
// allocates the texture, glReadPixels and glDrawPixels take it as no memory,
// and with a pixel buffer object bound it is offset 0 into that object.
#include <GL/gl.h>

#include <cstdio>

#include "argconv.h"
#include "context.h"
#include "errors.h"
#include "preconditions.h"
#include "tsl_native.h"

namespace {

tsl_sym_t pixelbuffer_class = tsl::unresolved;

}  // namespace

TSL_NATIVE(GL_MetaLibrary_init_0) {
    initwrappers(threadenv);
    gl_context::resolve();
    gl_errors::read_setting();
    tsl::resolve_class(threadenv, pixelbuffer_class, "img/RGBAPixelBuffer");
    return tsl::nil();
}

TSL_NATIVE(GL_Metagl__drawPixels_5) {
    const char* const name = "glDrawPixels";
    const GLsizei width = init_iscalar(threadenv, argv, 0, name);
    const GLsizei height = init_iscalar(threadenv, argv, 1, name);
    const GLenum format = static_cast<GLenum>(init_iscalar(threadenv, argv, 2, name));
    const GLenum type = static_cast<GLenum>(init_iscalar(threadenv, argv, 3, name));
    const auto pixels = tsl::address_arg(threadenv, argv, 4, pixelbuffer_class, name);

    std::printf("GL_Metagl__drawPixels_5(%d,%d,%d,%d,0x%X\n", width, height,
                static_cast<int>(format), static_cast<int>(type),
                static_cast<unsigned>(tsl::address_bits(pixels.value_or(nullptr))));
    // With no current context glGetFloatv writes nothing.
    GLfloat position[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    std::printf("glGet: x=%f, y=%f, z=%f, w=%f\n", position[0], position[1], position[2],
                position[3]);
    GLfloat valid = 0;
    glGetFloatv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    std::printf("glGet: valid=%f\n", valid);

    if (pixels) glDrawPixels(width, height, format, type, *pixels);
    gl_errors::check(threadenv, name);
    return tsl::nil();
}

TSL_NATIVE(GL_Metagl__readPixels_7) {
    const char* const name = "glReadPixels";
    const GLint x = init_iscalar(threadenv, argv, 0, name);
    const GLint y = init_iscalar(threadenv, argv, 1, name);
    const GLsizei width = init_iscalar(threadenv, argv, 2, name);
    const GLsizei height = init_iscalar(threadenv, argv, 3, name);
    const GLenum format = static_cast<GLenum>(init_iscalar(threadenv, argv, 4, name));
    const GLenum type = static_cast<GLenum>(init_iscalar(threadenv, argv, 5, name));
    const auto pixels = tsl::address_arg(threadenv, argv, 6, pixelbuffer_class, name);

    if (pixels) glReadPixels(x, y, width, height, format, type, *pixels);
    gl_errors::check(threadenv, name);
    return tsl::nil();
}

TSL_NATIVE(GL_Metagl__texImage2D_9) {
    const char* const name = "glTexImage2D";
    const GLenum target = static_cast<GLenum>(init_iscalar(threadenv, argv, 0, name));
    const GLint level = init_iscalar(threadenv, argv, 1, name);
    const GLint components = init_iscalar(threadenv, argv, 2, name);
    const GLsizei width = init_iscalar(threadenv, argv, 3, name);
    const GLsizei height = init_iscalar(threadenv, argv, 4, name);
    const GLint border = init_iscalar(threadenv, argv, 5, name);
    const GLenum format = static_cast<GLenum>(init_iscalar(threadenv, argv, 6, name));
    const GLenum type = static_cast<GLenum>(init_iscalar(threadenv, argv, 7, name));
    const auto pixels = tsl::address_arg(threadenv, argv, 8, pixelbuffer_class, name);

    if (pixels && gl_preconditions::texture_fits(threadenv, name, width, height))
        glTexImage2D(target, level, components, width, height, border, format, type, *pixels);
    // Outside the error mode, the one place OpenGL's error state is read:
    // right after the upload.  In it, the error is raised too, and any
    // others after it.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "GL error occurred: %d\n", static_cast<int>(error));
        gl_errors::raise_read(threadenv, name, error);
    }
    gl_errors::check(threadenv, name);
    return tsl::nil();
}
