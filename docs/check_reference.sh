#!/usr/bin/env bash
# check_reference.sh GENERATOR: the committed docs/methods.md is what GENERATOR
# writes, and it names exactly the methods the libraries export.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$1" | diff -u "$root/docs/methods.md" - || {
  echo "docs/methods.md is stale: regenerate it with $1 > docs/methods.md"
  exit 1
}
diff -u <(cat "$root"/tests/exports/{gl,glut,glu}.txt | sort) \
        <(grep -o '^| `[^`]*` [0-9]* | `[A-Z][A-Za-z0-9_]*`' "$root/docs/methods.md" | sed 's/.*| `//; s/`$//' | sort)
echo "docs/methods.md: up to date, $(grep -c '^| `' "$root/docs/methods.md") methods"
