// GL calls made directly in C and through the GL module's native methods,
// side by side on one GLX context.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "glx_window.h"
#include "harness.h"

namespace tarsel::bench {
namespace {

// The array rows run once per size, to show that the cost does not grow.
struct ArraySize {
    std::size_t elements;
    const char* suffix;
};
constexpr ArraySize array_sizes[] = {{16, "16"}, {1000000, "1M"}};
constexpr std::size_t size_count = std::size(array_sizes);

// llvmpipe compiles its shaders on the first draw: keep that out of the figures.
void draw_once() {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    glFinish();
}

// Storage that outlives the rows: GL keeps the selection buffer's address.
struct DirectArrays {
    std::vector<GLfloat> light_position{1, 2, 3, 1};
    std::vector<GLfloat> floats[size_count];
    std::vector<GLuint> names[size_count];
};

// One export's call with its arguments.
struct Call {
    const char* export_name;
    std::vector<tsl_object_t> args;
};

// A row of two native calls a turn, such as a begin and its end.
Row native_pair_row(Vm& vm, const std::string& name, Call first, Call second, tsl_object_t* self) {
    const tsl::native_method one = vm.find(first.export_name);
    const tsl::native_method two = vm.find(second.export_name);
    if (!one || !two) throw std::runtime_error("no module exports " + name);
    auto args = std::make_shared<std::pair<Call, Call>>(std::move(first), std::move(second));
    tsl_threadenv_t* env = vm.env();
    auto run = [&vm, one, two, env, self, args](std::size_t n) {
        const std::size_t depth = vm.depth(env);
        tsl_object_t* a = args->first.args.data();
        tsl_object_t* b = args->second.args.data();
        for (std::size_t i = 0; i < n; ++i) {
            one(env, nullptr, self, a);
            two(env, nullptr, self, b);
        }
        vm.truncate(env, depth);
    };
    return Row{name, run, true};
}

std::vector<Row> gl_rows(Vm& vm, DirectArrays& c) {
    tsl_object_t* gl = vm.class_record("GL/gl");
    tsl_object_t* constants = vm.class_record("GL/GL");
    // Vertices lie outside the view volume: the rows time calls, not pixels.
    const Bracket points{[] { glBegin(GL_POINTS); }, [] { glEnd(); }};
    const Bracket identity{[] {}, [] { glLoadIdentity(); }};
    const auto real = [&vm](float f) { return vm.real(f); };
    const auto integer = [&vm](int64_t i) { return vm.integer(i); };

    std::vector<Row> rows{
        direct_row("color3f/C", [] { glColor3f(0.25f, 0.5f, 0.75f); }),
        native_row(vm, "color3f/ours", "GL_Metagl_color3f_3", gl,
                   {real(0.25f), real(0.5f), real(0.75f)}),

        direct_row(
            "translatef/C", [] { glTranslatef(0.001f, 0.002f, 0.003f); }, identity),
        native_row(vm, "translatef/ours", "GL_Metagl_translatef_3", gl,
                   {real(0.001f), real(0.002f), real(0.003f)}, identity),

        direct_row(
            "vertex3f/C", [] { glVertex3f(2, 0, 0); }, points),
        native_row(vm, "vertex3f/ours", "GL_Metagl_vertex3f_3", gl, {real(2), real(0), real(0)},
                   points),

        direct_row("lightfv/C",
                   [p = c.light_position.data()] { glLightfv(GL_LIGHT0, GL_POSITION, p); }),
        native_row(vm, "lightfv/ours", "GL_Metagl_lightfv_3", gl,
                   {integer(GL_LIGHT0), integer(GL_POSITION), vm.float_array({1, 2, 3, 1})}),

        direct_row("getError/C", [] { benchmark::DoNotOptimize(glGetError()); }),
        native_row(vm, "getError/ours", "GL_Metagl_getError_0", gl, {}),

        direct_row("isEnabled/C", [] { benchmark::DoNotOptimize(glIsEnabled(GL_LIGHTING)); }),
        native_row(vm, "isEnabled/ours", "GL_Metagl_isEnabled_1", gl, {integer(GL_LIGHTING)}),

        // In C a constant costs nothing at run time; the row shows the floor.
        direct_row("constant/C",
                   [] {
                       GLenum bit = GL_COLOR_BUFFER_BIT;
                       benchmark::DoNotOptimize(bit);
                   }),
        native_row(vm, "constant/ours", "GL_MetaGL_COLOR_BUFFER_BIT_0", constants, {}),

        // No client array is enabled: the rows time the check that one has storage.
        direct_row("drawArrays/C", [] { glDrawArrays(GL_POINTS, 0, 0); }),
        native_row(vm, "drawArrays/ours", "GL_Metagl_drawArrays_3", gl,
                   {integer(GL_POINTS), integer(0), integer(0)}),

        direct_row("arrayElement/C", [] { glArrayElement(0); }),
        native_row(vm, "arrayElement/ours", "GL_Metagl_arrayElement_1", gl, {integer(0)}),

        direct_row("beginEnd/C",
                   [] {
                       glBegin(GL_POINTS);
                       glEnd();
                   }),
        native_pair_row(vm, "beginEnd/ours", {"GL_Metagl_begin_1", {integer(GL_POINTS)}},
                        {"GL_Metagl_end_0", {}}, gl),
    };

    for (std::size_t i = 0; i < size_count; ++i) {
        const auto [n, suffix] = array_sizes[i];
        const auto size = static_cast<GLsizei>(n);
        c.floats[i].resize(n);
        c.names[i].resize(n);
        GLfloat* floats = c.floats[i].data();
        GLuint* names = c.names[i].data();
        const std::string get = std::string("getFloatv") + suffix;
        const std::string select = std::string("selectBuffer") + suffix;
        rows.push_back(
            direct_row(get + "/C", [floats] { glGetFloatv(GL_MODELVIEW_MATRIX, floats); }));
        rows.push_back(
            native_row(vm, get + "/ours", "GL_Metagl_getFloatv_2", gl,
                       {integer(GL_MODELVIEW_MATRIX), vm.float_array(std::vector<float>(n))}));
        rows.push_back(direct_row(select + "/C", [size, names] { glSelectBuffer(size, names); }));
        rows.push_back(native_row(vm, select + "/ours", "GL_Metagl_selectBuffer_2", gl,
                                  {integer(size), vm.int_array(std::vector<int32_t>(n))}));
    }
    return rows;
}

}  // namespace
}  // namespace tarsel::bench

int main(int argc, char** argv) {
    using namespace tarsel::bench;
    try {
        GlxWindow window(64, 64);
        draw_once();
        tarsel::Vm vm;
        vm.load("GL");
        DirectArrays arrays;
        std::vector<Row> rows = gl_rows(vm, arrays);
        return run_rows(argc, argv, rows, vm);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gl_bench: %s\n", e.what());
        return 1;
    }
}
