#!/usr/bin/env bash
# Builds the libFuzzer target in the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, build-san/, and runs it for a bounded time on an
# X server of its own:
#   scripts/fuzz.sh [--merge] [seconds]      (default 60)
# The run starts from fuzz/corpus/ and grows a working corpus in
# build-san/corpus/; a crash is written to build-san/ and fails the run.
# With --merge, a run without a crash then minimises fuzz/corpus/ anew from
# both, to be committed: the corpus the test command starts from.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

merge=false
if [ "${1:-}" = --merge ]; then
  merge=true
  shift
fi
seconds=${1:-60}
install_packages
configure build-san "${san_build[@]}"
cmake --build "$root/build-san" --target tarsel_fuzz
start_displays 1 /dev/null
export DISPLAY=${displays[0]}
fuzz -max_total_time="$seconds" 2> >(grep -v "^GL error occurred" >&2)
if $merge; then
  merge_corpus 2> >(grep -v "^GL error occurred" >&2)
  echo "fuzz/corpus: $(ls "$root/fuzz/corpus" | wc -l) units, $(cat "$root"/fuzz/corpus/* | wc -c) bytes"
fi
