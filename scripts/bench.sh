#!/usr/bin/env bash
# Builds the benchmarks (g++, Release, in build-bench/) and runs every row on
# one display: C and our native methods timed and counted under callgrind,
# then Perl's binding and PyOpenGL.  The table and the chart land in
# build-bench/results/ (results.md, chart.png) with the raw figures.
#   scripts/bench.sh            leaves the checkout as it is
#   scripts/bench.sh --update   also rewrites bench/README.md's table and bench/chart.png
# The timed rows run on one core: TARSEL_BENCH_CORE, else the first core the
# caller's affinity allows (taskset -c 8-11 scripts/bench.sh runs them on 8).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

update=false
case "${1:-}" in
  "") ;;
  --update) update=true ;;
  *)
    echo "usage: scripts/bench.sh [--update]" >&2
    exit 2
    ;;
esac

packages+=(libbenchmark-dev valgrind python3-opengl libopengl-perl gnuplot-nox)
install_packages

dir="$root/build-bench"
results="$dir/results"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DTARSEL_WERROR=ON -DTARSEL_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target gl_bench glut_bench
ensure_display
rm -rf "$results"
mkdir -p "$results"

# One core for every timed row, so that no row migrates mid-measurement; never
# one outside the caller's affinity, which may be another job's.
allowed=$(taskset -cp $$)
export TARSEL_BENCH_CORE=${TARSEL_BENCH_CORE:-$(sed 's/.*: *//; s/[-,].*//' <<<"$allowed")}
pin="taskset -c $TARSEL_BENCH_CORE"
$pin true || {
  echo "cannot run on core $TARSEL_BENCH_CORE: this shell may run on ${allowed##*: }" >&2
  exit 2
}
for bench in gl glut; do
  echo "timing the $bench rows on core $TARSEL_BENCH_CORE"
  $pin "$dir/bin/${bench}_bench" --benchmark_out="$results/$bench.json" \
    --benchmark_out_format=json >"$results/$bench.txt"
done
echo "timing the Perl and PyOpenGL rows"
(cd "$root/bench" &&
  $pin perl perl_bench.pl >"$results/perl.json" &&
  $pin /usr/bin/python3 pyopengl_bench.py >"$results/pyopengl.json" &&
  $pin /usr/bin/python3 pyopengl_bench.py --no-error-checking >"$results/pyopengl-nocheck.json")
for bench in gl glut; do
  echo "counting the $bench rows' instructions"
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$results/$bench.out" \
    "$dir/bin/${bench}_bench" --count >"$results/$bench-count.txt" 2>&1
done

readme=()
$update && readme=("$root/bench/README.md")
/usr/bin/python3 "$root/bench/report.py" "$results" "${readme[@]}"
gnuplot -e "data='$results/chart.dat'; out='$results/chart.png'" "$root/bench/chart.gp"
if $update; then
  cp "$results/chart.png" "$root/bench/chart.png"
  echo "wrote bench/README.md and bench/chart.png"
else
  echo "wrote $results/results.md and $results/chart.png (--update copies them into bench/)"
fi
