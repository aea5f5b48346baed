#!/usr/bin/env bash
# Sets up a Debian machine, builds what the demo needs (the libraries, the
# stand-in runtime and the demo) in build-demo, a folder of its own, and runs
# the demo: in a window when there is a display, otherwise headless (on its own
# Xvfb) rendering build-demo/demo.png.
# Arguments are passed to the demo: --frames N --png FILE [--size WxH].
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages
build build-demo -DTARSEL_BUILD_DEMO=ON -DTARSEL_BUILD_SMOKE=OFF -DCMAKE_CXX_COMPILER=g++
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  set -- --frames 60 --png "$root/build-demo/demo.png"
fi
exec "$root/build-demo/bin/tarsel_demo" "$@"
