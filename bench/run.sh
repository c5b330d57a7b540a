#!/usr/bin/env bash
# Benchmarks of Vellox, run by `make bench`: bash bench/run.sh <build-dir>.
# Each benchmark is compared in the same run with a reference measured on this
# machine, and its figures are printed with the goal.
set -euo pipefail
build=${1:-build}
bench="$build/bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Best (lowest) "seconds peak-kB" of three runs of a command (its processor
# time, the third figure, is left aside here).
best_of_3() {
  local best_t="" best_m=""
  for _ in 1 2 3; do
    read -r t m _ < <("$bench/engine_bench" measure "$@" 2>/dev/null | tail -1)
    if [ -z "$best_t" ] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; fi
    if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

if [ -x "$bench/engine_bench" ]; then
  echo "== PDF engine: 1,000 pages, a different stamp (circle, number, four lines) on every page"
  "$bench/make_bench_pdf" "$work/in.pdf" "$work/stamp.pdf" 1000
  read -r ov_t ov_m < <(best_of_3 qpdf --overlay "$work/stamp.pdf" --repeat=1 -- "$work/in.pdf" "$work/overlay.pdf")
  read -r cp_t cp_m < <(best_of_3 qpdf "$work/in.pdf" "$work/copy.pdf")
  read -r st_t st_m < <(best_of_3 "$bench/engine_bench" stamp "$work/in.pdf" "$work/out.pdf")
  read -r sp_t sp_m < <(best_of_3 "$bench/engine_bench" split "$work/out.pdf" "$work/pieces" 100)
  awk -v ov_t="$ov_t" -v ov_m="$ov_m" -v cp_t="$cp_t" -v cp_m="$cp_m" -v st_t="$st_t" -v st_m="$st_m" \
      -v sp_t="$sp_t" -v sp_m="$sp_m" -v in_s="$(stat -c %s "$work/in.pdf")" -v out_s="$(stat -c %s "$work/out.pdf")" '
    BEGIN {
      printf "  qpdf --overlay (fixed stamp)   %7.3f s %8d kB\n", ov_t, ov_m
      printf "  qpdf copy                      %7.3f s %8d kB\n", cp_t, cp_m
      printf "  PdfEngine stamp                %7.3f s %8d kB\n", st_t, st_m
      printf "  PdfEngine split into 100       %7.3f s %8d kB\n", sp_t, sp_m
      printf "  input %d bytes, stamped output %d bytes\n", in_s, out_s
      rt = st_t / ov_t; rm = st_m / cp_m
      printf "  time   %.2f x overlay (goal <= 0.50): %s\n", rt, (rt <= 0.5 ? "met" : "NOT MET")
      printf "  memory %.2f x copy    (goal <= 1.50): %s\n", rm, (rm <= 1.5 ? "met" : "NOT MET")
    }'
fi

if [ -x "$bench/engine_bench" ]; then
  echo "== Page content scan (before the stamp is added), decoded content read once, best of 20 rounds"
  "$bench/engine_bench" scan "$work/in.pdf" | sed 's/^/  /'
fi

# Further benchmarks add themselves here.
for extra in "$(dirname "$0")"/run-*.sh; do
  [ -e "$extra" ] && bash "$extra" "$build"
done
exit 0
