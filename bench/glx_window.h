// A mapped X window with a current GLX context: the same kind of context that
// a GLUT program, and so a PyOpenGL or Perl program, draws with.
#ifndef TARSEL_BENCH_GLX_WINDOW_H
#define TARSEL_BENCH_GLX_WINDOW_H

namespace tarsel::bench {

class GlxWindow {
public:
    // Opens $DISPLAY, or throws; the context stays current until destruction.
    GlxWindow(int width, int height);
    ~GlxWindow();
    GlxWindow(const GlxWindow&) = delete;
    GlxWindow& operator=(const GlxWindow&) = delete;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    void* context_ = nullptr;
};

}  // namespace tarsel::bench

#endif
