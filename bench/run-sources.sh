#!/usr/bin/env bash
# The cost of the 999 pages after the first, for the block and the circular
# stamp (its own number on every page), on documents of three makes: as Qt
# writes them, as pdfTeX writes them (text in arrays of kerned strings), and
# with their objects in object streams (the Qt document rewritten by qpdf).
# Each program runs on a 1-page and a 1,000-page document of each make; the
# difference is the cost of 999 pages without the start-up. It is set against
# a plain qpdf rewrite of the same document and against the stamping bench of
# an earlier version (BENCH_BASE, by default fbedc9d, the version before the
# checks of the content; built once by scripts/compare_stamps.sh --build in
# build-compare/). Processor time (user and system), the best of BENCH_ROUNDS
# rounds (default 3), the programs taking turns within each round. Called by
# bench/run.sh with the build folder.
set -euo pipefail
build=${1:-build}
bench="$build/bench"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bench/engine_bench" ] && [ -x "$bench/stamp_bench" ] && [ -x "$bench/make_bench_pdf" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
rounds=${BENCH_ROUNDS:-3}
base_rev=${BENCH_BASE:-fbedc9d}

echo "== Cost of 999 pages (1,000 pages minus 1), block and circular stamps, against a qpdf rewrite and $base_rev"
base=""
if base=$(bash "$here/../scripts/compare_stamps.sh" --build "$base_rev" 2>"$work/base.log") && [ -x "$base" ]; then
  :
else
  echo "  (the stamping bench of $base_rev could not be built: $(tail -1 "$work/base.log"))"
  base=""
fi

# The stamp-data files: the block stamp, and the same with the circular kind
# (line 16).
cp "$here/block_stamp.vlxdt" "$work/block.vlxdt"
awk 'NR == 16 { print 2; next } { print }' "$here/block_stamp.vlxdt" > "$work/circular.vlxdt"

makes=(qt tex objstm)
for n in 1 1000; do
  "$bench/make_bench_pdf" "$work/qt-$n.pdf" "$work/stamp.pdf" "$n" 2>/dev/null
  "$bench/make_bench_pdf" --tex "$work/tex-$n.pdf" "$n" 2>/dev/null
  qpdf --object-streams=generate "$work/qt-$n.pdf" "$work/objstm-$n.pdf"
done

# Processor seconds of one command.
cpu() { "$bench/engine_bench" measure "$@" 2>/dev/null | tail -1 | awk '{ print $3 }'; }
declare -A best
keep() {  # key seconds: the lowest of the rounds
  if [ -z "${best[$1]:-}" ] || awk "BEGIN{exit !($2 < ${best[$1]})}"; then best[$1]=$2; fi
}
for _ in $(seq "$rounds"); do
  for make in "${makes[@]}"; do
    for n in 1 1000; do
      in="$work/$make-$n.pdf"
      keep "qpdf/$make/$n" "$(cpu qpdf "$in" "$work/copy.pdf")"
      for stamp in block circular; do
        for side in head base; do
          prog="$bench/stamp_bench"
          [ "$side" = base ] && prog=$base
          [ -n "$prog" ] || continue
          rm -rf "$work/out"
          keep "$side/$stamp/$make/$n" "$(cpu "$prog" --stamp-data "$work/$stamp.vlxdt" --number 1 --all-pages \
              --increment --out "$work/out" "$in")"
        done
      done
    done
  done
done

printf '  %-8s %-9s %13s %13s %19s %13s %12s\n' "source" "stamp" "qpdf rewrite" "this version" "x rewrite (<= 1.5)" \
  "$base_rev" "x $base_rev"
for make in "${makes[@]}"; do
  for stamp in block circular; do
    args=(-v make="$make" -v stamp="$stamp" -v base_rev="$base_rev"
          -v q1="${best[qpdf/$make/1]}" -v q="${best[qpdf/$make/1000]}"
          -v h1="${best[head/$stamp/$make/1]}" -v h="${best[head/$stamp/$make/1000]}"
          -v b1="${best[base/$stamp/$make/1]:-}" -v b="${best[base/$stamp/$make/1000]:-}")
    awk "${args[@]}" 'BEGIN {
      pq = q - q1; ph = h - h1
      rq = pq > 0 ? ph / pq : 0
      line = sprintf("  %-8s %-9s %11.3f s %11.3f s %7.2f x %-9s", make, stamp, pq, ph, rq, (rq <= 1.5 ? "met" : "NOT MET"))
      if (b != "") { pb = b - b1; line = line sprintf(" %11.3f s %10.2f x", pb, pb > 0 ? ph / pb : 0) }
      print line
    }'
  done
done
