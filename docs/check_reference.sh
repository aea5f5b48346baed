#!/usr/bin/env bash
# check_reference.sh GENERATOR: the committed pages of docs/ are what GENERATOR
# writes; methods.md names exactly the methods the libraries export; every name
# a hand-written method is said to report, and every error kind of
# docs/departures.def, is a string of the modules' sources.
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
# Guard rows take their kinds from the precondition lists themselves; the
# reported names and the other rows' kinds must be strings of the sources.
missing=0
while read -r text; do
  grep -rqF --include='*.cpp' --include='*.h' "\"$text\"" "$root"/{include,argconv,gl,glut,glu} ||
    { echo "no module source holds \"$text\""; missing=1; }
done < <("$1" strings)
[ "$missing" -eq 0 ]
echo "docs: up to date, $(grep -c '^| `' "$root/docs/methods.md") methods"
