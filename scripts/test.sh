#!/usr/bin/env bash
# Sets up a Debian machine, builds twice (g++, then clang with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs the whole suite on each build, once
# with runtime errors that return to the native method and once with runtime
# errors that unwind to the VM's call boundary, then fuzzes the native methods
# for a minute.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
build build "${everything[@]}" -DTARSEL_WERROR=ON -DCMAKE_CXX_COMPILER=g++
build build-san "${everything[@]}" -DTARSEL_WERROR=ON -DTARSEL_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
ensure_display
jobs=$(nproc)
for dir in build build-san; do
  for raise in return unwind; do
    echo "== $dir, raises that $raise"
    (cd "$root/$dir" && TARSEL_RAISE=$raise ctest --output-on-failure -j "$jobs")
  done
done
echo "== fuzzing the native methods for 60 seconds"
"$root/scripts/fuzz.sh" 60
