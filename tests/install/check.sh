#!/usr/bin/env bash
# check.sh STEP SOURCE WORK CXX EXPORT_CHECK
# The steps of the installed-tree tests (tests/install/CMakeLists.txt).
# `tree` builds the libraries alone, with GoogleTest, libpng and Google
# Benchmark hidden from CMake, and installs them into WORK/prefix; every other
# step checks that tree, or a copy of it moved elsewhere.
set -euo pipefail

step=$1 src=$2 work=$3 cxx=$4 export_check=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lean=$work/lean
prefix=$work/prefix
scratch=$(mktemp -d "$work/$step.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# configure_lean DIR [cmake options...]: the four libraries and the smoke
# program, built as a user would, without the suite's packages, and with
# debug information, as the Debian packages are made.
configure_lean() {
  local dir=$1
  shift
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARSEL_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON --no-warn-unused-cli "$@" >/dev/null
  cmake --build "$dir" -j 4 >/dev/null
}

cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# same_files DIR EXPECTED...: DIR holds exactly these files and links.
same_files() {
  local dir=$1
  shift
  diff <(printf '%s\n' "$@" | sort) <(cd "$dir" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
    fail "$dir does not hold exactly the files listed"
}

# has TEXT PATTERN: grep on a string, so that no pipe is cut short.
has() {
  grep -q -- "$2" <<<"$1"
}

# needs LIBRARY NAME...: each NAME is among LIBRARY's NEEDED entries.
needs() {
  local library=$1 dynamic
  shift
  dynamic=$(readelf -d "$library")
  for name in "$@"; do
    has "$dynamic" "(NEEDED).*\[$name\]" || fail "$library does not need $name"
  done
}

needs_none() {
  local library=$1 dynamic
  shift
  dynamic=$(readelf -d "$library")
  for name in "$@"; do
    if has "$dynamic" "(NEEDED).*\[$name\]"; then fail "$library needs $name"; fi
  done
}

# check_links MODULE_DIR ARGCONV_DIR [LANG RTTOOLS]: the links each library
# must carry, whatever the linker's --as-needed default; LANG and RTTOOLS are
# the runtime's SONAMEs, by default the stand-in's.
check_links() {
  local modules=$1 lib=$2 lang=${3:-libtarsel_lang.so} rttools=${4:-libtsl_rttools.so}
  needs "$modules/libtarsel_gl.so" libtarsel_argconv.so.0 libGL.so.1 "$rttools"
  needs "$modules/libtarsel_glut.so" libtarsel_argconv.so.0 'libglut\.so\.[0-9.]*' libGLU.so.1 libGL.so.1 \
    libX11.so.6 libm.so.6 "$lang"
  needs "$modules/libtarsel_glu.so" libtarsel_argconv.so.0 libGLU.so.1 libOpenGL.so.0
  needs_none "$modules/libtarsel_glu.so" "$lang" "$rttools"
  needs_none "$lib/libtarsel_argconv.so.0" "$lang" "$rttools"
  has "$(readelf -d "$lib/libtarsel_argconv.so.0")" '(SONAME).*\[libtarsel_argconv.so.0\]' ||
    fail "libtarsel_argconv's SONAME is not libtarsel_argconv.so.0"
}

# check_exports MODULE_DIR ARGCONV_DIR
check_exports() {
  local modules=$1 lib=$2
  "$export_check" "$lib/libtarsel_argconv.so.0" "$src/tests/exports/argconv.txt"
  for module in gl glut glu; do
    "$export_check" "$modules/libtarsel_$module.so" "$src/tests/exports/$module.txt"
  done
}

# A copy of the installed tree somewhere else: everything in it must find
# everything else from where it lies.
moved_tree() {
  cp -a "$prefix" "$scratch/tree"
  echo "$scratch/tree"
}

libdir() {
  cache_value "$lean" CMAKE_INSTALL_LIBDIR
}

# The files of one install component, or of all, below a prefix.
runtime_files() {
  local l=$1 version=$2
  printf '%s\n' "$l/libtarsel_argconv.so.$version" "$l/libtarsel_argconv.so.0" \
    "$l/tarsel/libtarsel_gl.so" "$l/tarsel/libtarsel_glut.so" "$l/tarsel/libtarsel_glu.so" \
    share/doc/tarsel_gl_bindings/LICENSE
}

development_files() {
  local l=$1 version=$2
  printf '%s\n' "$l/libtarsel_argconv.so" \
    include/tarsel/argconv.h include/tarsel/tsl_native.h include/tarsel/tarsel_gl_version.h \
    include/tarsel/tarsel.h include/tarsel/tsl_base.h include/tarsel/tsl_packed_array.h \
    "$l/cmake/TarselGL/TarselGLConfig.cmake" "$l/cmake/TarselGL/TarselGLConfigVersion.cmake" \
    "$l/cmake/TarselGL/TarselGLTargets.cmake" "$l/cmake/TarselGL/TarselGLTargets-relwithdebinfo.cmake" \
    "$l/pkgconfig/tarsel-argconv.pc" \
    include/tarsel/vm.h "$l/tarsel-standin/libtarsel_standin.so.$version" "$l/tarsel-standin/libtarsel_standin.so.0" \
    "$l/tarsel-standin/libtarsel_standin.so" \
    "$l/cmake/TarselGL/TarselGLStandinTargets.cmake" "$l/cmake/TarselGL/TarselGLStandinTargets-relwithdebinfo.cmake" \
    bin/tarsel_smoke share/man/man1/tarsel_smoke.1.gz "$l/tarsel-smoke/libtarsel_lang.so" "$l/tarsel-smoke/libtsl_rttools.so" \
    "$l/tarsel-smoke/libtarsel_smoke_check.so"
}

# debian_files PACKAGE: the policy files only the Debian package holds.
debian_files() {
  printf '%s\n' "share/doc/$1/copyright" "share/doc/$1/changelog.Debian.gz" "share/lintian/overrides/$1"
}

project_version() {
  cache_value "$lean" CMAKE_PROJECT_VERSION
}

tree() {
  configure_lean "$lean"
  rm -rf "$prefix" "$work/runtime-only"
  cmake --install "$lean" --prefix "$prefix" >/dev/null
  local l
  l=$(libdir)
  mapfile -t files < <(runtime_files "$l" "$(project_version)"; development_files "$l" "$(project_version)")
  same_files "$prefix" "${files[@]}"
  # What a VM's runtime package would hold: no stand-in, no headers.
  cmake --install "$lean" --prefix "$work/runtime-only" --component runtime >/dev/null
  mapfile -t files < <(runtime_files "$l" "$(project_version)")
  same_files "$work/runtime-only" "${files[@]}"
  check_links "$prefix/$l/tarsel" "$prefix/$l"
  for module in gl glut glu; do
    has "$(readelf -d "$prefix/$l/tarsel/libtarsel_$module.so")" '(RUNPATH).*\[\$ORIGIN/\.\.\]' ||
      fail "libtarsel_$module.so does not look for libtarsel_argconv in the folder above its own"
  done
  check_exports "$prefix/$l/tarsel" "$prefix/$l"
  # A configure that changes nothing leaves nothing to relink.
  cmake "$lean" >/dev/null
  local again
  again=$(ninja -C "$lean" -n -d explain 2>&1)
  has "$again" 'no work to do' || fail "configuring the build again makes it build again: $again"
}

# smoke_passes TREE [MODULE_DIR]
smoke_passes() {
  local out
  out=$("$1/bin/tarsel_smoke" "${@:2}") || fail "tarsel_smoke failed: $out"
  echo "$out"
  has "$out" '^tarsel_smoke: PASS: ' || fail "no PASS line"
}

smoke() {
  local tree status=0 out
  tree=$(moved_tree)
  smoke_passes "$tree"
  mv "$tree" "$scratch/moved-again"
  smoke_passes "$scratch/moved-again"
  out=$("$scratch/moved-again/bin/tarsel_smoke" "$scratch/nowhere" 2>/dev/null) || status=$?
  echo "$out"
  [ "$status" -eq 1 ] || fail "tarsel_smoke without modules exits $status, not 1"
  has "$out" '^tarsel_smoke: FAIL: .*cannot load' || fail "no FAIL line naming the load"
}

# find_package_in TREE [COMPONENTS...]: configures a project that asks for
# TarselGL (with COMPONENTS) and prints its module folder; its output.
find_package_in() {
  local project=$scratch/probe-$#
  mkdir -p "$project"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(probe LANGUAGES CXX)' \
    "find_package(TarselGL REQUIRED ${*:2})" 'message(STATUS "module folder: ${TarselGL_MODULE_DIR}")' \
    >"$project/CMakeLists.txt"
  cmake -S "$project" -B "$project/build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$1" 2>&1
}

find_package() {
  local tree out status=0
  tree=$(moved_tree)
  cmake -S "$here/consumer_cmake" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$tree" >/dev/null
  cmake --build "$scratch/build" >/dev/null
  needs "$scratch/build/libconsumer.so" libtarsel_argconv.so.0
  out=$(find_package_in "$tree")
  has "$out" "module folder: $tree/$(libdir)/tarsel\$" || fail "TarselGL_MODULE_DIR is not the moved tree's: $out"
  [ -e "$tree/$(libdir)/tarsel/libtarsel_gl.so" ] || fail "the module folder holds no libtarsel_gl.so"
  # A component the package does not have is named, with the ones it has.
  out=$(find_package_in "$tree" COMPONENTS standin bogus) || status=$?
  [ "$status" -ne 0 ] || fail "find_package(TarselGL COMPONENTS bogus) succeeds"
  has "$out" 'no component "bogus"; its components: standin' || fail "no message naming the component: $out"
}

pkg_config() {
  local tree flags version
  tree=$(moved_tree)
  export PKG_CONFIG_PATH="$tree/$(libdir)/pkgconfig"
  version=$(pkg-config --modversion tarsel-argconv)
  [ "$version" = "$(project_version)" ] || fail "pkg-config gives version $version"
  flags=$(pkg-config --cflags --libs tarsel-argconv)
  has "$flags" "-I$tree/" || fail "pkg-config flags name no moved tree: $flags"
  [ "$(readlink -f "$(pkg-config --variable=moduledir tarsel-argconv)")" = "$tree/$(libdir)/tarsel" ] ||
    fail "pkg-config's moduledir is not the moved tree's module folder"
  # shellcheck disable=SC2086
  cc -std=c99 -pedantic -Wall -Wextra -Werror -fPIC -shared "$here/consumer_pkgconfig/module.c" \
    $flags -o "$scratch/libconsumer.so"
  needs "$scratch/libconsumer.so" libtarsel_argconv.so.0
}

# readme_files DIR: README's fenced code blocks that start with a comment
# naming a file ("// twice.cpp", "# CMakeLists.txt"), each written to DIR/FILE.
readme_files() {
  awk -v dir="$1" '
    /^```/ { inside = !inside; if (!inside && file) { close(file); file = "" }; first = inside; next }
    first { first = 0; if ($0 ~ /^(\/\/|#) [A-Za-z_]+\.(cpp|txt)$/) { split($0, words, " "); file = dir "/" words[2] } }
    file { print > file }' "$src/README.md"
}

# README's module and its test program, built against a moved tree through
# the CMake package, and run.
module_test() {
  local tree project=$scratch/twice
  tree=$(moved_tree)
  mkdir -p "$project"
  readme_files "$project"
  for file in CMakeLists.txt twice.cpp twice_test.cpp; do
    [ -s "$project/$file" ] || fail "README.md shows no $file"
  done
  cmake -S "$project" -B "$project/build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$tree" >/dev/null
  cmake --build "$project/build" >/dev/null
  needs "$project/build/twice_test" libtarsel_standin.so.0
  (cd "$project/build" && ctest --output-on-failure >/dev/null) || fail "README's module test fails"
  "$project/build/twice_test" "$project/build"
}

# debian_package FILE: the installed Debian package that holds FILE, under
# the path the loader gave or, with merged /usr, the other one.
debian_package() {
  local owner
  for path in "$1" "$(readlink -f "$1")" "${1#/usr}"; do
    if owner=$(dpkg-query -S "$path" 2>/dev/null); then
      owner=${owner%%$'\n'*}
      echo "${owner%%:*}"
      return
    fi
  done
  fail "no Debian package holds $1"
}

# linked_packages TREE: the Debian packages of the libraries that the ELF
# files in TREE name as NEEDED, each where the loader finds it.  Libraries of
# the tree itself, and the VM's runtime, which the loader finds nowhere, are
# left out.
linked_packages() {
  local tree=$1 elf name path
  find "$tree" -type f \( -name '*.so*' -o -perm -u+x \) | while read -r elf; do
    for name in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(ldd "$elf" | awk -v name="$name" '$1 == name && $3 ~ /^\// { print $3 }')
      [ -n "$path" ] && [[ $path != "$tree"/* ]] && echo "$path"
    done
  done | sort -u | while read -r path; do debian_package "$path"; done | sort -u
}

# declared_packages DEB: the packages its Depends names, but our own, each
# by its first alternative.
declared_packages() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g' | grep -vx 'libtarsel-argconv0' | sort -u
}

# lintian_clean PACKAGE...: lintian, as pedantic as it goes, finds no error
# and no warning in any of the packages (one run: most of its time is its
# start).
lintian_clean() {
  local out
  out=$(lintian -I -E --pedantic "$@" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$out" ] || echo "$out"
  if has "$out" '^[EW]: '; then fail "lintian finds errors or warnings: $(grep '^[EW]: ' <<<"$out")"; fi
}

# installed_of PACKAGE...: those of the packages that are installed.
installed_of() {
  for package in "$@"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then echo "$package"; fi
  done
}

# purge PACKAGE...: purges those of the packages that are installed.
purge() {
  local packages
  mapfile -t packages < <(installed_of "$@")
  [ ${#packages[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 "${packages[@]}" >/dev/null 2>&1
}

# debian_round_trip RUNTIME DEV: apt-get installs both packages, the smoke
# program passes from /usr, a third-party module built against the installed
# development package is packaged with the Depends dpkg-shlibdeps gives it and
# installed too, and apt-get purges all three.  Whatever happens, the machine
# is left without them; one suite at a time, as the packages are the machine's.
debian_round_trip() {
  local runtime=$1 dev=$2 version=$3 installed=(libtarsel-argconv0 libtarsel-argconv-dev tarsel-twice)
  exec 9>/tmp/tarsel-install-deb.lock
  flock 9
  [ -z "$(installed_of "${installed[@]}")" ] ||
    fail "$(installed_of "${installed[@]}" | tr '\n' ' ')installed already: the test would replace them"
  # shellcheck disable=SC2064
  trap "purge ${installed[*]} || true; rm -rf '$scratch'" EXIT
  apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@" >/dev/null 2>&1; }
  apt_get install "$runtime" "$dev" || fail "apt-get install of the two packages fails"
  smoke_passes /usr
  local module=$scratch/twice package=$scratch/twice-package l moduledir
  l=$(libdir)
  mkdir -p "$module"
  readme_files "$module"
  cmake -S "$module" -B "$module/build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  cmake --build "$module/build" >/dev/null
  moduledir=$(readlink -f "$(pkg-config --variable=moduledir tarsel-argconv)")
  [ "$moduledir" = "/usr/$l/tarsel" ] || fail "the installed pkg-config file gives moduledir $moduledir"
  mkdir -p "$package/DEBIAN" "$package$moduledir" "$package/debian"
  cp "$module/build/libtarsel_twice.so" "$package$moduledir/"
  printf 'Source: tarsel-twice\n\nPackage: tarsel-twice\nArchitecture: any\n' >"$package/debian/control"
  local depends
  depends=$(cd "$package" && dpkg-shlibdeps -O "${moduledir#/}/libtarsel_twice.so" 2>"$scratch/errors") ||
    fail "dpkg-shlibdeps on a module linking libtarsel_argconv fails: $(cat "$scratch/errors")"
  depends=${depends#shlibs:Depends=}
  has "$depends" "libtarsel-argconv0 (>= $version)" || fail "the module's Depends name no libtarsel-argconv0 (>= $version): $depends"
  rm -r "$package/debian"
  printf '%s\n' 'Package: tarsel-twice' 'Version: 1.0' "Architecture: $(dpkg --print-architecture)" \
    'Maintainer: Module author <author@tarsel.example.org>' "Depends: $depends" \
    'Description: a third-party tarsel module' >"$package/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$package" "$scratch/tarsel-twice.deb" >/dev/null
  apt_get install "$scratch/tarsel-twice.deb" || fail "apt-get install of a module built on the packages fails"
  "$module/build/twice_test" "$moduledir" || fail "the installed module fails its test"
  purge "${installed[@]}" || fail "apt-get purge fails"
  [ -z "$(installed_of "${installed[@]}")" ] || fail "the purge leaves $(installed_of "${installed[@]}")"
  [ ! -e "/usr/$l/libtarsel_argconv.so.0" ] || fail "the purge leaves libtarsel_argconv.so.0"
}

# The Debian packages of the lean build and their -dbgsym packages: lintian,
# their control fields, files and Depends, the smoke program run from both
# extracted together, then installed with a module built on them.
deb() {
  local out=$scratch/packages version arch l revision
  version=$(project_version)
  revision=$(sed -n 's/^set(TARSEL_DEBIAN_REVISION \([0-9]*\))$/\1/p' "$src/cmake/TarselPackage.cmake")
  arch=$(dpkg --print-architecture)
  l=$(libdir)
  (cd "$lean" && cpack -G DEB -B "$out" >/dev/null)
  local runtime=$out/libtarsel-argconv0_${version}-${revision}_$arch.deb
  local dev=$out/libtarsel-argconv-dev_${version}-${revision}_$arch.deb
  for package in "$out"/*.deb "$out"/*.ddeb; do
    dpkg-deb -I "$package"
    dpkg-deb -c "$package"
  done
  lintian_clean "$out"/*.deb "$out"/*.ddeb
  [ "$(dpkg-deb -f "$runtime" Package Version)" = $'Package: libtarsel-argconv0\nVersion: '"$version-$revision" ] ||
    fail "the runtime package is not libtarsel-argconv0 $version-$revision"
  has "$(dpkg-deb -f "$dev" Depends)" "libtarsel-argconv0 (= $version-$revision)" ||
    fail "libtarsel-argconv-dev does not depend on libtarsel-argconv0 of its own version"
  has "$(dpkg-deb -f "$runtime" Depends)" 'libc6 (>= [0-9.]*)' || fail "the runtime package's Depends carry no versions"
  [ "$(dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./triggers)" = "activate-noawait ldconfig" ] ||
    fail "the runtime package has no ldconfig trigger"
  # The symbols file is the list of exports the exports test holds the library to.
  local symbols
  symbols=$(dpkg-deb --ctrl-tarfile "$runtime" | tar -xO ./symbols)
  diff <(sed -n 's/^ \([a-z_]*\)@Base .*/\1/p' <<<"$symbols" | sort) <(sort "$src/tests/exports/argconv.txt") ||
    fail "the symbols file (left) is not tests/exports/argconv.txt (right)"
  local files
  for package in runtime development; do
    local deb_file=$runtime name=libtarsel-argconv0
    [ "$package" = development ] && deb_file=$dev name=libtarsel-argconv-dev
    dpkg-deb -x "$deb_file" "$scratch/$package"
    mapfile -t files < <({ "${package}_files" "$l" "$version"; debian_files "$name"; } | sed 's|^|usr/|')
    same_files "$scratch/$package" "${files[@]}"
    diff <(declared_packages "$deb_file") <(linked_packages "$scratch/$package") ||
      fail "$(basename "$deb_file")'s Depends (left) are not the packages its files link (right)"
    if find "$scratch/$package" -type f -exec file {} + | grep -q 'not stripped'; then
      fail "$(basename "$deb_file") holds unstripped files"
    fi
  done
  dpkg-deb -x "$runtime" "$scratch/both"
  dpkg-deb -x "$dev" "$scratch/both"
  smoke_passes "$scratch/both/usr"
  debian_round_trip "$runtime" "$dev" "$version"
}

# compiles STANDARD HEADER: whether HEADER compiles alone under STANDARD.
compiles() {
  local language=c++
  [[ $1 == c[0-9]* ]] && language=c
  printf '#include "%s"\nint translation_unit;\n' "$2" | "$cxx" -x "$language" "-std=$1" -pedantic -Werror -fsyntax-only \
    -I"$prefix/include/tarsel" - 2>"$scratch/errors"
}

headers() {
  for standard in c99 c++98 c++17; do
    compiles "$standard" argconv.h || fail "argconv.h does not compile as $standard: $(cat "$scratch/errors")"
  done
  for header in tarsel.h tsl_base.h tsl_packed_array.h tarsel_gl_version.h; do
    compiles c99 "$header" || fail "$header does not compile as C: $(cat "$scratch/errors")"
  done
  compiles c++17 tsl_native.h || fail "tsl_native.h does not compile as C++17: $(cat "$scratch/errors")"
  if compiles c++14 tsl_native.h; then fail "tsl_native.h compiles as C++14"; fi
  has "$(cat "$scratch/errors")" 'tsl_native.h needs C++17' || fail "C++14 gets no clear error: $(cat "$scratch/errors")"
}

# Our stand-in, installed apart, plays the VM's runtime: the modules must link
# it, by its SONAMEs, and build no runtime of their own.
# vm_root ROOT LIBDIR: the stand-in, installed apart as a VM's runtime would
# be, with its libraries in ROOT/LIBDIR under versioned SONAMEs
# (libtarsel_lang.so.2), as a VM may give them, and their link names.
vm_root() {
  local l lib=$1/$2
  l=$(libdir)
  rm -rf "$1"
  mkdir -p "$1/include" "$lib"
  cp "$prefix/include/tarsel/"{tarsel.h,tsl_base.h,tsl_packed_array.h} "$1/include/"
  for name in libtarsel_lang libtsl_rttools; do
    cp "$prefix/$l/tarsel-smoke/$name.so" "$lib/$name.so.2.0.0"
    patchelf --set-soname "$name.so.2" "$lib/$name.so.2.0.0"
    ln -s "$name.so.2.0.0" "$lib/$name.so.2"
    ln -s "$name.so.2" "$lib/$name.so"
  done
  patchelf --replace-needed libtarsel_lang.so libtarsel_lang.so.2 "$lib/libtsl_rttools.so.2.0.0"
}

# smoke_runs_on TREE MODULE_DIR LIBRARY...: the smoke program of TREE passes
# on the modules in MODULE_DIR, with the runtime of exactly these files.
smoke_runs_on() {
  local out
  out=$(smoke_passes "$1" "$2")
  diff <(sed -n 's/.*; runtime //p' <<<"$out" | tr -d ' ' | tr ',' '\n' | sort) <(printf '%s\n' "${@:3}" | sort) ||
    fail "the smoke program ran on the runtime on the left, not the one the modules were built against (right)"
}

vm_runtime() {
  local vm=$work/vm-root build=$work/vm-build vm_lib
  vm_lib=$work/vm-root/$(libdir)
  vm_root "$vm" "$(libdir)"
  # Its checks are of what the libraries compile and link against, not of
  # their code: built unoptimised, it takes a third of the time.
  configure_lean "$build" -DTARSEL_BUILD_STANDIN_RUNTIME=OFF -DTARSEL_VM_ROOT="$vm" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
  [ ! -e "$build/lib/libtarsel_lang.so" ] && [ ! -e "$build/lib/libtsl_rttools.so" ] ||
    fail "a build against the VM's runtime made a runtime of its own"
  check_links "$build/lib" "$build/lib" libtarsel_lang.so.2 libtsl_rttools.so.2
  local deps
  for object in gl/CMakeFiles/tarsel_gl.dir/GLFunctions.cpp.o glut/CMakeFiles/tarsel_glut.dir/init.cpp.o \
    glu/CMakeFiles/tarsel_glu.dir/GLU.cpp.o argconv/CMakeFiles/tarsel_argconv.dir/argconv.cpp.o; do
    deps=$(ninja -C "$build" -t deps "$object")
    has "$deps" "$vm/include/tarsel.h" || fail "$object is not compiled against the given runtime's tarsel.h"
    if has "$deps" "$src/include/tarsel.h"; then fail "$object is compiled against the stand-in's tarsel.h"; fi
  done
  has "$(ldd "$build/lib/libtarsel_glut.so")" "libtarsel_lang.so.2 => $vm_lib/libtarsel_lang.so.2" ||
    fail "libtarsel_glut.so does not resolve libtarsel_lang.so.2 to the given runtime"
  has "$(ldd "$build/lib/libtarsel_gl.so")" "libtsl_rttools.so.2 => $vm_lib/libtsl_rttools.so.2" ||
    fail "libtarsel_gl.so does not resolve libtsl_rttools.so.2 to the given runtime"
  check_exports "$build/lib" "$build/lib"
  # The smoke program of our tree runs the modules on their own runtime, and
  # on no other: in the build folder, and installed beside the VM's runtime.
  local runtime_files=("$vm_lib/libtarsel_lang.so.2" "$vm_lib/libtsl_rttools.so.2")
  smoke_runs_on "$prefix" "$build/lib" "${runtime_files[@]}"
  cmake --install "$build" --prefix "$vm" --component runtime >/dev/null
  smoke_runs_on "$prefix" "$vm_lib/tarsel" "${runtime_files[@]}"
  smoke_runs_on "$prefix" "$prefix/$(libdir)/tarsel" "$prefix/$(libdir)/tarsel-smoke/libtarsel_lang.so" \
    "$prefix/$(libdir)/tarsel-smoke/libtsl_rttools.so"
  # Headers where the root is not searched, and our own installed tree on
  # CMAKE_PREFIX_PATH: the build must stop, never take the tree's headers.
  vm_root "$scratch/elsewhere-root" lib
  mkdir "$scratch/elsewhere-root/include/tarsel-2.0"
  mv "$scratch/elsewhere-root/include/"*.h "$scratch/elsewhere-root/include/tarsel-2.0/"
  local out status=0
  out=$(cmake -S "$src" -B "$scratch/elsewhere-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DTARSEL_BUILD_STANDIN_RUNTIME=OFF -DTARSEL_VM_ROOT="$scratch/elsewhere-root" \
    -DCMAKE_PREFIX_PATH="$prefix" 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "a VM root without tarsel.h where it is searched configures"
  has "$(tr -s ' \n' ' ' <<<"$out")" "tarsel.h was looked for in $scratch/elsewhere-root/include, $scratch/elsewhere-root/include/tarsel (TARSEL_VM_ROOT) only" ||
    fail "no message naming tarsel.h and where it was looked for: $out"
  # The other library folders a VM may use, found by configuring alone; and
  # with no build type given, a Release build.
  for dir in lib64 lib; do
    vm_root "$scratch/$dir-root" "$dir"
    cmake -S "$src" -B "$scratch/$dir-build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DTARSEL_BUILD_STANDIN_RUNTIME=OFF -DTARSEL_VM_ROOT="$scratch/$dir-root" >/dev/null
    [ "$(cache_value "$scratch/$dir-build" TARSEL_VM_LANG_LIBRARY)" = "$scratch/$dir-root/$dir/libtarsel_lang.so" ] ||
      fail "TARSEL_VM_ROOT's $dir/ is not searched"
    has "$(ninja -C "$scratch/$dir-build" -t commands argconv/all)" ' -O3 -DNDEBUG ' ||
      fail "a build with no CMAKE_BUILD_TYPE is not a Release build"
  done
}

# docs/vm-runtime.md's table of NEEDED entries is what readelf -d shows.
needed_table() {
  local l rows=0 library file
  l=$(libdir)
  while IFS='|' read -r _ library cell _; do
    library=$(tr -d ' `' <<<"$library")
    file=$prefix/$l/tarsel/$library.so
    [ "$library" = libtarsel_argconv ] && file=$prefix/$l/libtarsel_argconv.so.0
    diff <(grep -o '`[^`]*`' <<<"$cell" | tr -d '`' | sort) \
      <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort) ||
      fail "docs/vm-runtime.md gives $library's NEEDED entries (left), readelf -d others (right)"
    rows=$((rows + 1))
  done < <(grep '^| `libtarsel_[a-z]*` | `' "$src/docs/vm-runtime.md")
  [ "$rows" -eq 4 ] || fail "docs/vm-runtime.md's table of NEEDED entries has $rows rows, not 4"
}

"$step"
