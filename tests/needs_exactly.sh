#!/usr/bin/env bash
# needs_exactly.sh LIBRARY NEEDED...: LIBRARY's NEEDED entries are exactly the
# names given, in any order; diff shows the difference.
set -euo pipefail
library=$1
shift
diff <(printf '%s\n' "$@" | sort) <(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
