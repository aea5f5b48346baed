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
# program, built as a user would, without the suite's packages.
configure_lean() {
  local dir=$1
  shift
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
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

# The links each library must carry, whatever the linker's --as-needed default.
check_links() {
  local lib=$1
  needs "$lib/libtarsel_gl.so" libtarsel_argconv.so.0 libGL.so.1 libtsl_rttools.so
  needs "$lib/libtarsel_glut.so" libtarsel_argconv.so.0 'libglut\.so\.[0-9.]*' libGLU.so.1 libGL.so.1 \
    libX11.so.6 libm.so.6 libtarsel_lang.so
  needs "$lib/libtarsel_glu.so" libtarsel_argconv.so.0 libGLU.so.1 libOpenGL.so.0
  needs_none "$lib/libtarsel_glu.so" libtarsel_lang.so libtsl_rttools.so
  needs_none "$lib/libtarsel_argconv.so.0" libtarsel_lang.so libtsl_rttools.so
  has "$(readelf -d "$lib/libtarsel_argconv.so.0")" '(SONAME).*\[libtarsel_argconv.so.0\]' ||
    fail "libtarsel_argconv's SONAME is not libtarsel_argconv.so.0"
}

check_exports() {
  local lib=$1
  "$export_check" "$lib/libtarsel_argconv.so.0" "$src/tests/exports/argconv.txt"
  for module in gl glut glu; do
    "$export_check" "$lib/libtarsel_$module.so" "$src/tests/exports/$module.txt"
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
    "$l/libtarsel_gl.so" "$l/libtarsel_glut.so" "$l/libtarsel_glu.so" \
    share/doc/tarsel_gl_bindings/LICENSE
}

development_files() {
  local l=$1 version=$2
  printf '%s\n' "$l/libtarsel_argconv.so" \
    include/tarsel/argconv.h include/tarsel/tsl_native.h include/tarsel/tarsel_gl_version.h \
    include/tarsel/tarsel.h include/tarsel/tsl_base.h include/tarsel/tsl_packed_array.h \
    "$l/cmake/TarselGL/TarselGLConfig.cmake" "$l/cmake/TarselGL/TarselGLConfigVersion.cmake" \
    "$l/cmake/TarselGL/TarselGLTargets.cmake" "$l/cmake/TarselGL/TarselGLTargets-release.cmake" \
    "$l/pkgconfig/tarsel-argconv.pc" \
    include/tarsel/vm.h "$l/libtarsel_standin.so.$version" "$l/libtarsel_standin.so.0" "$l/libtarsel_standin.so" \
    "$l/cmake/TarselGL/TarselGLStandinTargets.cmake" "$l/cmake/TarselGL/TarselGLStandinTargets-release.cmake" \
    bin/tarsel_smoke "$l/tarsel-smoke/libtarsel_lang.so" "$l/tarsel-smoke/libtsl_rttools.so"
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
  check_links "$prefix/$l"
  for module in gl glut glu; do
    has "$(readelf -d "$prefix/$l/libtarsel_$module.so")" '(RUNPATH).*\[\$ORIGIN\]' ||
      fail "libtarsel_$module.so does not look for libtarsel_argconv beside itself"
  done
  check_exports "$prefix/$l"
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

find_package() {
  local tree
  tree=$(moved_tree)
  cmake -S "$here/consumer_cmake" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$tree" >/dev/null
  cmake --build "$scratch/build" >/dev/null
  needs "$scratch/build/libconsumer.so" libtarsel_argconv.so.0
}

pkg_config() {
  local tree flags version
  tree=$(moved_tree)
  export PKG_CONFIG_PATH="$tree/$(libdir)/pkgconfig"
  version=$(pkg-config --modversion tarsel-argconv)
  [ "$version" = "$(project_version)" ] || fail "pkg-config gives version $version"
  flags=$(pkg-config --cflags --libs tarsel-argconv)
  has "$flags" "-I$tree/" || fail "pkg-config flags name no moved tree: $flags"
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

# declared_packages DEB: the packages its Depends names, but our own.
declared_packages() {
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep -vx 'tarsel-gl' | sort -u
}

# The two Debian packages of the lean build: their control fields, files and
# Depends, then the smoke program run from both, extracted together.
deb() {
  local out=$scratch/packages version arch l
  version=$(project_version)
  arch=$(dpkg --print-architecture)
  l=$(libdir)
  (cd "$lean" && cpack -G DEB -B "$out" >/dev/null)
  local runtime=$out/tarsel-gl_${version}_$arch.deb dev=$out/tarsel-gl-dev_${version}_$arch.deb
  for package in "$runtime" "$dev"; do
    dpkg-deb -I "$package"
    dpkg-deb -c "$package"
  done
  [ "$(dpkg-deb -f "$runtime" Package Version)" = $'Package: tarsel-gl\nVersion: '"$version" ] ||
    fail "the runtime package is not tarsel-gl $version"
  [ "$(dpkg-deb -f "$dev" Package Version)" = $'Package: tarsel-gl-dev\nVersion: '"$version" ] ||
    fail "the development package is not tarsel-gl-dev $version"
  has "$(dpkg-deb -f "$dev" Depends)" "tarsel-gl (= $version)" ||
    fail "tarsel-gl-dev does not depend on tarsel-gl of its own version"
  local files
  for package in runtime development; do
    local deb_file=$runtime
    [ "$package" = development ] && deb_file=$dev
    dpkg-deb -x "$deb_file" "$scratch/$package"
    mapfile -t files < <("${package}_files" "$l" "$version" | sed 's|^|usr/|')
    same_files "$scratch/$package" "${files[@]}"
    diff <(declared_packages "$deb_file") <(linked_packages "$scratch/$package") ||
      fail "$(basename "$deb_file")'s Depends (left) are not the packages its files link (right)"
  done
  dpkg-deb -x "$runtime" "$scratch/both"
  dpkg-deb -x "$dev" "$scratch/both"
  smoke_passes "$scratch/both/usr"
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
# be, with its libraries in ROOT/LIBDIR.
vm_root() {
  local l
  l=$(libdir)
  rm -rf "$1"
  mkdir -p "$1/include" "$1/$2"
  cp "$prefix/include/tarsel/"{tarsel.h,tsl_base.h,tsl_packed_array.h} "$1/include/"
  cp "$prefix/$l/tarsel-smoke/"{libtarsel_lang.so,libtsl_rttools.so} "$1/$2/"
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
  check_links "$build/lib"
  local deps
  for object in gl/CMakeFiles/tarsel_gl.dir/GLFunctions.cpp.o glut/CMakeFiles/tarsel_glut.dir/init.cpp.o \
    glu/CMakeFiles/tarsel_glu.dir/GLU.cpp.o argconv/CMakeFiles/tarsel_argconv.dir/argconv.cpp.o; do
    deps=$(ninja -C "$build" -t deps "$object")
    has "$deps" "$vm/include/tarsel.h" || fail "$object is not compiled against the given runtime's tarsel.h"
    if has "$deps" "$src/include/tarsel.h"; then fail "$object is compiled against the stand-in's tarsel.h"; fi
  done
  has "$(ldd "$build/lib/libtarsel_glut.so")" "libtarsel_lang.so => $vm_lib/libtarsel_lang.so" ||
    fail "libtarsel_glut.so does not resolve libtarsel_lang.so to the given runtime"
  has "$(ldd "$build/lib/libtarsel_gl.so")" "libtsl_rttools.so => $vm_lib/libtsl_rttools.so" ||
    fail "libtarsel_gl.so does not resolve libtsl_rttools.so to the given runtime"
  check_exports "$build/lib"
  smoke_passes "$prefix" "$build/lib"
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
    file=$prefix/$l/$library.so
    [ "$library" = libtarsel_argconv ] && file=$prefix/$l/libtarsel_argconv.so.0
    diff <(grep -o '`[^`]*`' <<<"$cell" | tr -d '`' | sort) \
      <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort) ||
      fail "docs/vm-runtime.md gives $library's NEEDED entries (left), readelf -d others (right)"
    rows=$((rows + 1))
  done < <(grep '^| `libtarsel_[a-z]*` | `' "$src/docs/vm-runtime.md")
  [ "$rows" -eq 4 ] || fail "docs/vm-runtime.md's table of NEEDED entries has $rows rows, not 4"
}

"$step"
