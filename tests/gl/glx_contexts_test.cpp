// A GLX context can go and, with no GL call between, Mesa make another at
// its address (measured: most times with one other context alive).  The
// record of the first must not be taken for the second's.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "gl_module.h"

// AddressSanitizer's allocator holds freed memory back from reuse; this
// process has it come back at once, as it does without.
#if defined(__SANITIZE_ADDRESS__)
#define TARSEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARSEL_ASAN 1
#endif
#endif
#ifdef TARSEL_ASAN
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}
#endif

namespace tarsel::test {
namespace {

// Mesa's own record of the current context, by which the module finds its
// records; Mesa's driver is loaded once a context is current.
const void* mesa_context() {
    static const auto get = reinterpret_cast<const void* (*)()>(
        dlsym(dlopen("libglapi.so.0", RTLD_LAZY | RTLD_NOLOAD), "_glapi_get_context"));
    return get();
}

class GlxContexts : public GlPackage {
protected:
    GlxContexts() {
        display = XOpenDisplay(nullptr);
        int attributes[] = {GLX_RGBA, None};
        visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        const Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        window = XCreateWindow(display, root, 0, 0, 16, 16, 0, visual->depth, InputOutput,
                               visual->visual, CWColormap, &set);
        kept = glXCreateContext(display, visual, nullptr, True);
    }
    ~GlxContexts() override {
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, kept);
        XDestroyWindow(display, window);
        XFree(visual);
        XCloseDisplay(display);
    }
    GLXContext make_current() {
        const GLXContext context = glXCreateContext(display, visual, nullptr, True);
        glXMakeCurrent(display, window, context);
        return context;
    }
    void destroy(GLXContext context) {
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context);
    }

    Display* display = nullptr;
    XVisualInfo* visual = nullptr;
    Window window = 0;
    GLXContext kept = nullptr;
};

// The first compiles a list when it goes; in the second glEnable of an array
// takes effect at once, and reading the array is refused.
TEST_F(GlxContexts, AContextMadeWhereAGoneOneWasHasARecordOfItsOwn) {
    bool met = false;
    for (int attempt = 0; attempt < 40 && !met; ++attempt) {
        const GLXContext first = make_current();
        const void* address = mesa_context();
        gl("newList", {vm.integer(1), vm.integer(GL_COMPILE)});
        destroy(first);
        const GLXContext second = make_current();
        met = mesa_context() == address;
        if (met) {
            gl("enable", {vm.integer(GL_VERTEX_ARRAY)});
            printed("arrayElement", {vm.integer(0)});
            ASSERT_EQ(vm.errors().size(), 1u);
            EXPECT_EQ(vm.errors()[0].kind, "NoArrayStorage");
        }
        destroy(second);
    }
    EXPECT_TRUE(met) << "Mesa made no context at a gone one's address in 40 attempts";
}

}  // namespace
}  // namespace tarsel::test
