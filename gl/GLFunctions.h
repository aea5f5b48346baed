// The machinery behind GLFunctions.def: each OpenGL function's own parameter
// and result types choose its converters and result kind, and the build
// checks every list line against them.
#ifndef TARSEL_GL_FUNCTIONS_H
#define TARSEL_GL_FUNCTIONS_H

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "argconv.h"
#include "errors.h"
#include "preconditions.h"
#include "tsl_fast_check.h"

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

// ---- States OpenGL cannot meet ------------------------------------------------
// A few OpenGL functions would read memory that no tarsel method can have
// given them, in a state a tarsel program can reach; their wrappers ask the
// check their list line names (WRAP_CHECKS) once the arguments are converted.
// The functions that change the state client_state.h records tell it, just
// before their call (WRAP_TELLS).  Every other wrapper asks and tells nothing,
// at no cost.

struct never_refuses {
    static constexpr bool can_refuse = false;
};

template <auto Function>
struct guard : never_refuses {
    template <class... Values>
    static bool allows(tsl_threadenv_t*, const char*, const tsl_object_t*, const Values&...) {
        return true;
    }
};

// Check decides, given how the function reads what it checks.
template <auto Check, auto How>
struct checks {
    static constexpr bool can_refuse = true;
    template <class... Values>
    static bool allows(tsl_threadenv_t* env, const char* name, const tsl_object_t*,
                       const Values&...) {
        return Check(env, name, How);
    }
};

// Tell runs with the values just before the call, which then always follows;
// a Tell that keeps an array gets the argument vector first.
template <auto Tell>
struct tells : never_refuses {
    template <class... Values>
    [[gnu::always_inline]] static bool allows(tsl_threadenv_t*, const char*,
                                              const tsl_object_t* argv, const Values&... values) {
        if constexpr (std::is_invocable_v<decltype(Tell), const Values&...>) {
            Tell(values...);
        } else {
            Tell(argv, values...);
        }
        return true;
    }
};

// Check decides from the values; a call it lets through tells the record.
template <auto Check, auto Tell>
struct checks_then_tells {
    static constexpr bool can_refuse = true;
    template <class... Values>
    static bool allows(tsl_threadenv_t* env, const char* name, const tsl_object_t* argv,
                       const Values&... values) {
        return Check(env, name, values...) && tells<Tell>::allows(env, name, argv, values...);
    }
};

// Every wrapper but getError's reads OpenGL's errors after its call when the
// error mode is on (gl/errors.h): a program that polls them must still see them.
template <auto Function>
constexpr bool polls_errors = false;

template <>
constexpr bool polls_errors<&glGetError> = true;

// The raise lives in a function of its own, which alone holds the name: the
// wrapper then keeps nothing for it across the OpenGL call.
template <class Name>
[[gnu::cold, gnu::noinline]] void raise_errors(tsl_threadenv_t* const* env) {
    gl_errors::raise_pending(env, Name::value());
}

template <auto Function, class Name>
[[gnu::always_inline]] inline void check_errors(tsl_threadenv_t* const& env) {
    if constexpr (!polls_errors<Function>) {
        if (__builtin_expect(gl_errors::raising, false)) raise_errors<Name>(&env);
    }
}

template <auto Function, class Signature = typename typed<Function>::type>
struct wrapper;

template <auto Function, class R, class... Params>
struct wrapper<Function, R (*)(Params...)> {
    static constexpr std::size_t arity = sizeof...(Params);
    static constexpr char letters[] = {param<Params>::letter..., '\0'};

    // Name::value() is the OpenGL function's name.
    template <class Name>
    static tsl_object_t* call(tsl_threadenv_t* env, tsl_object_t* argv) {
        source args{argv, Name::value()};
        return convert<Name, 0>(env, args);
    }

private:
    template <std::size_t I>
    using param_type = std::tuple_element_t<I, std::tuple<Params...>>;

    // What every conversion reads besides env.  Like env and each converted
    // value, it waits in its stack slot across the converter calls (see
    // tsl::keep_in_memory): a store and a load apiece, where a callee-saved
    // register would cost a save, a restore and a move.  The name's address
    // too, which the compiler would otherwise keep in such a register.
    struct source {
        tsl_object_t* argv;
        const char* name;
    };

    // Converts argument I and the ones after it, in index order, and passes
    // the converted values on by reference to their slots.  The last one goes
    // straight from its converter to the OpenGL call, unless a fresh result
    // must be pushed in between; then only env and that value wait.
    template <class Name, std::size_t I, class... Kept>
    [[gnu::always_inline]] static tsl_object_t* convert(tsl_threadenv_t*& env, source& args,
                                                        const Kept&... kept) {
        if constexpr (I == arity) {
            return call_function<Name>(env, args, kept...);
        } else {
            param_type<I> value = param<param_type<I>>::convert(env, args.argv, int{I}, args.name);
            if constexpr (I + 1 < arity) {
                tsl::keep_in_memory(args);
            }
            if constexpr (I + 1 < arity || !std::is_void_v<R>) {
                tsl::keep_in_memory(value);
                tsl::keep_in_memory(env);
            }
            return convert<Name, I + 1>(env, args, kept..., value);
        }
    }

    // A converter hands back null for an argument that is no PackedArray, or
    // an array without storage: OpenGL must not get that pointer.  Nor is it
    // called in a state its guard refuses.
    template <class... Values>
    [[gnu::always_inline]] static bool callable(tsl_threadenv_t* env, const source& args,
                                                const Values&... values) {
        return !(missing(values) || ...) &&
               guard<Function>::allows(env, args.name, args.argv, values...);
    }

    template <class Name, class... Values>
    [[gnu::always_inline]] static tsl_object_t* call_function(tsl_threadenv_t*& env,
                                                              const source& args,
                                                              const Values&... values) {
        constexpr bool may_skip = (std::is_pointer_v<Values> || ...) || guard<Function>::can_refuse;
        if constexpr (std::is_void_v<R>) {
            if (callable(env, args, values...)) Function(values...);
            check_errors<Function, Name>(env);
            return tsl::nil();
        } else {
            // Pushed before the call and well-formed even if the call is
            // skipped.  Type and nfields are written once, in one store,
            // before the call, with the payload 0 only where the call may not
            // run; the payload is written after the call.  The record's
            // address waits in a stack slot across the call.
            tsl_object_t* slot = tsl_threadenv_push(env);
            const tsl_object_t fresh{tsl::integer_type, 0, nullptr};
            std::memcpy(slot, &fresh, may_skip ? sizeof fresh : offsetof(tsl_object_t, fields));
            tsl::keep_in_memory(slot);
            if (callable(env, args, values...)) {
                slot->fields =
                    reinterpret_cast<tsl_object_t*>(result<R>::payload(Function(values...)));
            }
            check_errors<Function, Name>(env);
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
        struct Name {                                                                    \
            static constexpr const char* value() { return #function; }                   \
        };                                                                               \
        return gl_functions::wrapper<&function>::call<Name>(threadenv, argv);            \
    }

#define WRAP_TELLS(name, function, count, listed, tell)                                  \
    template <>                                                                          \
    struct gl_functions::guard<&function> : gl_functions::tells<&client_state::tell> {}; \
    WRAP(name, function, count, listed)

#define WRAP_CHECKS_TELLS(name, function, count, listed, check, tell)                        \
    template <>                                                                             \
    struct gl_functions::guard<&function>                                                   \
        : gl_functions::checks_then_tells<&gl_preconditions::check, &client_state::tell> {}; \
    WRAP(name, function, count, listed)

#define WRAP_CHECKS(name, function, count, listed, check, how)                      \
    template <>                                                                     \
    struct gl_functions::guard<&function>                                           \
        : gl_functions::checks<&gl_preconditions::check, gl_preconditions::how> {}; \
    WRAP(name, function, count, listed)

#endif
