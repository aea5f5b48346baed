// A real Mesa context for the smoke program and the tests of the GL and GLU
// modules: EGL's surfaceless platform with an off-screen pbuffer, so no X
// server is needed.  Several may live at once, on one EGL display.
#ifndef TARSEL_SMOKE_GL_CONTEXT_H
#define TARSEL_SMOKE_GL_CONTEXT_H

namespace tarsel::test {

class GlContext {
public:
    // Makes a width x height RGBA8 context with depth and stencil current.
    GlContext(int width = 64, int height = 64);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current again after another one was.
    void make_current();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace tarsel::test

#endif
