#!/usr/bin/env bash
# The cost of each page after the first, against a plain qpdf rewrite of the
# same document, in the same run. Every program runs on a 1-page and on a
# 1,000-page document; the difference between the two, over 999 pages, is its
# cost of a page without its start-up. Measured for the engine alone
# (engine_bench stamp) and for the whole stamping run (stamp_bench, block
# stamp with its own number on every page). Called by bench/run.sh with the
# build folder.
set -euo pipefail
build=${1:-build}
bench="$build/bench"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bench/engine_bench" ] && [ -x "$bench/stamp_bench" ] && [ -x "$bench/make_bench_pdf" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
rounds=${BENCH_ROUNDS:-5}

echo "== Cost of a page: 1,000 pages minus 1 page, against a qpdf rewrite of the same document"
for n in 1 1000; do
  mkdir -p "$work/$n"
  "$bench/make_bench_pdf" "$work/$n/in.pdf" "$work/$n/stamp.pdf" "$n" 2>/dev/null
done

# "seconds peak-kB cpu-seconds" of one command.
measure() { "$bench/engine_bench" measure "$@" 2>/dev/null | tail -1; }

declare -A best_t best_m best_c
keep() {  # name seconds kB cpu-seconds: the lowest of the rounds
  if [ -z "${best_t[$1]:-}" ] || awk "BEGIN{exit !($2 < ${best_t[$1]})}"; then best_t[$1]=$2; fi
  if [ -z "${best_m[$1]:-}" ] || [ "$3" -lt "${best_m[$1]}" ]; then best_m[$1]=$3; fi
  if [ -z "${best_c[$1]:-}" ] || awk "BEGIN{exit !($4 < ${best_c[$1]})}"; then best_c[$1]=$4; fi
}
# The programs take turns within each round, so that a change in the
# machine's load falls on all of them alike.
for _ in $(seq "$rounds"); do
  for n in 1 1000; do
    d="$work/$n"
    read -r t m c < <(measure qpdf "$d/in.pdf" "$d/copy.pdf")
    keep "qpdf$n" "$t" "$m" "$c"
    read -r t m c < <(measure "$bench/engine_bench" stamp "$d/in.pdf" "$d/engine.pdf")
    keep "engine$n" "$t" "$m" "$c"
    rm -rf "$d/run"
    read -r t m c < <(measure "$bench/stamp_bench" --stamp-data "$here/block_stamp.vlxdt" --number 1 \
        --all-pages --increment --out "$d/run" "$d/in.pdf")
    keep "run$n" "$t" "$m" "$c"
  done
done

# The goal is on processor time (user and system): on a machine shared with
# other work, the time that passes depends on that work as much as on the
# program. The time that passed is shown beside it.
args=()
for k in qpdf engine run; do
  args+=(-v "${k}_t1=${best_t[${k}1]}" -v "${k}_t=${best_t[${k}1000]}" -v "${k}_c1=${best_c[${k}1]}"
         -v "${k}_c=${best_c[${k}1000]}" -v "${k}_m1=${best_m[${k}1]}" -v "${k}_m=${best_m[${k}1000]}")
done
awk "${args[@]}" 'BEGIN {
  names["qpdf"] = "qpdf rewrite"; names["engine"] = "PdfEngine stamp (engine)"; names["run"] = "stamping run (stamp_bench)"
  t1["qpdf"] = qpdf_t1; t["qpdf"] = qpdf_t; c1["qpdf"] = qpdf_c1; c["qpdf"] = qpdf_c; m1["qpdf"] = qpdf_m1; m["qpdf"] = qpdf_m
  t1["engine"] = engine_t1; t["engine"] = engine_t; c1["engine"] = engine_c1; c["engine"] = engine_c
  m1["engine"] = engine_m1; m["engine"] = engine_m
  t1["run"] = run_t1; t["run"] = run_t; c1["run"] = run_c1; c["run"] = run_c; m1["run"] = run_m1; m["run"] = run_m
  printf "  %-28s %15s %15s %17s %13s\n", "", "1 page cpu/time", "1000 cpu/time", "a page cpu/time", "peak growth"
  split("qpdf engine run", keys, " ")
  for (i = 1; i <= 3; ++i) {
    k = keys[i]
    pc[k] = (c[k] - c1[k]) / 999; pt[k] = (t[k] - t1[k]) / 999; g[k] = m[k] - m1[k]
    printf "  %-28s %6.3f/%6.3fs %6.3f/%6.3fs %6.3f/%6.3fms %10dkB\n", names[k], c1[k], t1[k], c[k], t[k],
           pc[k] * 1000, pt[k] * 1000, g[k]
  }
  for (i = 2; i <= 3; ++i) {
    k = keys[i]
    rc = pc[k] / pc["qpdf"]; rt = pt[k] / pt["qpdf"]; rm = g[k] / (g["qpdf"] > 0 ? g["qpdf"] : 1)
    printf "  %-6s processor time of a page  %.2f x rewrite (goal <= 1.50): %s  (time passed: %.2f x)\n", k, rc,
           (rc <= 1.5 ? "met" : "NOT MET"), rt
    printf "  %-6s peak memory growth        %.2f x rewrite (goal <= 1.10): %s\n", k, rm, (rm <= 1.1 ? "met" : "NOT MET")
  }
}'
