#!/usr/bin/env bash
# expect.sh ends|works WITNESS MODE: runs a witness (witness.h) and judges it.
# "ends": the fault side must reach its fault (the "witness:" line) and then
# end abnormally: a signal, a non-zero exit, or no exit within the time given
# (a hang).  "works": the legal side must exit 0.
set -uo pipefail
expect=$1
shift
seconds=10
out=$(mktemp)
trap 'rm -f "$out"' EXIT
timeout -k 5 "$seconds" "$@" >"$out" 2>&1
status=$?
cat "$out"
case $expect in
  works)
    if [ "$status" -eq 0 ]; then
      echo "works: exit 0"
      exit 0
    fi
    echo "FAILED: the legal call did not work (exit status $status)"
    exit 1
    ;;
  ends)
    if ! grep -q '^witness: ' "$out"; then
      echo "FAILED: the fault was never reached (exit status $status)"
      exit 1
    fi
    if grep -q '^witness: survived' "$out"; then
      echo "FAILED: the fault no longer happens"
      exit 1
    fi
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "ends: hangs (no exit within $seconds s)"
    elif [ "$status" -gt 128 ]; then
      echo "ends: killed by signal $((status - 128)) ($(kill -l $((status - 128))))"
    elif [ "$status" -ne 0 ]; then
      echo "ends: exit status $status"
    else
      echo "FAILED: exited 0 after the fault"
      exit 1
    fi
    ;;
  *)
    echo "usage: expect.sh ends|works WITNESS MODE" >&2
    exit 2
    ;;
esac
