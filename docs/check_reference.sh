#!/usr/bin/env bash
# check_reference.sh GENERATOR: the committed pages of docs/ are what GENERATOR
# writes; methods.md names exactly the methods the libraries export; every name
# a hand-written method is said to report, and every error kind behaviour.md
# gives, is a string of the modules' sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for page in methods glut behaviour; do
  "$1" "$page" | diff -u "$root/docs/$page.md" - || {
    echo "docs/$page.md is stale: regenerate it with $1 $page > docs/$page.md"
    exit 1
  }
done
diff -u <(cat "$root"/tests/exports/{gl,glut,glu}.txt | sort) \
        <(grep -o '^| `[^`]*` [0-9]* | `[A-Z][A-Za-z0-9_]*`' "$root/docs/methods.md" | sed 's/.*| `//; s/`$//' | sort)
sources=("$root"/gl/*.cpp "$root"/gl/*.h "$root"/glut/*.cpp "$root"/glut/*.h "$root"/glu/*.cpp)
missing=0
while read -r name; do
  grep -qF "\"$name\"" "${sources[@]}" || { echo "no method reports $name"; missing=1; }
done < <("$1" reported)
while read -r kind; do
  grep -qF "\"$kind\"" "${sources[@]}" || { echo "no module raises \"$kind\""; missing=1; }
done < <(sed -n 's/^Error kinds of the binding.s own: //p' "$root/docs/behaviour.md" | grep -o '"[A-Za-z]*"' | tr -d '"')
[ "$missing" -eq 0 ]
echo "docs: up to date, $(grep -c '^| `' "$root/docs/methods.md") methods"
