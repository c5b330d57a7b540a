#!/usr/bin/env bash
# The whole stamping run on 1,000 pages, every page stamped with the block
# stamp and its own number, against qpdf --overlay of a fixed stamp page on the
# same document, in the same run; then the same on a mix of real files (the
# PDFs under /usr/share/doc of 5 to 400 pages, one of each producer, up to
# BENCH_REAL_FILES of them, default 8), dropped together as one run, against
# qpdf --overlay of each, beside a plain qpdf copy of each (what reading and
# writing the files costs alone). Called by bench/run.sh with the build folder.
set -euo pipefail
build=${1:-build}
bench="$build/bench"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bench/stamp_bench" ] && [ -x "$bench/make_bench_pdf" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== Stamping run: 1,000 pages, block stamp with its own number on every page"
"$bench/make_bench_pdf" "$work/in.pdf" "$work/stamp.pdf" 1000 2>/dev/null

best_ov="" best_run="" best_mem=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  qpdf --overlay "$work/stamp.pdf" --repeat=1 -- "$work/in.pdf" "$work/overlay.pdf"
  t=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN{print a - b}')
  if [ -z "$best_ov" ] || awk "BEGIN{exit !($t < $best_ov)}"; then best_ov=$t; fi

  rm -rf "$work/out"
  # "in.pdf  seconds  pages  peak-MB" for the one file.
  read -r _ t pages mem < <("$bench/stamp_bench" --stamp-data "$here/block_stamp.vlxdt" --number 1 \
      --all-pages --increment --out "$work/out" "$work/in.pdf" 2>/dev/null | grep '^in.pdf')
  if [ -z "$best_run" ] || awk "BEGIN{exit !($t < $best_run)}"; then best_run=$t; fi
  if [ -z "$best_mem" ] || awk "BEGIN{exit !($mem < $best_mem)}"; then best_mem=$mem; fi
done
awk -v ov="$best_ov" -v run="$best_run" -v mem="$best_mem" -v pages="$pages" 'BEGIN {
  printf "  qpdf --overlay (fixed stamp)   %7.3f s\n", ov
  printf "  stamping run (%d pages)      %7.3f s %8.1f MB peak\n", pages, run, mem
  r = run / ov
  printf "  time   %.2f x overlay (goal <= 0.50): %s\n", r, (r <= 0.5 ? "met" : "NOT MET")
}'

# A mix of real files: one of each producer (the first word of the producer
# poppler reads), in name order, so that the same machine picks the same ones.
mapfile -t real < <(find /usr/share/doc -name '*.pdf' -size +30k -size -8M 2>/dev/null | sort | head -600 |
  while read -r f; do
    pdfinfo "$f" 2>/dev/null | awk -v f="$f" '
      /^Pages:/ { pages = $2 } /^Producer:/ { producer = $2 } /^Encrypted:/ { locked = ($2 != "no") }
      END { if (pages >= 5 && pages <= 400 && !locked) print (producer == "" ? "?" : producer) "\t" f }'
  done | awk -F'\t' '!seen[$1]++ { print $2 }' | head -"${BENCH_REAL_FILES:-8}")
[ "${#real[@]}" -gt 0 ] && [ -x "$bench/engine_bench" ] || exit 0
pages=0
for f in "${real[@]}"; do pages=$((pages + $(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ { print $2 }'))); done
echo "== Stamping run on ${#real[@]} real files ($pages pages), block stamp with its own number on every page"
cpu() { "$bench/engine_bench" measure "$@" 2>/dev/null | tail -1 | awk '{ print $3 }'; }
best_ov="" best_run="" best_copy=""
for _ in 1 2 3; do
  t=0 c=0
  for f in "${real[@]}"; do
    t=$(awk -v a="$t" -v b="$(cpu qpdf --overlay "$work/stamp.pdf" --repeat=1 -- "$f" "$work/overlay.pdf")" 'BEGIN { print a + b }')
    c=$(awk -v a="$c" -v b="$(cpu qpdf "$f" "$work/copy.pdf")" 'BEGIN { print a + b }')
  done
  if [ -z "$best_ov" ] || awk "BEGIN{exit !($t < $best_ov)}"; then best_ov=$t; fi
  if [ -z "$best_copy" ] || awk "BEGIN{exit !($c < $best_copy)}"; then best_copy=$c; fi
  rm -rf "$work/out"
  t=$(cpu "$bench/stamp_bench" --stamp-data "$here/block_stamp.vlxdt" --number 1 --all-pages --increment \
      --out "$work/out" "${real[@]}")
  if [ -z "$best_run" ] || awk "BEGIN{exit !($t < $best_run)}"; then best_run=$t; fi
done
awk -v ov="$best_ov" -v run="$best_run" -v copy="$best_copy" 'BEGIN {
  printf "  qpdf --overlay (fixed stamp), each file   %7.3f s processor time\n", ov
  printf "  qpdf copy, each file                      %7.3f s processor time (%.2f x overlay)\n", copy, copy / ov
  printf "  stamping run, the files dropped together  %7.3f s processor time\n", run
  r = run / ov
  printf "  time   %.2f x overlay (goal <= 0.50): %s\n", r, (r <= 0.5 ? "met" : "NOT MET")
}'
