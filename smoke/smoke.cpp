// tarsel_smoke [MODULE_DIR]: checks an installed tree.  It loads the GL, GLU
// and GLUT modules from MODULE_DIR (by default the module folder of the tree
// it is installed in) as the VM does, draws one frame into a headless Mesa
// context and reads it back.  It prints one line, PASS or FAIL, and exits 0
// or 1.
//
// The program links no runtime: it loads the one the modules were built
// against, and only that one.  Modules that need the stand-in's libraries by
// name get the stand-in installed with this program; modules built against a
// VM's runtime of other names (libtarsel_lang.so.2) get the runtime they find
// themselves.  The check library (check.cpp) then takes the stand-in's host
// API from that runtime, which only a stand-in has.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gl_context.h"
#include "smoke_check.h"

namespace {

// Where a module names the runtime: libtarsel_lang and libtsl_rttools under
// whatever SONAME the runtime has.
const char* const runtime_prefixes[] = {"libtarsel_lang.so", "libtsl_rttools.so"};
// The SONAMEs of the stand-in installed with the program, found through its
// RUNPATH.
const char* const standin_sonames[] = {TARSEL_SMOKE_STANDIN_SONAMES};
// The modules that link the runtime; the GLU module takes its symbols from
// the process.
const char* const linking_modules[] = {"libtarsel_gl.so", "libtarsel_glut.so"};

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// dlopen, or the failure: what, and the loader's reason.
void* open_library(const std::string& name, int flags, const std::string& what) {
    void* library = dlopen(name.c_str(), flags);
    if (!library) throw std::runtime_error(what + ": " + dlerror());
    return library;
}

std::string installed_module_dir() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path() / TARSEL_SMOKE_MODULE_DIR).lexically_normal().string();
}

// The NEEDED entries of a 64-bit ELF file, read from its dynamic section.
std::vector<std::string> needed_entries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    require(bool(in), "cannot load " + path + ": no such file");
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto fits = [&](size_t offset, size_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
    require(fits(0, sizeof(Elf64_Ehdr)) && std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0 &&
                bytes[EI_CLASS] == ELFCLASS64,
            "cannot load " + path + ": not a 64-bit ELF file");
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    auto section = [&](size_t index) {
        Elf64_Shdr s;
        const size_t offset = header.e_shoff + index * sizeof s;
        require(index < header.e_shnum && fits(offset, sizeof s), "cannot load " + path + ": bad section table");
        std::memcpy(&s, bytes.data() + offset, sizeof s);
        require(fits(s.sh_offset, s.sh_size), "cannot load " + path + ": bad section");
        return s;
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED) continue;
            require(entry.d_un.d_val < strings.sh_size, "cannot load " + path + ": bad NEEDED entry");
            const char* name = bytes.data() + strings.sh_offset + entry.d_un.d_val;
            names.emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
        }
    }
    return names;
}

bool is_runtime(const std::string& name) {
    for (const char* prefix : runtime_prefixes)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

bool is_standin(const std::string& name) {
    for (const char* soname : standin_sonames)
        if (name == soname) return true;
    return false;
}

// The files of the runtime libraries in the process.
std::vector<std::string> loaded_runtime_files() {
    std::vector<std::string> files;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::filesystem::path path = std::filesystem::path(info->dlpi_name).lexically_normal();
            if (is_runtime(path.filename().string()))
                static_cast<std::vector<std::string>*>(out)->push_back(path.string());
            return 0;
        },
        &files);
    return files;
}

// Loads the runtime the modules in module_dir need, in the global scope as a
// VM has it, and keeps it loaded; answers its files.
std::vector<std::string> load_runtime(const std::string& module_dir) {
    std::vector<std::string> runtime;
    for (const char* module : linking_modules)
        for (const std::string& name : needed_entries(module_dir + "/" + module))
            if (is_runtime(name) && std::find(runtime.begin(), runtime.end(), name) == runtime.end())
                runtime.push_back(name);
    require(!runtime.empty(), "the modules in " + module_dir + " name no runtime library");
    for (const std::string& name : runtime) {
        if (!is_standin(name)) continue;
        open_library(name, RTLD_NOW | RTLD_GLOBAL, "cannot load the stand-in runtime " + name);
    }
    // The modules bring whatever else of the runtime they were built against,
    // from where they find it; it then joins the global scope.
    for (const char* module : linking_modules) {
        const std::string path = module_dir + "/" + module;
        open_library(path, RTLD_NOW | RTLD_LOCAL, "cannot load " + path);
    }
    for (const std::string& name : runtime) {
        open_library(name, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL, "cannot load " + name + ", which the modules need");
    }
    const std::vector<std::string> files = loaded_runtime_files();
    std::string listed;
    for (const std::string& file : files) listed += (listed.empty() ? "" : ", ") + file;
    require(files.size() == runtime.size(), "more than one runtime in the process: " + listed);
    return files;
}

std::string check(const std::string& module_dir) {
    tarsel::test::GlContext context(frame_size, frame_size);
    const std::vector<std::string> runtime = load_runtime(module_dir);
    void* library = open_library(TARSEL_SMOKE_CHECK_LIBRARY, RTLD_NOW | RTLD_LOCAL,
                                 "the runtime " + runtime.front() + " has no host API of the stand-in to drive the modules");
    const auto run = reinterpret_cast<tarsel_smoke_check_fn>(dlsym(library, "tarsel_smoke_check"));
    require(run, std::string("no check in ") + TARSEL_SMOKE_CHECK_LIBRARY);
    char report[1024];
    const bool passed = run(module_dir.c_str(), report, sizeof report);
    require(passed, report);
    std::string files;
    for (const std::string& file : runtime) files += (files.empty() ? "" : ", ") + file;
    return std::string(report) + "; runtime " + files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s [MODULE_DIR]\n"
                    "Loads the GL, GLU and GLUT modules in MODULE_DIR (by default the installed ones)\n"
                    "as the VM does, draws one frame headless and prints one line, PASS or FAIL.\n",
                    argv[0]);
        return 0;
    }
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [MODULE_DIR]\n", argv[0]);
        return 2;
    }
    std::string module_dir = "?";
    try {
        module_dir = argc == 2 ? argv[1] : installed_module_dir();
        const std::string report = check(module_dir);
        std::printf("tarsel_smoke: PASS: GL, GLU and GLUT modules in %s: %s\n", module_dir.c_str(),
                    report.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::printf("tarsel_smoke: FAIL: modules in %s: %s\n", module_dir.c_str(), e.what());
        return 1;
    }
}
