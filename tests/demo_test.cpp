// The main job: the demo, run headless as the README runs it, renders the scene.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

}  // namespace
}  // namespace tarsel::test
