#!/usr/bin/env bash
# The circular stamp with a 10,000-character upper rim line: the layout measures
# each rim character once, so the run takes well under a second. Called by
# bench/run.sh with the build folder.
set -euo pipefail
build=${1:-build}
bench="$build/bench"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bench/stamp_bench" ] && [ -x "$bench/make_bench_pdf" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== Circular stamp, upper rim line of 10,000 characters, one page"
"$bench/make_bench_pdf" "$work/in.pdf" "$work/stamp.pdf" 1 2>/dev/null
# The block stamp's data with the circular kind (line 16) and a long line 1.
long=$(printf 'Cabinet Martin %.0s' $(seq 700) | cut -c1-10000)
awk -v long="$long" 'NR == 1 { print long; next } NR == 16 { print 2; next } { print }' \
  "$here/block_stamp.vlxdt" > "$work/rim.vlxdt"
read -r _ t _ < <("$bench/stamp_bench" --stamp-data "$work/rim.vlxdt" --number 1 --out "$work/out" "$work/in.pdf" \
    2>/dev/null | grep '^in.pdf')
awk -v t="$t" 'BEGIN { printf "  stamping run %7.3f s (goal <= 1): %s\n", t, (t <= 1 ? "met" : "NOT MET") }'
