// The half of tarsel_smoke that plays the VM: it drives the modules through
// the stand-in's host API, which it takes from the runtime already loaded
// globally by the program (smoke.cpp), so it links no runtime itself.
#include <GL/freeglut_std.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "smoke_check.h"
#include "vm.h"

namespace {

using tarsel::Form;
using tarsel::Vm;

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& other) const { return std::memcmp(this, &other, 4) == 0; }
    std::string text() const {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," +
               std::to_string(a);
    }
};

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// The calls a tarsel program makes for one frame: clear, a perspective
// projection, a red GLU sphere in front of the eye, then read the frame back.
std::string draw_frame(Vm& vm) {
    auto call = [&](const std::string& package, const std::string& cls, const std::string& method,
                    const std::vector<tsl_object_t>& args = {}) {
        const tarsel::Result result = vm.call(package, cls, method, args);
        require(result.form != Form::raised, package + "/" + cls + "." + method + " raised");
        return result.value;
    };
    auto constant = [&](const std::string& package, const std::string& name) {
        const tsl_object_t value = call(package, package, name);
        require(value.type == tsl::integer_type, package + "." + name + " is no Integer");
        return value;
    };
    auto real = [&](float value) { return vm.real(value); };

    vm.load("GL");
    vm.load("GLU");
    // GLUT's initialiser opens a display; its constants need none.
    vm.open("GLUT");

    call("GL", "gl", "clearColor", {real(.25f), real(.5f), real(.75f), real(1)});
    call("GL", "gl", "clear", {constant("GL", "COLOR_BUFFER_BIT")});
    call("GL", "gl", "matrixMode", {constant("GL", "PROJECTION")});
    call("GL", "gl", "loadIdentity");
    call("GLU", "glu", "perspective", {real(60), real(1), real(.5f), real(10)});
    call("GL", "gl", "matrixMode", {constant("GL", "MODELVIEW")});
    call("GL", "gl", "loadIdentity");
    call("GL", "gl", "translatef", {real(0), real(0), real(-3)});
    call("GL", "gl", "color3f", {real(1), real(0), real(0)});
    tsl_object_t quadric = call("GLU", "Quadric", "createpeer");
    const tarsel::Result sphere = vm.call_on(&quadric, "GLU", "QuadricPeer", "sphere",
                                             {real(1), vm.integer(16), vm.integer(16)});
    require(sphere.form != Form::raised, "GLU/QuadricPeer.sphere raised");
    call("GLU", "Quadric", "deletepeer", {quadric});

    tsl_object_t frame = vm.pixel_buffer(frame_size * frame_size * 4);
    call("GL", "gl", "_readPixels",
         {vm.integer(0), vm.integer(0), vm.integer(frame_size), vm.integer(frame_size),
          constant("GL", "RGBA"), constant("GL", "UNSIGNED_BYTE"), frame});
    auto pixel = [&](int x, int y) {
        const uint8_t* p = vm.pixels(frame) + 4 * (y * frame_size + x);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    const Rgba centre = pixel(frame_size / 2, frame_size / 2), corner = pixel(0, 0);
    require(centre == Rgba{255, 0, 0, 255}, "sphere pixel " + centre.text() + ", not 255,0,0,255");
    require(corner == Rgba{64, 128, 191, 255},
            "background pixel " + corner.text() + ", not 64,128,191,255");

    const int32_t doubled = tsl::int_payload(constant("GLUT", "DOUBLE"));
    require(doubled == GLUT_DOUBLE, "GLUT.DOUBLE is " + std::to_string(doubled));
    return "sphere pixel " + centre.text() + ", background " + corner.text() + ", GLUT.DOUBLE " +
           std::to_string(doubled);
}

// What the modules print is shown, on standard error, only when the check
// fails; standard output holds the one line.
std::string check(const std::string& module_dir) {
    tarsel::VmOptions options;
    options.raise = tarsel::Raise::returns;
    options.module_dir = module_dir;
    Vm vm(options);
    std::string report, failure;
    const tarsel::Output printed = Vm::capture([&] {
        try {
            report = draw_frame(vm);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!vm.errors().empty()) {
        const tarsel::Error& e = vm.errors().front();
        failure = "runtime error " + e.kind + " (" + e.text1 + ", " + e.text2 + ")";
    }
    if (!vm.faults().empty()) failure = vm.faults().front();
    if (failure.empty()) return report;
    std::fputs((printed.out + printed.err).c_str(), stderr);
    throw std::runtime_error(failure);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tarsel_smoke_check(const char* module_dir,
                                                                         char* report, size_t size) {
    try {
        std::snprintf(report, size, "%s", check(module_dir).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::snprintf(report, size, "%s", e.what());
        return 0;
    }
}
