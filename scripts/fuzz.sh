#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs it for a bounded time:
#   scripts/fuzz.sh [seconds]      (default 60)
# The run starts from fuzz/corpus/ and grows a working corpus in
# build-fuzz/corpus/; a crash is written to build-fuzz/ and fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-60}
install_packages
# With debug information, so that a crash's stack names files and lines.
build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTARSEL_SANITIZE=ON -DTARSEL_BUILD_FUZZ=ON \
  -DTARSEL_BUILD_DEMO=ON -DTARSEL_BUILD_DOCS=ON -DTARSEL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ensure_display

work=$root/build-fuzz
mkdir -p "$work/corpus"
cp -n "$root"/fuzz/corpus/* "$work/corpus/"
# Mesa and GLX leave memory at exit from a driver already unloaded.
ASAN_OPTIONS=detect_leaks=0 "$work/bin/tarsel_fuzz" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" 2> >(grep -v "^GL error occurred" >&2)
