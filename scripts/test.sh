#!/usr/bin/env bash
# Sets up a Debian machine and tests everything: the fuzzer (clang with
# AddressSanitizer and UndefinedBehaviorSanitizer) over every native method,
# from the corpus in fuzz/corpus/, for as long as its coverage grows within a
# minute and at least fuzz_min_runs inputs, and the whole suite on a g++
# build and on a clang build with both sanitizers, each test once with runtime
# errors that return to the native method and once with runtime errors that
# unwind to the VM's call boundary.  The fuzzer is built first and runs while
# the builds and the suites go on.
#
# Windows and input go only to X servers that the command starts for itself:
# whatever DISPLAY said, everything run sees DISPLAY naming a watched server,
# and any client that connects to that one fails the run.  Each step's output
# is in build-logs/; the last line is the verdict, "total: N passed, N failed".
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# A minute of fuzzing at most, ended sooner once coverage has not grown for
# fuzz_quiet_seconds; then more on a machine that ran fewer inputs than
# fuzz_min_runs in it (from about 4,000 to 60,000 a minute have been seen).
fuzz_seconds=60
fuzz_quiet_seconds=10
fuzz_min_runs=2000
# Inputs of the run that ends GLUT, the corpus's own included.
fuzz_ended_runs=1500
jobs=$(nproc)
# Test processes spend much of their time waiting on X: twice as many as there
# are cores run at once, each on a display of its own.
test_jobs=$((2 * jobs))
logs=$root/build-logs

install_packages
rm -rf "$logs"
mkdir -p "$logs"

start_displays 1 "$logs/watched-display.log" -audit 2
export DISPLAY=${displays[0]}
start_displays 1 "$logs/displays.log"
fuzz_display=${displays[1]}
start_displays "$test_jobs" "$logs/displays.log"
export TARSEL_TEST_DISPLAYS="${displays[*]:2}"

# now: the time since the epoch, in tenths of a second.
now() {
  local t=${EPOCHREALTIME/./}
  echo $((t / 100000))
}

# step NAME COMMAND...: runs COMMAND with its output in build-logs/NAME.log
# and its exit status in NAME.status, and says how long it took; a failure
# shows the log's end.
step() {
  local name=$1 start status=0
  shift
  start=$(now)
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  local took=$(($(now) - start))
  if [ "$status" -eq 0 ]; then
    echo "$name: $((took / 10)).$((took % 10)) s"
  else
    echo "$name: FAILED after $((took / 10)).$((took % 10)) s; the end of $logs/$name.log:"
    tail -n 25 "$logs/$name.log" | sed 's/^/  /'
  fi
  return "$status"
}

build_targets() {
  local dir=$1
  shift
  cmake --build "$root/$dir" -j "$jobs" "$@"
}

# suite DIR: every test of the build, in both raise modes; the verdict
# reads the outcome from ctest's report.
suite() {
  ctest --test-dir "$root/$1" -j "$test_jobs" --timeout 300 --output-on-failure \
    --output-junit "$logs/$1.xml" || true
}

# fuzz_runs: the inputs the fuzzer has run so far.
fuzz_runs() {
  sed -n 's/^stat::number_of_executed_units: *//p' "$logs/fuzz.log" | awk '{ n += $1 } END { print n + 0 }'
}

# fuzz_progress: the inputs run and the coverage, from the fuzzer's last
# report of both.
fuzz_progress() {
  sed -n 's/^#\([0-9]*\)\t.* cov: \([0-9]*\) .*/\1 \2/p' "$logs/fuzz.log" | tail -n 1
}

# stop_fuzz_when_quiet: interrupts the running fuzzer once its coverage has
# not grown for fuzz_quiet_seconds and it has run fuzz_min_runs inputs, and
# leaves build-san/fuzz.quiet to say so.
stop_fuzz_when_quiet() {
  local pid="" runs cov last_cov=-1 grew
  until [ -s "$fuzz_work/fuzz.pid" ]; do sleep 0.1; done
  pid=$(cat "$fuzz_work/fuzz.pid")
  grew=$(now)
  while sleep 1 && kill -0 "$pid" 2>/dev/null; do
    read -r runs cov <<<"$(fuzz_progress)"
    [ -n "${cov:-}" ] || continue
    if [ "$cov" != "$last_cov" ]; then
      last_cov=$cov grew=$(now)
    elif [ $(($(now) - grew)) -ge $((fuzz_quiet_seconds * 10)) ] && [ "$runs" -ge "$fuzz_min_runs" ]; then
      echo "coverage $cov unchanged for $fuzz_quiet_seconds s after $runs runs: stopping" >&2
      touch "$fuzz_work/fuzz.quiet"
      kill -INT "$pid" 2>/dev/null || true
      return 0
    fi
  done
}

# An interrupted fuzzer exits with this status.
fuzz_interrupted=72

fuzz_enough() {
  rm -f "$fuzz_work/fuzz.pid" "$fuzz_work/fuzz.quiet"
  stop_fuzz_when_quiet &
  local watcher=$!
  local status=0
  fuzz -max_total_time="$fuzz_seconds" || status=$?
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  if [ "$status" -eq "$fuzz_interrupted" ] && [ -e "$fuzz_work/fuzz.quiet" ]; then status=0; fi
  [ "$status" -eq 0 ] || return "$status"
  local runs
  runs=$(fuzz_runs)
  [ "$runs" -ge "$fuzz_min_runs" ] || fuzz -runs=$((fuzz_min_runs - runs)) || return
  # Then a short run that ends GLUT through a loop that returns, after which
  # every input meets it uninitialised and the package initialiser refuses.
  TARSEL_FUZZ_ENDS_GLUT=1 fuzz -runs="$fuzz_ended_runs"
}

configure build "${everything[@]}" -DTARSEL_WERROR=ON -DCMAKE_CXX_COMPILER=g++ &
configuring=$!
configured=true
configure build-san "${san_build[@]}" || configured=false
wait "$configuring" || configured=false
$configured || { echo "cmake could not configure a build" >&2; exit 1; }

# The clang build's fuzzer first, so that it fuzzes while the rest of the
# build and its suite go on, beside the g++ build and its suite.
clang_line() {
  step fuzz-build build_targets build-san --target tarsel_fuzz || return
  rm -f "$root"/build-san/{crash,leak,timeout,oom}-*
  DISPLAY=$fuzz_display step fuzz fuzz_enough &
  local fuzzing=$!
  step build-san build_targets build-san && step build-san.ctest suite build-san
  wait "$fuzzing"
}
gxx_line() {
  step build build_targets build && step build.ctest suite build
}
clang_line &
lines=($!)
gxx_line &
lines+=($!)
for pid in "${lines[@]}"; do wait "$pid" || true; done

# ---- The verdict -------------------------------------------------------------

# status STEP: the step's exit status, or "none" if it did not run.
status() {
  cat "$logs/$1.status" 2>/dev/null || echo none
}

passed=0 failed=0
verdict=()
# check NAME OUTCOME PASSED: one more check, passed when PASSED is true.
check() {
  verdict+=("$1 $2")
  if $3; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# suite_outcome DIR NAME: each raise mode's passed and failed tests, from
# ctest's report; the failed ones are listed.
suite_outcome() {
  local report=$logs/$1.xml
  if [ "$(status "$1")" != 0 ]; then
    check "$2" "not built" false
    return
  fi
  if [ ! -s "$report" ]; then
    check "$2" "ran no tests, see $logs/$1.ctest.log" false
    return
  fi
  local outcome p f
  mapfile -t outcome < <(awk -v failures="$logs/$1.failed" '
    /<testcase / {
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      mode = name ~ /^(return|unwind)\./ ? substr(name, 1, 6) : "once"
      if ($0 ~ /status="run"/) ok[mode]++
      else { bad[mode]++; print name > failures }
    }
    END {
      split("return unwind once", modes, " ")
      for (i = 1; i <= 3; i++) {
        line = line sprintf("%s%s %d/%d", i > 1 ? ", " : "", modes[i], ok[modes[i]], bad[modes[i]])
        p += ok[modes[i]]; f += bad[modes[i]]
      }
      print line; print p, f
    }' "$report")
  read -r p f <<<"${outcome[1]}"
  passed=$((passed + p)) failed=$((failed + f))
  verdict+=("$2 ${outcome[0]}")
  if [ "$f" -gt 0 ]; then
    echo "$2: failed tests (their output is in $logs/$1.ctest.log):"
    sed 's/^/  /' "$logs/$1.failed"
  fi
}

echo "== verdict (passed/failed; logs in $logs)"
suite_outcome build g++
suite_outcome build-san clang
if [ "$(status fuzz-build)" != 0 ]; then
  check fuzz "not built" false
else
  runs=$(fuzz_runs)
  crashes=$(ls "$root"/build-san/{crash,leak,timeout,oom}-* 2>/dev/null | tr '\n' ' ' || true)
  if [ -n "$crashes" ]; then
    check fuzz "${runs:-?} runs, CRASH: ${crashes% }, see $logs/fuzz.log" false
  elif [ "$(status fuzz)" != 0 ]; then
    check fuzz "failed (status $(status fuzz)), see $logs/fuzz.log" false
  elif [ "$runs" -lt "$fuzz_min_runs" ]; then
    check fuzz "$runs runs, fewer than $fuzz_min_runs, see $logs/fuzz.log" false
  else
    check fuzz "$runs runs (at least $fuzz_min_runs), no crash" true
  fi
fi
clients=$(grep -c "connected from" "$logs/watched-display.log" || true)
if [ "$clients" -eq 0 ]; then
  check DISPLAY "untouched" true
else
  check DISPLAY "$clients clients connected, see $logs/watched-display.log" false
fi
line=""
for part in "${verdict[@]}"; do line+="${line:+; }$part"; done
echo "$line"
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
