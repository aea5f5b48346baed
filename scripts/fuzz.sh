#!/usr/bin/env bash
# Builds the libFuzzer target in the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, build-san/, and runs it for a bounded time on an
# X server of its own:
#   scripts/fuzz.sh [seconds]      (default 60)
# The run starts from fuzz/corpus/ and grows a working corpus in
# build-san/corpus/; a crash is written to build-san/ and fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-60}
install_packages
configure build-san "${san_build[@]}"
cmake --build "$root/build-san" --target tarsel_fuzz
start_displays 1 /dev/null
DISPLAY=${displays[0]} fuzz -max_total_time="$seconds" 2> >(grep -v "^GL error occurred" >&2)
