// The machinery behind GLFunctions.def: each OpenGL function's own parameter
// and result types choose its converters and result kind, and the build
// checks every list line against them.
#ifndef TARSEL_GL_FUNCTIONS_H
#define TARSEL_GL_FUNCTIONS_H

#include <GL/gl.h>

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "argconv.h"
#include "tsl_native.h"

namespace gl_functions {

// ---- Parameters: a letter and a converter per type --------------------------
// By C++ type: GLenum, GLuint and GLbitfield are all unsigned int, GLint and
// GLsizei both int, GLclampf is float and GLclampd double.

template <class T>
struct param;

template <>
struct param<GLint> {
    static constexpr char letter = 'i';
    static GLint convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return init_iscalar(env, argv, n, name);
    }
};

template <>
struct param<GLuint> {
    static constexpr char letter = 'i';
    static GLuint convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return static_cast<GLuint>(init_iscalar(env, argv, n, name));
    }
};

// Only the low 8 bits reach OpenGL: 256 is false, 257 true.
template <>
struct param<GLboolean> {
    static constexpr char letter = 'b';
    static GLboolean convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return static_cast<GLboolean>(init_iscalar(env, argv, n, name));
    }
};

template <>
struct param<GLfloat> {
    static constexpr char letter = 'f';
    static GLfloat convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return init_fscalar(env, argv, n, name);
    }
};

template <>
struct param<GLdouble> {
    static constexpr char letter = 'd';
    static GLdouble convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return init_dscalar(env, argv, n, name);
    }
};

// Arrays hand over the tarsel array's own storage, const or not.
template <class Element>
struct array;

template <>
struct array<GLint> {
    static constexpr char letter = 'I';
    static GLint* convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return init_ivec(env, argv, n, name);
    }
};

template <>
struct array<GLuint> {
    static constexpr char letter = 'I';
    static GLuint* convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return reinterpret_cast<GLuint*>(init_ivec(env, argv, n, name));
    }
};

// An Integer array read and written as bytes: flag k is byte k of the storage.
template <>
struct array<GLboolean> {
    static constexpr char letter = 'B';
    static GLboolean* convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return reinterpret_cast<GLboolean*>(init_ivec(env, argv, n, name));
    }
};

template <>
struct array<GLfloat> {
    static constexpr char letter = 'F';
    static GLfloat* convert(tsl_threadenv_t* env, tsl_object_t* argv, int n, const char* name) {
        return init_fvec(env, argv, n, name);
    }
};

template <class T>
struct param<T*> : array<std::remove_const_t<T>> {};

// A converter hands back null for an argument that is no PackedArray, or an
// array without storage: OpenGL must not get that pointer.
template <class T>
constexpr bool missing(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return value == nullptr;
    } else {
        return false;
    }
}

// ---- Results: how each result type widens into a payload --------------------

template <class R>
struct result;

template <>
struct result<GLboolean> {
    static uintptr_t payload(GLboolean value) { return tsl::unsigned_payload(value); }
};

template <>
struct result<GLuint> {
    static uintptr_t payload(GLuint value) { return tsl::unsigned_payload(value); }
};

template <>
struct result<GLint> {
    static uintptr_t payload(GLint value) { return tsl::signed_payload(value); }
};

template <>
struct result<const GLubyte*> {
    static uintptr_t payload(const GLubyte* value) { return tsl::address_bits(value); }
};

// ---- The wrapper --------------------------------------------------------------

// The signature that chooses the converters; gl.h declares the flags of
// glEdgeFlagPointer untyped, though OpenGL reads them as one byte each.
template <auto Function>
struct typed {
    using type = decltype(Function);
};

template <>
struct typed<&glEdgeFlagPointer> {
    using type = void (*)(GLsizei, const GLboolean*);
};

template <auto Function, class Signature = typename typed<Function>::type>
struct wrapper;

template <auto Function, class R, class... Params>
struct wrapper<Function, R (*)(Params...)> {
    static constexpr std::size_t arity = sizeof...(Params);
    static constexpr char letters[] = {param<Params>::letter..., '\0'};

    static tsl_object_t* call(tsl_threadenv_t* env, tsl_object_t* argv, const char* name) {
        return convert_and_call(env, argv, name, std::index_sequence_for<Params...>{});
    }

private:
    template <std::size_t... I>
    static tsl_object_t* convert_and_call(tsl_threadenv_t* env, [[maybe_unused]] tsl_object_t* argv,
                                          [[maybe_unused]] const char* name,
                                          std::index_sequence<I...>) {
        // A braced list converts the arguments in index order.
        const std::tuple<Params...> args{param<Params>::convert(env, argv, int{I}, name)...};
        const bool skip = (missing(std::get<I>(args)) || ...);
        if constexpr (std::is_void_v<R>) {
            if (!skip) Function(std::get<I>(args)...);
            return tsl::nil();
        } else {
            // Pushed before the call, and well-formed even if the call is skipped.
            tsl_object_t* slot = tsl::push_value(env, tsl::integer_type, 0);
            if (!skip) {
                tsl::fill(slot, tsl::integer_type,
                          result<R>::payload(Function(std::get<I>(args)...)));
            }
            return slot;
        }
    }
};

// ---- What the build proves of each list line -----------------------------------

// "gl" and the method name with its first letter upper-cased.
constexpr bool calls_its_namesake(std::string_view method, std::string_view function) {
    if (method.empty() || function.size() != method.size() + 2) return false;
    if (function.substr(0, 2) != "gl" || function.substr(3) != method.substr(1)) return false;
    const char first = method[0];
    return function[2] == (first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
}

}  // namespace gl_functions

#define WRAP(name, function, count, listed)                                              \
    static_assert(gl_functions::calls_its_namesake(#name, #function),                    \
                  #function " is not the OpenGL function of the method " #name);         \
    static_assert(std::string_view(gl_functions::wrapper<&function>::letters) == listed, \
                  #function ": the listed letters differ from its parameter types");     \
    static_assert(gl_functions::wrapper<&function>::arity == (count),                    \
                  #function ": the listed arity differs from its parameter count");      \
    TSL_NATIVE(GL_Metagl_##name##_##count) {                                             \
        return gl_functions::wrapper<&function>::call(threadenv, argv, #function);       \
    }

#endif
