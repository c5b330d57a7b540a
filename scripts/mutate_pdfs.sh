#!/usr/bin/env bash
# Mutation harness: stamps damaged copies of PDFs and reports what a law
# office must never see.
#
#   scripts/mutate_pdfs.sh [-b BUILD] [-n COPIES] [-t SECONDS] [-s FIRST-SEED] [PDF...]
#
# Each PDF (by default: the generated sample documents, a document of the
# benchmark generator, and up to 20 PDFs under /usr/share/doc) is also
# expanded with qpdf --qdf, so that changes reach the page content, not only
# compressed bytes. For each, COPIES damaged copies (tools/pdf_mutate, seeds
# counting from FIRST-SEED) are stamped by BUILD/bench/stamp_bench, on every
# page, with a time limit, every other one split into pieces. Reported:
#   crash      the bench died of a signal
#   sanitizer  AddressSanitizer / UndefinedBehaviorSanitizer reported an error
#   hang       the time limit was reached
#   stray      a refused copy left files in the destination, or a stamped one
#              left anything but PDFs and their folders (temporary files)
#   changed    the damaged copy itself was changed
# Each finding keeps its copy and the bench's output in the findings folder.
# BUILD defaults to build-asan (`make sanitize`) when it exists, else build.
# Exits 1 when anything was found.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/sample_pdfs.sh
. "$here/sample_pdfs.sh"

build=""
copies=30
limit=60
seed=1
while getopts "b:n:t:s:h" opt; do
    case $opt in
    b) build=$OPTARG ;;
    n) copies=$OPTARG ;;
    t) limit=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ -z "$build" ]; then
    if [ -x "$repo/build-asan/bench/stamp_bench" ]; then build=$repo/build-asan; else build=$repo/build; fi
fi
bench=$build/bench/stamp_bench
mutate=$build/tools/pdf_mutate
for tool in "$bench" "$mutate"; do
    [ -x "$tool" ] || { echo "mutate_pdfs: $tool is missing: build it first (make build, or make sanitize)" >&2; exit 2; }
done
command -v qpdf > /dev/null || { echo "mutate_pdfs: qpdf is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mutate-pdfs.XXXXXX")
findings=$work/findings
mkdir -p "$work/in" "$findings" "$work/home"

# The documents to damage.
inputs=("$@")
if [ ${#inputs[@]} -eq 0 ]; then
    make_sample_pdfs "$work/in"
    inputs=("$work/in"/*.pdf)
    if [ -x "$build/bench/make_bench_pdf" ]; then
        QT_QPA_PLATFORM=offscreen "$build/bench/make_bench_pdf" "$work/in/bench.pdf" "$work/in/bench-stamp.pdf" 3 \
            > /dev/null 2>&1 && inputs+=("$work/in/bench.pdf")
    fi
    while IFS= read -r f; do
        inputs+=("$f")
    done < <(find /usr/share/doc -name '*.pdf' -size -3M 2>/dev/null | LC_ALL=C sort | head -20)
fi
# Each also in expanded form, its streams uncompressed.
expanded=()
for f in "${inputs[@]}"; do
    x="$work/in/$(basename "$f" .pdf).qdf.pdf"
    qpdf --qdf --object-streams=disable "$f" "$x" > /dev/null 2>&1 || [ $? -eq 3 ] || continue
    expanded+=("$x")
done
inputs+=("${expanded[@]}")

export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

echo "mutate_pdfs: ${#inputs[@]} documents x $copies copies, $limit s each, with $bench"
runs=0 found=0 refused=0 stamped=0
for f in "${inputs[@]}"; do
    for ((i = 0; i < copies; i++)); do
        s=$((seed + i))
        name="$(basename "$f" .pdf)-$s"
        copy="$work/copy.pdf" out="$work/out"
        rm -rf "$out" "$copy"
        "$mutate" "$f" "$copy" "$s" > "$work/changes"
        before=$(md5sum < "$copy")
        args=(--all-pages --increment)
        [ $((i % 2)) -eq 0 ] || args=(--increment --pages "1>3#d")
        status=0
        # (The shell's own word on a crash is left out: the findings say it.)
        (timeout -k 5 "$limit" "$bench" --stamp-data "$repo/bench/block_stamp.vlxdt" --number 1 "${args[@]}" \
            --out "$out" "$copy" > "$work/stdout" 2> "$work/stderr"; exit $?) 2> /dev/null || status=$?
        runs=$((runs + 1))
        what=()
        if [ $status -eq 124 ] || [ $status -eq 137 ]; then
            what+=(hang)
        elif [ $status -gt 128 ]; then
            what+=("crash (signal $((status - 128)))")
        fi
        if grep -qE 'ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:' "$work/stderr"; then
            what+=(sanitizer)
        fi
        if [ "$before" != "$(md5sum < "$copy")" ]; then
            what+=(changed)
        fi
        if [ $status -eq 1 ]; then
            refused=$((refused + 1))
            if [ -n "$(find "$out" -mindepth 1 2>/dev/null | head -1)" ]; then what+=("stray (refused, yet wrote files)"); fi
        elif [ $status -eq 0 ]; then
            stamped=$((stamped + 1))
            if [ -n "$(find "$out" -mindepth 1 ! -type d ! -name '*.pdf' 2>/dev/null | head -1)" ]; then
                what+=("stray (left other files)")
            fi
        fi
        if [ ${#what[@]} -ne 0 ]; then
            found=$((found + 1))
            mkdir -p "$findings/$name"
            cp "$copy" "$findings/$name/copy.pdf"
            cp "$work/changes" "$work/stdout" "$work/stderr" "$findings/$name/"
            printf '%s\n' "$f seed $s" "${args[*]}" > "$findings/$name/how"
            echo "  $name: ${what[*]} (from $f, seed $s)"
        fi
    done
done
rm -rf "$work/out" "$work/copy.pdf"
echo "mutate_pdfs: $runs copies: $stamped stamped, $refused refused with a message, $found findings"
if [ "$found" -eq 0 ]; then
    rm -rf "$work"
    exit 0
fi
echo "mutate_pdfs: findings kept in $findings (copy.pdf, changes, stdout, stderr, how)"
exit 1
