#!/usr/bin/env bash
# rejects_format.sh COMPILER INCLUDE_DIR SOURCE: passes when COMPILER rejects
# SOURCE for a format that disagrees with its values, and for nothing else.
set -uo pipefail
if out=$("$1" -std=c++17 -fsyntax-only -Werror=format -I"$2" "$3" 2>&1); then
  echo "compiled: the wrong format was not seen"
  exit 1
fi
echo "$out"
echo "$out" | grep -qE '\[-Werror(=format=|,-Wformat)\]'
