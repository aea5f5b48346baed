/*
 * Builds an OpenGL context in steps, display, config, surface, then context, each needing the
 * handles from the one before. Any step that fails throws with EGL's error number. Construction
 * ends by making the context current, and destruction undoes the steps in reverse. Objects share
 * only the display and an unsynchronised count of contexts.
 */
#include "gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <stdexcept>
#include <string>

namespace tarsel::test {

namespace {

// Call it straight after the failing call, since eglGetError reports only the latest EGL call on
// this thread. The number is decimal: EGL_BAD_MATCH, 0x3009, reads 12297.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + " failed, EGL error " +
                             std::to_string(eglGetError()));
}

// The contexts alive, which share EGL's one display: the last one ends it.
int alive = 0;

}  // namespace

GlContext::GlContext(int width, int height) : width_(width), height_(height) {
    auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay display =
        get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Initialising a display again is harmless, so later contexts take the same path as the first.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        fail("eglInitialize");
    display_ = display;

    const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_ALPHA_SIZE,
                                        8,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_STENCIL_SIZE,
                                        8,
                                        EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // Finding no match still counts as success in EGL, hence the test of count.
    if (!eglChooseConfig(display, config_attributes, &config, 1, &count) || count == 0)
        fail("eglChooseConfig");
    const EGLint surface_attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surface_attributes);
    if (surface_ == EGL_NO_SURFACE) fail("eglCreatePbufferSurface");
    // Must precede eglCreateContext, which otherwise makes an OpenGL ES context, EGL's default.
    if (!eglBindAPI(EGL_OPENGL_API)) fail("eglBindAPI");
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) fail("eglCreateContext");
    ++alive;
    make_current();
}

void GlContext::make_current() {
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) fail("eglMakeCurrent");
}

GlContext::~GlContext() {
    // Another context that is current stays so.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display_, context_);
    eglDestroySurface(display_, surface_);
    // One eglTerminate undoes every eglInitialize, so it has to wait for the count to reach 0.
    if (--alive == 0) eglTerminate(display_);
}

}  // namespace tarsel::test
