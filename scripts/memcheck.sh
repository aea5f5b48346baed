#!/usr/bin/env bash
# Valgrind's memcheck over representative test programs: the runtime and the
# converters whole, two GL ones (one draws after a freeglut shape), one GLU
# and one GLUT scenario (llvmpipe is slow under valgrind, so not the whole
# suite).  Builds build-memcheck/ with g++.
# Any memory error or definite leak fails the run, except what
# memcheck.supp names: a false report inside ld.so and what Mesa and GLX
# keep until exit.  The error and leak summary of each program is printed.
#   scripts/memcheck.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

packages+=(valgrind)
install_packages
build build-memcheck "${everything[@]}" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug
ensure_display

bin=$root/build-memcheck/bin
runs=(
  "runtime_test *"
  "argconv_test *"
  "gl_wrappers_test Wrappers.QueriesWriteIntoTheTarselArray:Wrappers.ARejectedArrayNeverReachesOpenGL"
  "gl_client_arrays_test ClientArrays.ArraysAFreeglutShapeLeftBehindHaveNoStorage"
  "glu_test Glu.SphereCoversPixelsInTheQuadricsDrawStyle:Glu.RejectedPeerOrPixelBufferIsNeverUsedAsAnAddress"
  "glut_core_test GlutScenario.DisplayAndReshapeReachTheReceiver"
)
status=0
for run in "${runs[@]}"; do
  read -r program filter <<<"$run"
  log=$root/build-memcheck/memcheck.$program.log
  echo "== $program $filter"
  if ! valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --keep-debuginfo=yes \
      --errors-for-leak-kinds=definite --suppressions="$root/scripts/memcheck.supp" --log-file="$log" \
      "$bin/$program" --gtest_filter="$filter" >/dev/null; then
    echo "memcheck failed: see $log"
    status=1
  fi
  grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:|suppressed:" "$log" | sed 's/^==[0-9]*== *//'
done
exit $status
