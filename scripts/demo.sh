#!/usr/bin/env bash
# Sets up a Debian machine, builds, and runs the main job on a display
# (a virtual one when there is none).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
build build -DCMAKE_CXX_COMPILER=g++
ensure_display
"$root/build/bin/tarsel_smoke" "$@"
