#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs it for a bounded time:
#   scripts/fuzz.sh [seconds]      (default 60)
# The run starts from fuzz/corpus/ and grows a working corpus in
# build-fuzz/corpus/; a crash is written to build-fuzz/ and fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-60}
install_packages
configure build-fuzz "${fuzz_build[@]}"
cmake --build "$root/build-fuzz" --target tarsel_fuzz
ensure_display
fuzz "$seconds" 2> >(grep -v "^GL error occurred" >&2)
