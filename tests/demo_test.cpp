// The main job: the demo, run headless as the README runs it, renders the scene;
// and when it cannot start, it says why and fails.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace tarsel::test {
namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Image read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
        result.width = static_cast<int>(image.width);
        result.height = static_cast<int>(image.height);
    }
    return result;
}

TEST(Demo, RendersTheSceneHeadlessToAPicture) {
    const std::string png = testing::TempDir() + "demo_test_" + std::to_string(getpid()) + ".png";
    const std::string command =
        std::string(TARSEL_DEMO) + " --frames 4 --png " + png + " >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const Image image = read_png(png);
    std::remove(png.c_str());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);

    // The clear colour is 0.08, 0.1, 0.16: anything else is the scene.
    int drawn = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            if (std::abs(p[0] - 20) + std::abs(p[1] - 26) + std::abs(p[2] - 41) > 12) ++drawn;
        }
    }
    EXPECT_GT(drawn, image.width * image.height / 3) << "shapes and floor cover a good share";

    // The caption: white bitmap text at the bottom left, over the clear colour's floor edge.
    int caption = 0;
    for (int y = image.height - 30; y < image.height - 8; ++y) {
        for (int x = 10; x < 230; ++x) {
            const uint8_t* p = image.at(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++caption;
        }
    }
    EXPECT_GT(caption, 150) << "the caption's pixels";
}

struct DemoRun {
    int status;  // -1 unless the demo exited
    std::string err;
};

// Runs the demo with `prefix` (environment assignments) before it and `args` after.
DemoRun run_demo(const std::string& prefix, const std::string& args) {
    const std::string err = testing::TempDir() + "demo_test_" + std::to_string(getpid()) + ".err";
    const std::string command = prefix + " " + TARSEL_DEMO + " " + args + " >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(err.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// A display number no X server holds: neither its lock nor its socket exists.
std::string free_display() {
    for (int n = 9000;; ++n) {
        const std::string number = std::to_string(n);
        if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0 &&
            access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0)
            return ":" + number;
    }
}

TEST(Demo, ARaiseAsItStartsIsReportedAndFailsTheRun) {
    const std::string unreachable = free_display();
    const struct {
        const char* name;
        std::string prefix, args;
        std::vector<std::string> said;
    } cases[] = {
        {"a stale DISPLAY",
         "DISPLAY=" + unreachable,
         "",
         {"GLUT's package initialiser raised NoDisplay: glutInit: cannot open display \"" +
              unreachable + "\"",
          "unset DISPLAY to render headless"}},
        {"a window larger than X draws",
         "",
         "--frames 1 --png /dev/null --size 70000x8",
         {"initWindowSize raised BadWindowSize: glutInitWindowSize: "}},
    };
    for (const auto& c : cases) {
        const DemoRun run = run_demo(c.prefix, c.args);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        for (const std::string& text : c.said)
            EXPECT_NE(run.err.find(text), std::string::npos) << c.name << ": " << run.err;
    }
}

}  // namespace
}  // namespace tarsel::test
