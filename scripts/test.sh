#!/usr/bin/env bash
# Sets up a Debian machine, builds twice (g++, then clang with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs the whole suite on each build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
build build -DTARSEL_WERROR=ON -DCMAKE_CXX_COMPILER=g++
build build-san -DTARSEL_WERROR=ON -DTARSEL_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
ensure_display
jobs=$(nproc)
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
(cd "$root/build-san" && ctest --output-on-failure -j "$jobs")
