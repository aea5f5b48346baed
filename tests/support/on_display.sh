#!/usr/bin/env bash
# on_display.sh PROGRAM [ARGS...]: runs a test program on an X display of its
# own, as ctest starts every test program (tests/CMakeLists.txt): the first
# free one of TARSEL_TEST_DISPLAYS (a list such as ":100 :101", the servers
# scripts/test.sh starts), or DISPLAY when there is no list.  Tests on one
# display would see each other's windows and input.  DISPLAY names the
# display before the program starts, and the program holds its lock until it
# exits.
set -euo pipefail

displays=${TARSEL_TEST_DISPLAYS:-${DISPLAY:-}}
# Listing a program's tests needs no display.
if [ -z "$displays" ] || [ "${2:-}" = --gtest_list_tests ]; then exec "$@"; fi
while :; do
  for name in $displays; do
    exec 9>>"/tmp/tarsel-display$name.lock"
    if flock -n 9; then
      export DISPLAY=$name
      exec "$@"
    fi
    exec 9>&-
  done
  sleep 0.02
done
