// The demo: a tarsel program's view of the bindings.  It loads the three
// packages, gives the class "GLUT/glut" its callback methods as host code and
// from then on draws and reacts only through native methods.
//
//   tarsel_demo                         a window on $DISPLAY (Xvfb when unset)
//   tarsel_demo --frames N --png FILE   renders N frames, saves the last, exits
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "png_file.h"
#include "program.h"
#include "virtual_display.h"

namespace demo {
namespace {

// Side of the square floor image in texels. make_texture allocates four bytes a texel, so 64 gives
// 64 * 64 * 4 = 16384 bytes.
constexpr int texture_size = 64;
constexpr int timer_ms = 16;

// These numbers are the values given to the menu entries, and they come back in menu(). The shapes
// run from 1 to 3 and the settings from 10 to 12. menu() stores every number it has no case for in
// shape_, so a new setting needs a case of its own there.
enum MenuItem { teapot = 1, cube, dodecahedron, smooth_shading = 10, flat_shading, wire_frame };

// A run either has both frames and png or neither; parse() refuses one without the other. The size
// is only what start() asks for, while drawing uses the size that reshape() receives.
struct Options {
    int frames = 0;  // 0: run until the user quits
    std::string png;
    int width = 640, height = 480;
};

// Keeps the state that the GLUT callbacks share. The three public methods run in the order load,
// define_callbacks, start. The callbacks capture this object's address, so it must stay in place
// for as long as the loop can call them.
class Scene {
public:
    Scene(tarsel::Vm& vm, Options options) : p_(vm), options_(std::move(options)) {}

    void load();
    void define_callbacks();
    void start();

private:
    void display();
    void reshape(int width, int height);
    void keyboard(int key);
    void mouse(int button, int state, int x, int y);
    void motion(int x, int y);
    void time();
    void menu(int item);

    void make_texture();
    void make_menu();
    void draw_floor();
    void draw_shapes();
    void draw_caption();
    void finish_frame();
    // Destroying the only window ends GLUT's loop, and with it the process.
    void quit() {
        quitting_ = true;
        p_.glut("_destroyWindow", {window_});
    }
    tsl_object_t floats(std::initializer_list<float> values) { return p_.vm().float_array(values); }

    Program p_;
    Options options_;
    tsl_object_t window_{};
    tsl_object_t* sphere_ = nullptr;  // a GLU quadric peer
    int texture_ = 0;
    // Made once in start() and passed again on every frame, so drawing allocates no new arrays for
    // lights and materials.
    tsl_object_t light_position_{}, white_{}, teapot_colour_{}, torus_colour_{}, sphere_colour_{};
    // Zero until the first reshape(), which is why display() tests the height before dividing by
    // it.
    int width_ = 0, height_ = 0;
    // Degrees. time() keeps angle_ below 360, while dragging changes yaw_ and pitch_ without
    // limit.
    float angle_ = 0, yaw_ = 20, pitch_ = 25;
    bool paused_ = false, wire_ = false, smooth_ = true, dragging_ = false, quitting_ = false;
    int shape_ = teapot;
    int last_x_ = 0, last_y_ = 0;
    int frames_ = 0;
};

// The index must be below the argument count at the end of the callback's key: "mouse_4" may read
// 0 to 3.
int arg(const tarsel::Frame& f, int i) { return tsl::int_payload(f.args[i]); }

const char* program_name = "tarsel_demo";

// What stopped the demo, on standard error.
void report(const std::exception& e) {
    // Flushed first so that earlier output comes before the error when both streams go to the same
    // place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_name, e.what());
    // Null for an exception of another type, such as the std::runtime_error from
    // Program::value_of; those get the message without the hint.
    const auto* raised = dynamic_cast<const Raised*>(&e);
    if (raised && raised->kind() == "NoDisplay") {
        std::fprintf(stderr, "%s: unset DISPLAY to render headless, on an X server of its own\n",
                     program_name);
    }
}

void Scene::load() {
    for (const char* package : {"GL", "GLU", "GLUT"}) p_.load(package);
}

void Scene::define_callbacks() {
    // A raise inside GLUT's loop ends the demo there: freeglut's frames are
    // no place for an exception to pass.
    auto on = [this](const char* key, std::function<void(const tarsel::Frame&)> body) {
        // The body is captured by copy because the parameter is gone once this lambda returns,
        // while the VM calls the method later.
        p_.vm().define_method("GLUT/glut", key, [body](const tarsel::Frame& f) {
            try {
                body(f);
            } catch (const std::exception& e) {
                report(e);
                std::exit(1);
            }
        });
    };
    on("display_0", [this](const tarsel::Frame&) { display(); });
    on("reshape_2", [this](const tarsel::Frame& f) { reshape(arg(f, 0), arg(f, 1)); });
    on("keyboard_3", [this](const tarsel::Frame& f) { keyboard(arg(f, 0)); });
    on("mouse_4",
       [this](const tarsel::Frame& f) { mouse(arg(f, 0), arg(f, 1), arg(f, 2), arg(f, 3)); });
    on("motion_2", [this](const tarsel::Frame& f) { motion(arg(f, 0), arg(f, 1)); });
    on("time_1", [this](const tarsel::Frame&) { time(); });
    on("menu_1", [this](const tarsel::Frame& f) { menu(arg(f, 0)); });
    // Events the scene does not use still need a method, or _init reports it missing.
    for (const char* key :
         {"passiveMotion_2", "entry_1", "special_3", "spaceballMotion_3", "spaceballRotate_3",
          "spaceballButton_2", "buttonBox_2", "dials_2", "tabletMotion_2", "tabletButton_4"}) {
        on(key, [](const tarsel::Frame&) {});
    }
}

// Runs setup in the order GLUT needs, then hands control to the loop; from there on the scene
// works only through its callbacks.
void Scene::start() {
    tarsel::Vm& vm = p_.vm();
    p_.glut("_init");
    p_.glut("initDisplayMode", {p_.bits({p_.GLUT("DOUBLE"), p_.GLUT("RGBA"), p_.GLUT("DEPTH")})});
    p_.glut("initWindowPosition", {p_.i(0), p_.i(0)});
    p_.glut("initWindowSize", {p_.i(options_.width), p_.i(options_.height)});
    // The window brings the OpenGL context with it, so each gl call has to come after this line.
    window_ = p_.glut("_createWindow", {vm.string("tarsel: GL, GLU and GLUT")});

    p_.gl("enable", {p_.GL("DEPTH_TEST")});
    p_.gl("enable", {p_.GL("LIGHTING")});
    p_.gl("enable", {p_.GL("LIGHT0")});
    p_.gl("enable", {p_.GL("NORMALIZE")});
    p_.gl("clearColor", {p_.f(0.08f), p_.f(0.1f), p_.f(0.16f), p_.f(1)});
    // The fourth component, 1, makes this a point light at (4, 6, 5) rather than a direction.
    light_position_ = floats({4, 6, 5, 1});
    white_ = floats({1, 1, 1, 1});
    teapot_colour_ = floats({0.9f, 0.55f, 0.2f, 1});
    torus_colour_ = floats({0.3f, 0.75f, 0.4f, 1});
    sphere_colour_ = floats({0.35f, 0.5f, 0.95f, 1});
    p_.gl("lightfv", {p_.GL("LIGHT0"), p_.GL("DIFFUSE"), white_});
    p_.gl("materialfv", {p_.GL("FRONT_AND_BACK"), p_.GL("SPECULAR"), white_});
    p_.gl("materialf", {p_.GL("FRONT_AND_BACK"), p_.GL("SHININESS"), p_.f(40)});

    // call_on takes its receiver as a pointer, and bind_global supplies one for the new peer.
    sphere_ = vm.bind_global("demo/sphere", p_.call("GLU", "Quadric", "createpeer"));
    p_.call_on(sphere_, "GLU", "QuadricPeer", "normals", {p_.GLU("SMOOTH")});
    make_texture();
    make_menu();
    // A GLUT timer fires once. This starts the first, and time() sets the next one each time it
    // runs.
    p_.glut("_timerFunc", {p_.i(timer_ms), p_.i(0)});
    p_.glut("_mainLoop");
}

void Scene::make_texture() {
    tarsel::Vm& vm = p_.vm();
    tsl_object_t pixels = vm.pixel_buffer(texture_size * texture_size * 4);
    uint8_t* texel = vm.pixels(pixels);
    for (int y = 0; y < texture_size; ++y) {
        for (int x = 0; x < texture_size; ++x, texel += 4) {
            // Squares of 8 texels, 8 to a side. Texel (3, 5) gives 0 + 0, even and so light; texel
            // (8, 5) gives 1 + 0, odd and so dark.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            texel[0] = light ? 235 : 40;
            texel[1] = light ? 230 : 60;
            texel[2] = light ? 215 : 90;
            texel[3] = 255;
        }
    }
    // An array of one element for genTextures to write the new texture's name into; the name is
    // read back from it below.
    tsl_object_t names = vm.int_array({0});
    p_.gl("genTextures", {p_.i(1), names});
    texture_ = vm.ints(names)[0];
    p_.gl("bindTexture", {p_.GL("TEXTURE_2D"), p_.i(texture_)});
    // This filter reads smaller levels of the image, so the texture works only with the full set
    // that _build2DMipmaps makes, from 64x64 down to 1x1.
    p_.gl("texParameteri",
          {p_.GL("TEXTURE_2D"), p_.GL("TEXTURE_MIN_FILTER"), p_.GL("LINEAR_MIPMAP_LINEAR")});
    p_.gl("texParameteri", {p_.GL("TEXTURE_2D"), p_.GL("TEXTURE_MAG_FILTER"), p_.GL("LINEAR")});
    p_.glu("_build2DMipmaps", {p_.GL("TEXTURE_2D"), p_.GL("RGBA"), p_.i(texture_size),
                               p_.i(texture_size), p_.GL("RGBA"), p_.GL("UNSIGNED_BYTE"), pixels});
}

void Scene::make_menu() {
    tarsel::Vm& vm = p_.vm();
    // The new menu becomes GLUT's current one, which the entries and the button below are then
    // attached to.
    p_.glut("_createMenu");
    const struct {
        const char* label;
        MenuItem item;
    } entries[] = {{"Teapot", teapot},
                   {"Cube", cube},
                   {"Dodecahedron", dodecahedron},
                   {"Smooth shading", smooth_shading},
                   {"Flat shading", flat_shading},
                   {"Wire frame on/off", wire_frame}};
    for (const auto& e : entries) p_.glut("_addMenuEntry", {vm.string(e.label), p_.i(e.item)});
    p_.glut("attachMenu", {p_.GLUT("RIGHT_BUTTON")});
}

void Scene::display() {
    p_.gl("clear", {p_.bits({p_.GL("COLOR_BUFFER_BIT"), p_.GL("DEPTH_BUFFER_BIT")})});
    p_.gl("matrixMode", {p_.GL("PROJECTION")});
    p_.gl("loadIdentity");
    const float aspect =
        height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    p_.glu("perspective", {p_.f(45), p_.f(aspect), p_.f(1), p_.f(50)});
    p_.gl("matrixMode", {p_.GL("MODELVIEW")});
    p_.gl("loadIdentity");
    p_.gl("translatef", {p_.f(0), p_.f(-0.3f), p_.f(-9)});
    // Yaw is issued last and so acts on the vertices first: the scene turns about its own vertical
    // axis, then tilts about the screen's horizontal one.
    p_.gl("rotatef", {p_.f(pitch_), p_.f(1), p_.f(0), p_.f(0)});
    p_.gl("rotatef", {p_.f(yaw_), p_.f(0), p_.f(1), p_.f(0)});
    // OpenGL transforms the position by the modelview matrix in force at this call. Set after the
    // two rotations, the light stays fixed to the scene as the view turns; set before them, it
    // would stay fixed to the camera.
    p_.gl("lightfv", {p_.GL("LIGHT0"), p_.GL("POSITION"), light_position_});
    p_.gl("shadeModel", {p_.GL(smooth_ ? "SMOOTH" : "FLAT")});

    draw_floor();
    draw_shapes();
    // Drawn after the scene because it replaces both matrices, which display() rebuilds on the
    // next frame.
    draw_caption();
    finish_frame();
}

void Scene::draw_floor() {
    p_.gl("materialfv", {p_.GL("FRONT_AND_BACK"), p_.GL("AMBIENT_AND_DIFFUSE"), white_});
    p_.gl("enable", {p_.GL("TEXTURE_2D")});
    p_.gl("bindTexture", {p_.GL("TEXTURE_2D"), p_.i(texture_)});
    p_.gl("begin", {p_.GL("QUADS")});
    // The normal stays current until changed, so this one serves all four corners.
    p_.gl("normal3f", {p_.f(0), p_.f(1), p_.f(0)});
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        // Corner values -1 and 1 become texture coordinates 0 and 4, so the image repeats four
        // times each way. Corner (1, -1) gets coordinate (4, 0) and vertex (5, -1.2, -4).
        p_.gl("texCoord2f", {p_.f((c[0] + 1) * 2), p_.f((c[1] + 1) * 2)});
        p_.gl("vertex3f", {p_.f(c[0] * 5), p_.f(-1.2f), p_.f(c[1] * 4)});
    }
    p_.gl("end");
    // Left on, texturing would also affect the shapes and the caption.
    p_.gl("disable", {p_.GL("TEXTURE_2D")});
}

void Scene::draw_shapes() {
    const char* style = wire_ ? "wire" : "solid";
    // Joins the style and the shape into the method name: "wire" and "Cube" call wireCube.
    auto shape = [&](const char* name, const Args& args) {
        p_.glut((std::string(style) + name).c_str(), args);
    };

    // Each shape has its own push and pop, so its move and turn do not carry over to the next.
    p_.gl("pushMatrix");
    p_.gl("translatef", {p_.f(-2.6f), p_.f(0), p_.f(0)});
    p_.gl("rotatef", {p_.f(angle_), p_.f(0), p_.f(1), p_.f(0)});
    p_.gl("materialfv", {p_.GL("FRONT_AND_BACK"), p_.GL("AMBIENT_AND_DIFFUSE"), teapot_colour_});
    switch (shape_) {
        case cube:
            shape("Cube", {p_.f(1.6f)});
            break;
        case dodecahedron:
            shape("Dodecahedron", {});
            break;
        default:
            shape("Teapot", {p_.f(1.0f)});
            break;
    }
    p_.gl("popMatrix");

    p_.gl("pushMatrix");
    p_.gl("materialfv", {p_.GL("FRONT_AND_BACK"), p_.GL("AMBIENT_AND_DIFFUSE"), sphere_colour_});
    // The style stays with the quadric between calls, so it is set on each frame to follow wire_.
    p_.call_on(sphere_, "GLU", "QuadricPeer", "drawStyle", {wire_ ? p_.i(100011) : p_.GLU("FILL")});
    p_.call_on(sphere_, "GLU", "QuadricPeer", "sphere", {p_.f(1.0f), p_.i(32), p_.i(16)});
    p_.gl("popMatrix");

    p_.gl("pushMatrix");
    p_.gl("translatef", {p_.f(2.6f), p_.f(0), p_.f(0)});
    p_.gl("rotatef", {p_.f(angle_ * 1.5f), p_.f(1), p_.f(0.3f), p_.f(0)});
    p_.gl("materialfv", {p_.GL("FRONT_AND_BACK"), p_.GL("AMBIENT_AND_DIFFUSE"), torus_colour_});
    shape("Torus", {p_.f(0.3f), p_.f(0.8f), p_.i(24), p_.i(48)});
    p_.gl("popMatrix");
}

void Scene::draw_caption() {
    // With lighting on, the text would take a lit material's colour instead of color3f's, and with
    // the depth test on, the shapes could hide it.
    p_.gl("disable", {p_.GL("LIGHTING")});
    p_.gl("disable", {p_.GL("DEPTH_TEST")});
    p_.gl("matrixMode", {p_.GL("PROJECTION")});
    p_.gl("loadIdentity");
    // One unit is one pixel with the origin at the bottom left, so the text starts 12 pixels in
    // and 14 up.
    p_.gl("ortho", {p_.f(0), p_.f(static_cast<float>(width_)), p_.f(0),
                    p_.f(static_cast<float>(height_)), p_.f(-1), p_.f(1)});
    p_.gl("matrixMode", {p_.GL("MODELVIEW")});
    p_.gl("loadIdentity");
    // Must come before rasterPos2i, which records the current colour for the bitmaps that follow.
    p_.gl("color3f", {p_.f(1), p_.f(1), p_.f(1)});
    p_.gl("rasterPos2i", {p_.i(12), p_.i(14)});
    const tsl_object_t font = p_.GLUT("BITMAP_HELVETICA_18");
    const char* caption = paused_ ? "tarsel + GL, GLU, GLUT  (paused)" : "tarsel + GL, GLU, GLUT";
    // Each character moves the raster position on by its own width, so the next needs no position.
    for (const char* c = caption; *c; ++c)
        p_.glut("bitmapCharacter", {font, p_.vm().character(*c)});
    // start() enables these two only once, so they must be back on before the next frame.
    p_.gl("enable", {p_.GL("DEPTH_TEST")});
    p_.gl("enable", {p_.GL("LIGHTING")});
}

// In picture mode the last frame is read back before the swap, while the back
// buffer still holds it.
void Scene::finish_frame() {
    ++frames_;
    // With N = 3, two frames are swapped to the screen and the third is saved instead.
    if (options_.frames > 0 && frames_ >= options_.frames) {
        tarsel::Vm& vm = p_.vm();
        // The cast comes first so that the whole product is computed in size_t; 640x480 needs
        // 1228800 bytes.
        tsl_object_t pixels = vm.pixel_buffer(static_cast<std::size_t>(width_) * height_ * 4);
        p_.gl("pixelStorei", {p_.GL("PACK_ALIGNMENT"), p_.i(1)});
        p_.gl("_readPixels", {p_.i(0), p_.i(0), p_.i(width_), p_.i(height_), p_.GL("RGBA"),
                              p_.GL("UNSIGNED_BYTE"), pixels});
        write_png(options_.png, vm.pixels(pixels), width_, height_);
        std::printf("demo: wrote %s (%dx%d) after %d frames\n", options_.png.c_str(), width_,
                    height_, frames_);
        quit();
        return;
    }
    p_.glut("swapBuffers");
}

// The size kept here sets the aspect ratio, the caption's projection and the size of the saved
// picture.
void Scene::reshape(int width, int height) {
    width_ = width;
    height_ = height;
    p_.gl("viewport", {p_.i(0), p_.i(0), p_.i(width), p_.i(height)});
}

void Scene::keyboard(int key) {
    switch (key) {
        case ' ':
            paused_ = !paused_;
            break;
        case 'w':
            wire_ = !wire_;
            break;
        case 'q':
        // 27 is the ASCII code of Escape.
        case 27:
            quit();
            return;
        default:
            return;
    }
    p_.glut("postRedisplay");
}

void Scene::mouse(int button, int state, int x, int y) {
    // GLUT numbers the left button 0, and state 0 means pressed. Releasing it ends the drag.
    if (button != 0) return;
    dragging_ = state == 0;
    // Recording the press position makes the first motion() measure from here, not from the end of
    // the last drag.
    last_x_ = x;
    last_y_ = y;
}

void Scene::motion(int x, int y) {
    if (!dragging_) return;
    // Half a degree a pixel: dragging 40 pixels to the right adds 20 degrees of yaw.
    yaw_ += 0.5f * static_cast<float>(x - last_x_);
    pitch_ += 0.5f * static_cast<float>(y - last_y_);
    last_x_ = x;
    last_y_ = y;
    p_.glut("postRedisplay");
}

// A timer may still fire once the window is gone, when nothing may be redrawn.
void Scene::time() {
    if (quitting_) return;
    // Two degrees a tick, so 180 ticks make a turn, and 358 wraps to 0. A pause stops only the
    // angle: the timer is still set again below, so resuming needs no restart.
    if (!paused_) angle_ = std::fmod(angle_ + 2.0f, 360.0f);
    p_.glut("postRedisplay");
    p_.glut("_timerFunc", {p_.i(timer_ms), p_.i(0)});
}

void Scene::menu(int item) {
    switch (item) {
        case smooth_shading:
            smooth_ = true;
            break;
        case flat_shading:
            smooth_ = false;
            break;
        case wire_frame:
            wire_ = !wire_;
            break;
        default:
            shape_ = item;
            break;
    }
    p_.glut("postRedisplay");
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--frames" && has_value) {
            options.frames = std::atoi(argv[++i]);
        } else if (a == "--png" && has_value) {
            options.png = argv[++i];
        } else if (a == "--size" && has_value &&
                   std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
        } else {
            return false;
        }
    }
    // The middle test accepts both options or neither. "--frames 5" alone compares false with true
    // and is refused, as is "--png" alone.
    return options.frames >= 0 && (options.frames == 0) == options.png.empty() &&
           options.width > 0 && options.height > 0;
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
    demo::Options options;
    if (!demo::parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--frames N --png FILE] [--size WxH]\n", argv[0]);
        return 2;
    }
    // Comes before start(), where GLUT's initialisation needs a display to connect to.
    if (!demo::ensure_display()) {
        std::fprintf(stderr, "%s: no display, and Xvfb could not be started\n", argv[0]);
        return 1;
    }
    demo::program_name = argv[0];
    tarsel::VmOptions vm_options;
    vm_options.command_line = {argv[0]};
    // Declared before the scene built on it, so it is destroyed after the scene.
    tarsel::Vm vm(vm_options);
    demo::Scene scene(vm, options);
    try {
        scene.load();
        scene.define_callbacks();
        scene.start();
    } catch (const std::exception& e) {
        demo::report(e);
        return 1;
    }
    return 0;
}
