// The package initialiser and _init, which binds the GLUT receiver.
#include <GL/freeglut_std.h>
// GLUT_INIT_STATE
#include <GL/freeglut_ext.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "argconv.h"
#include "glut_state.h"
#include "preconditions.h"
#include "trampolines.h"
#include "x11.h"

using namespace tarsel_glut;

namespace {

// What the package initialiser's refusals name: the GLUT function it calls.
constexpr char glut_init[] = "glutInit";

struct CallbackRow {
    const char* key;
    tsl_sym_t* mid;
    tsl_object_t** callback;
    const char* missing;  // the "NoSuchMethod" message
    int lookup;           // position among the lookups of _init, or -1
};

#define GLUT_CALLBACK(trampoline, statics, key, missing, lookup, ...) \
    {key, &statics##_mid, &statics##_callback, missing, lookup},
#define GLUT_WINDOW_CALLBACK GLUT_CALLBACK
constexpr CallbackRow callback_rows[] = {
#include "callbacks.def"
};
#undef GLUT_WINDOW_CALLBACK
#undef GLUT_CALLBACK

// A package initialiser on another thread than the one GLUT is initialised
// on changes nothing; true also while GLUT is initialised on no thread.
bool not_initialised_elsewhere(tsl_threadenv_t* threadenv, const char* function) {
    if (glut_thread == 0 || glut_usable()) return true;
    refuse(threadenv, Precondition::on_glut_thread, function, other_thread);
    return false;
}

bool glut_not_ended(tsl_threadenv_t* threadenv, const char* function) {
    if (!freeglut_deinitialised()) return true;
    refuse(threadenv, Precondition::glut_not_ended, function,
           "GLUT's main loop has returned, and freeglut cannot start again in this process");
    return false;
}

// What glutInit reads of the VM's command line: the last -display and the
// last -geometry, null where there is none.
struct GlutOptions {
    const char* display = nullptr;
    const char* geometry = nullptr;
};

// freeglut ends the process at -display or -geometry without a value.
bool command_line_complete(tsl_threadenv_t* threadenv, const char* function, int argc, char** argv,
                           GlutOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const bool names_display = std::strcmp(argv[i], "-display") == 0;
        if (!names_display && std::strcmp(argv[i], "-geometry") != 0) continue;
        if (++i == argc) {
            refuse_formatted(threadenv, Precondition::command_line_complete, function,
                             "%s ends the command line without a value", argv[i - 1]);
            return false;
        }
        (names_display ? options.display : options.geometry) = argv[i];
    }
    return true;
}

// The callbacks _init looks up: the rows of callbacks.def with a position,
// which must run from 0 without a gap or a repeat.
constexpr int count_lookups() {
    int count = 0;
    for (const CallbackRow& row : callback_rows) count += row.lookup >= 0;
    return count;
}
constexpr int init_lookups = count_lookups();

constexpr bool lookups_are_positions() {
    for (int position = 0; position < init_lookups; ++position) {
        int rows = 0;
        for (const CallbackRow& row : callback_rows) rows += row.lookup == position;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(lookups_are_positions(),
              "callbacks.def: the lookup positions must be 0 to N-1, each given once");

// glutInit takes its own options out of the vector it is given, so it gets a
// copy of the VM's: a later initialiser must still find the whole command
// line.  It stays allocated until the next glutInit: freeglut may keep
// pointers into it.
std::vector<char*> glut_argv;

// Initialises freeglut with the VM's command line, once its display has been
// opened; it stays uninitialised otherwise.
void initialise_glut(tsl_threadenv_t* threadenv) {
    int argc = tarsel_system_vmargc();
    char** vm_argv = tarsel_system_vmargv();
    GlutOptions options;
    if (!command_line_complete(threadenv, glut_init, argc, vm_argv, options)) return;
    _XDisplay* display = open_display(threadenv, glut_init, options.display);
    if (!display) return;
    if (!geometry_gives_size(threadenv, glut_init, options.geometry)) {
        close_display(display);
        return;
    }
    glut_argv.assign(vm_argv, vm_argv + argc);
    glut_argv.push_back(nullptr);
    glutInit(&argc, glut_argv.data());
    close_display(display);
    glut_thread = this_thread();
}

// True when the receiver's type has the row's method.
bool look_up_glut_callback(const CallbackRow& row) {
    *row.callback = tsl_threadenv_get_method4tf(glut_threadenv, glut_obj->type, *row.mid);
    return *row.callback != nullptr;
}

}  // namespace

// GLUT ends the process on a second glutInit while it is initialised; one
// that opened no display or refused its command line leaves it to a later
// initialiser.  Once a loop has returned, it stays uninitialised.
TSL_NATIVE(GLUT_MetaLibrary_init_0) {
    std::puts("GLUT_MetaLibrary_init_0");
    if (!not_initialised_elsewhere(threadenv, glut_init)) return self;
    glut_owner = this_thread();
    glut_threadenv = threadenv;
    for (const CallbackRow& row : callback_rows)
        *row.mid = tsl_threadenv_getsym(threadenv, row.key);
#define GLUT_RESOLVE_CACHE(cache, path) tsl::resolve_class(threadenv, cache, path);
    GLUT_CLASS_CACHES(GLUT_RESOLVE_CACHE)
#undef GLUT_RESOLVE_CACHE
    initwrappers(threadenv);
    if (!glutGet(GLUT_INIT_STATE) && glut_not_ended(threadenv, glut_init))
        initialise_glut(threadenv);
    return self;
}

// Missing methods are raised only once every lookup is done, the Heap class
// loaded and the receiver records pinned: a raise that does not return must
// not leave the receivers unrooted or the later callbacks unresolved.  From
// another thread it would rewrite what the loop's callbacks read.
TSL_NATIVE(GLUT_Metaglut__init_0) {
    if (!on_owner_thread()) {
        refuse(threadenv, Precondition::on_glut_thread, "_init", other_thread);
        return self;
    }
    std::puts("GLUT_Metaglut__init_0");
    glut_obj =
        tsl_threadenv_get_global4sym(threadenv, tsl_threadenv_getsym(threadenv, "GLUT/glut"));
    const CallbackRow* missing[init_lookups];
    int missing_count = 0;
    if (glut_obj) {
        for (int position = 0; position < init_lookups; ++position) {
            for (const CallbackRow& row : callback_rows) {
                if (row.lookup == position && !look_up_glut_callback(row))
                    missing[missing_count++] = &row;
            }
        }
    }
    tsl_threadenv_get_global4sym(threadenv, tsl_threadenv_getsym(threadenv, "tarsel/lang/Heap"));
    tsl_gc_lock(&computer);
    tsl_gc_lock(&menustate);
    if (!glut_obj) {
        tsl::raise_error(threadenv, "NoSuchGlobal", "GLUT/glut is not defined", "");
    }
    for (int i = 0; i < missing_count; ++i) {
        tsl::raise_error(threadenv, "NoSuchMethod", missing[i]->missing, "");
    }
    return self;
}
