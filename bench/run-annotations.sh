#!/usr/bin/env bash
# Flattening annotations, called by bench/run.sh with the build folder: a page
# of 20,000 annotations, and a document whose 9,999 pages list the same 1,000.
# The engine's run is set against the PDF library's own flattening (what the
# engine used before), in the same run; the library's is stopped after
# ANNOT_BENCH_CAP seconds (10 unless set).
set -euo pipefail
build=${1:-build}
bench="$build/bench"
[ -x "$bench/annotation_bench" ] && [ -x "$bench/engine_bench" ] || exit 0
cap=${ANNOT_BENCH_CAP:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench/annotation_bench" make "$work"
# "seconds peak-kB outcome" of one command.
run() {
  local line rc
  set +e
  line=$("$bench/engine_bench" measure timeout "$cap" "$@" 2>/dev/null | tail -1)
  rc=$?
  set -e
  case $rc in
    0) echo "$line written" ;;
    3) echo "$line refused" ;;
    124) echo "$line stopped-after-${cap}s" ;;
    *) echo "$line failed($rc)" ;;
  esac
}
echo "== Annotations: 20,000 on one page; 9,999 pages listing the same 1,000"
printf "  %-44s %9s %9s  %s\n" "" "seconds" "peak-kB" "outcome"
for doc in many bomb; do
  row() {  # label, then the command's arguments
    local label=$1; shift
    read -r t m outcome < <(run "$bench/annotation_bench" "$@")
    printf "  %-44s %9s %9s  %s\n" "$doc.pdf, $label" "$t" "$m" "$outcome"
    rm -f "$work/out.pdf"
  }
  row "library's flattening (before)" library "$work/$doc.pdf" "$work/out.pdf"
  row "engine, stamp on page 1" stamp "$work/$doc.pdf" "$work/out.pdf"
  row "engine, stamp on every page" stamp "$work/$doc.pdf" "$work/out.pdf" all
done
awk -v t="$(run "$bench/annotation_bench" stamp "$work/many.pdf" "$work/out.pdf" | cut -d' ' -f1)" \
  'BEGIN { printf "  goal: 20,000 annotations stamped in seconds (< 5 s): %s\n", (t < 5 ? "met" : "NOT MET") }'
