// The native half of the GLU package: perspective projection, quadric peers
// and mipmap building.  Its one converter, init_iscalar, needs no cache, so
// the initialiser resolves only this module's own classes and never calls
// initwrappers; Float, peer and pixel-buffer arguments are checked inline.
#include <GL/glu.h>

#include <cstdio>

#include "argconv.h"
#include "preconditions.h"
#include "tsl_native.h"

namespace {

// Unresolved until GLU_MetaLibrary_init_0 has run, which therefore has to come before the methods
// that check an argument against them.
tsl_sym_t float_class = tsl::unresolved;
tsl_sym_t pixelbuffer_class = tsl::unresolved;
tsl_sym_t quadricpeer_class = tsl::unresolved;

// A Float argument is a number, so it is read whether or not its check passed.
double float_arg(tsl_threadenv_t* threadenv, tsl_object_t* argv, int index, const char* name) {
    tsl::check_arg(threadenv, argv, index, float_class, name);
    return tsl::float_payload(argv[index]);
}

// Only reinterprets the payload. The address may be null or that of a deleted quadric, so callers
// ask is_live_quadric before GLU gets it.
GLUquadric* quadric_of(const tsl_object_t& peer) { return tsl::address_payload<GLUquadric>(peer); }

// Shared body of drawStyle and normals. `name` goes to the argument conversion and `function` to
// the refusal of a dead quadric; `trace` is a printf format and must hold exactly one unsigned
// conversion, such as %X.
tsl_object_t* set_quadric_mode(tsl_threadenv_t* threadenv, tsl_object_t* self, tsl_object_t* argv,
                               const char* name, const char* trace, const char* function,
                               void (*set_mode)(GLUquadric*, GLenum)) {
    const int mode = init_iscalar(threadenv, argv, 0, name);
    GLUquadric* quadric = quadric_of(*self);
    if (!tarsel_glu::is_live_quadric(threadenv, function, quadric)) return tsl::nil();
    std::printf(trace, static_cast<unsigned>(mode));
    set_mode(quadric, static_cast<GLenum>(mode));
    return tsl::nil();
}

}  // namespace

// ---- Package initialiser and constants ----------------------------------------

TSL_NATIVE(GLU_MetaLibrary_init_0) {
    tsl::resolve_class(threadenv, float_class, "tarsel/lang/Float");
    tsl::resolve_class(threadenv, pixelbuffer_class, "img/RGBAPixelBuffer");
    tsl::resolve_class(threadenv, quadricpeer_class, "GLU/QuadricPeer");
    return self;
}

TSL_NATIVE(GLU_MetaGLU_FILL_0) {
    return tsl::push_value(threadenv, tsl::integer_type, tsl::unsigned_payload(GLU_FILL));
}

TSL_NATIVE(GLU_MetaGLU_SMOOTH_0) {
    return tsl::push_value(threadenv, tsl::integer_type, tsl::unsigned_payload(GLU_SMOOTH));
}

// ---- Projection and mipmaps ---------------------------------------------------

TSL_NATIVE(GLU_Metaglu_perspective_4) {
    static constexpr char name[] = "GLU_MetaFunctions_perspective_4";
    // One statement for each argument keeps the checks in index order; C++ leaves the order open
    // when they are written inside a single call.
    const double fovy = float_arg(threadenv, argv, 0, name);
    const double aspect = float_arg(threadenv, argv, 1, name);
    const double near = float_arg(threadenv, argv, 2, name);
    const double far = float_arg(threadenv, argv, 3, name);
    std::printf("perspective = %f %f %f %f\n", fovy, aspect, near, far);
    gluPerspective(fovy, aspect, near, far);
    return tsl::nil();
}

TSL_NATIVE(GLU_Metaglu__build2DMipmaps_7) {
    static constexpr char name[] = "GLU_glu__build2DMipmaps_7";
    const int target = init_iscalar(threadenv, argv, 0, name);
    const int internalformat = init_iscalar(threadenv, argv, 1, name);
    const int width = init_iscalar(threadenv, argv, 2, name);
    const int height = init_iscalar(threadenv, argv, 3, name);
    const int format = init_iscalar(threadenv, argv, 4, name);
    const int type = init_iscalar(threadenv, argv, 5, name);
    const auto buffer = tsl::address_arg(threadenv, argv, 6, pixelbuffer_class, name);
    // Empty means the argument failed its class check. A buffer of the right class with a null
    // address gets past this line, and has_pixels refuses it.
    if (!buffer) return tsl::nil();
    const void* pixels = *buffer;
    static constexpr char function[] = "gluBuild2DMipmaps";
    // The first failed check ends the chain, so one error at most is raised here. opengl_answers
    // has to precede texture_fits, whose limit stays 0 when the query goes unanswered: a 64x64
    // image would be refused as above a maximum of 0.
    if (!tarsel_glu::has_pixels(threadenv, function, pixels) ||
        !tarsel_glu::opengl_answers(threadenv, function) ||
        !tarsel_glu::texture_fits(threadenv, function, width, height)) {
        return tsl::nil();
    }
    // %X takes an unsigned, so the trace shows only the low 32 bits of the address: 0x7F1234567890
    // prints as 0x34567890.
    std::printf(
        "width=%d,height=%d,format=%d,type=%d,pixelbuf=0x%X (GL_RGBA=%d, GL_UNSIGNED_BYTE=%d)\n",
        width, height, format, type, static_cast<unsigned>(tsl::address_bits(pixels)), 6408, 5121);
    gluBuild2DMipmaps(static_cast<GLenum>(target), internalformat, width, height,
                      static_cast<GLenum>(format), static_cast<GLenum>(type), pixels);
    return tsl::nil();
}

// ---- Quadric peers ------------------------------------------------------------

TSL_NATIVE(GLU_MetaQuadric_createpeer_0) {
    tsl_object_t* peer = tsl_threadenv_push(threadenv);
    GLUquadric* quadric = gluNewQuadric();
    // When gluNewQuadric gives null, the peer is still returned, holding address 0, and the
    // methods that use it refuse it later.
    if (quadric) tarsel_glu::live_quadrics.insert(quadric);
    return tsl::fill(peer, quadricpeer_class, tsl::address_bits(quadric));
}

TSL_NATIVE(GLU_MetaQuadric_deletepeer_1) {
    // Unlike a Float, a value of the wrong class is not read, since its payload would be taken for
    // an address.
    if (!tsl::check_arg(threadenv, argv, 0, quadricpeer_class, "GLU_MetaQuadric_deletepeer_1")) {
        return tsl::nil();
    }
    GLUquadric* quadric = quadric_of(argv[0]);
    if (!tarsel_glu::is_live_quadric(threadenv, "gluDeleteQuadric", quadric)) return tsl::nil();
    // Once erased, a second deletepeer on the same peer is refused above instead of freeing the
    // quadric twice.
    tarsel_glu::live_quadrics.erase(quadric);
    gluDeleteQuadric(quadric);
    return tsl::nil();
}

TSL_NATIVE(GLU_QuadricPeer_drawStyle_1) {
    return set_quadric_mode(threadenv, self, argv, "GLU_MetaQuadric_drawStyle_1",
                            "quadric draw style = 0x%X\n", "gluQuadricDrawStyle",
                            gluQuadricDrawStyle);
}

TSL_NATIVE(GLU_QuadricPeer_normals_1) {
    return set_quadric_mode(threadenv, self, argv, "GLU_MetaQuadric_normals_1",
                            "quadric normals = 0x%X\n", "gluQuadricNormals", gluQuadricNormals);
}

TSL_NATIVE(GLU_QuadricPeer_sphere_3) {
    static constexpr char name[] = "GLU_MetaQuadric_sphere_3";
    const double radius = float_arg(threadenv, argv, 0, name);
    const int slices = init_iscalar(threadenv, argv, 1, name);
    const int stacks = init_iscalar(threadenv, argv, 2, name);
    GLUquadric* quadric = quadric_of(*self);
    if (!tarsel_glu::is_live_quadric(threadenv, "gluSphere", quadric)) return tsl::nil();
    // Draws with the style and normals last set on this same quadric through drawStyle and
    // normals.
    gluSphere(quadric, radius, slices, stacks);
    return tsl::nil();
}
