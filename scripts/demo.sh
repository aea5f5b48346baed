#!/usr/bin/env bash
# Sets up a Debian machine, builds, and runs the demo: in a window when there
# is a display, otherwise headless (on its own Xvfb) rendering build/demo.png.
# Arguments are passed to the demo: --frames N --png FILE [--size WxH].
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
build build "${everything[@]}" -DCMAKE_CXX_COMPILER=g++
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  set -- --frames 60 --png "$root/build/demo.png"
fi
exec "$root/build/bin/tarsel_demo" "$@"
