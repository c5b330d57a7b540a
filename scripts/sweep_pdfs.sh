#!/usr/bin/env bash
# Real-file sweep: stamps sound PDFs as a law office would and judges each
# stamped copy with poppler against its source.
#
#   scripts/sweep_pdfs.sh [-b BUILD] [-j JOBS] [-t SECONDS] [-o FOLDER]
#                         [-r DPI] [-p PAGES] [-B] PDF-or-FOLDER...
#
#   -b BUILD    the build whose bench/stamp_bench runs (default: build)
#   -j JOBS     files stamped side by side (default 4)
#   -t SECONDS  time limit of one stamping run (default 120)
#   -o FOLDER   where the results go (default: a new folder in $TMPDIR)
#   -r DPI      resolution of the render check (default 36)
#   -p PAGES    pages compared by the render check, from the first (default
#               3; 0: every page). Words and stamps are checked on every page.
#   -B          also stamp each file with the block stamp on its first page
#   -c CACHE    keep what poppler reads in the sources (pages, words, renders)
#               in CACHE, by their contents, for the next sweep of the same files
#
# Folders are searched for *.pdf; the files are stamped in the order given. Each file is stamped by
# BUILD/bench/stamp_bench with the circular stamp on every page (its line
# above the number a word no source holds), under the time limit, and its
# outcome is classed: stamped (silently), caution (the kind: the message's
# first words with names and figures left out), refused (the reason, the
# same way), hang, crash. Then a stamped copy is read with poppler against
# its source, and any of these is a finding:
#   pages       the copy shows other pages than poppler shows in the source
#   nostamp     a page does not show the stamp's word
#   sideways    the stamp's word shows, but not upright
#   lostwords   a word of a source page is missing from the copy's page
#   render      the copy's page, rendered (pdftoppm -r DPI, grey), differs
#               from the source's outside one box of the stamp's size (the
#               stamp's size is measured first, on a blank page): an
#               annotation, image or drawing that poppler shows in the
#               source and not in the copy (first PAGES pages)
#   unreadable  poppler cannot read the copy; nofile: not one stamped file
#   refused-sound, caution-sound
#               a refusal, or a caution that the file is damaged or that the
#               stamp runs past the edge, of a file that pdfinfo and
#               pdftotext read with nothing on their error output (a refusal
#               naming a password or a page too small for the stamp is none)
#   hang, crash, stray (a refused run left files), changed (the source was changed)
# Prints one line per finding ("class: file: detail"), then the outcomes
# counted per class and the findings per class. Keeps in FOLDER:
# outcomes.tsv (file, run, outcome, pages poppler shows, whether poppler
# reads it without a word, seconds), findings.txt, and per finding the bench's output
# (FOLDER/runs/N.*). Exits 1 on any finding.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/poppler_checks.sh
. "$here/poppler_checks.sh"

# --- One file (run by the parallel workers) ---------------------------------

# The message of a run, on one line: what the bench printed after the file's
# figures (the line after its heading), the total left out.
run_message() {  # stdout-file
    awk '!seen { seen = /^file +seconds/; next } /^total / { exit } NR > 0 && !first { first = 1; next }
        { sub(/^  /, ""); printf "%s%s", (n++ ? " | " : ""), $0 }' "$1"
}

# The kind of a message: each of its parts (" | ") with the engine's
# lead-ins dropped, a repair told by its reason (the words in brackets),
# names, paths and figures left out, each kind once; at most 100 characters.
message_kind() {
    sed -E 's/"[^"]*"/"_"/g; s#/(work|tmp|usr|home|root)/[^ ]*#_#g; s/[0-9]+(\.[0-9]+)?/N/g' | LC_ALL=C awk '
        {
            n = split($0, part, / \| /)
            for (i = 1; i <= n; i++) {
                p = part[i]
                sub(/^note: /, "", p)
                sub(/^A (warning|error) occurred while processing your PDF code\. -?N: /, "", p)
                sub(/^The file "_" is damaged; it was repaired to be stamped:$/, "", p)
                if (p == "" || p ~ /^Continue writes/) continue
                if (sub(/^The file "_" is damaged and was repaired: [^(]*\(/, "", p)) {
                    depth = 1
                    for (j = 1; j <= length(p) && depth > 0; j++) {
                        c = substr(p, j, 1)
                        if (c == "(") depth++
                        else if (c == ")") depth--
                    }
                    p = "damaged: " substr(p, 1, j - 2)
                }
                if (!(p in seen)) { seen[p] = 1; kind = kind (kind == "" ? "" : " | ") p }
            }
            print substr(kind, 1, 100)
        }'
}

# Of the lost_words lines read on the input, those of the pages whose words
# were not only cut or joined otherwise: poppler may group the letters of a
# line beside the stamp otherwise ("TEX." read as "T", "X." and "E"), so a
# page's words count as lost only when the copy's page has fewer of one of
# their letters than the source's page (variables of sweep_one).
regrouped_only() {
    LC_ALL=C awk -F'\t' '
        FILENAME == ARGV[1] { n = split($2, c, ""); for (i = 1; i <= n; i++) src[$1, c[i]]++; next }
        FILENAME == ARGV[2] { n = split($2, c, ""); for (i = 1; i <= n; i++) out[$1, c[i]]++; next }
        {
            line = $0
            split(line, f, " ")
            page = f[2]; sub(/:$/, "", page)
            if (page == "all") { print line; next }
            for (k in src) {
                split(k, pk, SUBSEP)
                if (pk[1] == page && src[k] > out[k] + 0) { print line; next }
            }
        }' "$tmp/src.words" "$tmp/out.words" -
}

sweep_one() {  # index file
    local index=$1 file=$2 status
    local tmp=$SWEEP_WORK/tmp/$index
    rm -rf "$tmp"
    mkdir -p "$tmp"
    local before source_pages source_listed sound=1 have_words=0 started=$EPOCHREALTIME
    before=$(md5sum < "$file")
    # What poppler reads in the source, kept by its contents with -c.
    local cached=""
    [ -z "$SWEEP_CACHE" ] || cached=$SWEEP_CACHE/${before%% *}
    : > "$tmp/probe"
    if [ -n "$cached" ] && [ -f "$cached.info" ]; then
        read -r sound have_words source_pages source_listed < "$cached.info"
        [ "$source_pages" != - ] || { source_pages=""; source_listed=""; }
        [ $have_words = 0 ] || cp "$cached.words" "$tmp/src.words"
        [ ! -f "$cached.probe" ] || cp "$cached.probe" "$tmp/probe"
    else
        # Sound: poppler reads it without a word on its error output.
        read -r source_pages source_listed <<< "$(poppler_pages "$file" "$tmp/probe")"
        if [ -n "$source_pages" ] && poppler_words "$file" "$tmp/src.words" "$tmp/probe"; then have_words=1; else sound=0; fi
        [ ! -s "$tmp/probe" ] || sound=0
        if [ -n "$cached" ]; then
            [ $have_words = 0 ] || cp "$tmp/src.words" "$cached.words"
            [ ! -s "$tmp/probe" ] || cp "$tmp/probe" "$cached.probe"
            echo "$sound $have_words ${source_pages:--} ${source_listed:--}" > "$cached.info.$$"
            mv "$cached.info.$$" "$cached.info"
        fi
    fi

    local run
    for run in $SWEEP_RUNS; do
        local data=$SWEEP_WORK/$run.vlxdt out=$tmp/out-$run args=() last=1
        [ "$run" = circle ] && { args=(--all-pages); last=0; }
        rm -rf "$out"
        status=0
        (timeout -k 5 "$SWEEP_LIMIT" "$SWEEP_BENCH" --stamp-data "$data" --number 1 "${args[@]}" --out "$out" "$file" \
            > "$tmp/$run.stdout" 2> "$tmp/$run.stderr"; exit $?) 2> /dev/null || status=$?
        local outcome message kind findings=()
        message=$(run_message "$tmp/$run.stdout")
        kind=$(message_kind <<< "$message")
        if [ $status -eq 124 ] || [ $status -eq 137 ]; then
            outcome=hang; findings+=("hang: limit of $SWEEP_LIMIT s")
        elif [ $status -gt 128 ]; then
            outcome=crash; findings+=("crash: signal $((status - 128))")
        elif [ $status -eq 1 ]; then
            outcome="refused: $kind"
            [ -z "$(find "$out" -mindepth 1 2> /dev/null | head -1)" ] || findings+=("stray: a refused run wrote files")
            if [ $sound = 1 ] && ! grep -qiE 'protected by a password and|too small|smaller than' <<< "$message"; then
                findings+=("refused-sound: $kind")
            fi
        elif [ $status -eq 0 ] && [ -z "$message" ]; then
            outcome=stamped
        elif [ $status -eq 0 ]; then
            outcome="caution: $kind"
            if [ $sound = 1 ] && grep -qiE 'damaged|past the edge' <<< "$message"; then
                findings+=("caution-sound: $kind")
            fi
        else
            outcome="error $status: $kind"; findings+=("crash: exit status $status")
        fi
        [ "$before" = "$(md5sum < "$file")" ] || findings+=("changed: the source was changed")
        if [ $status -eq 0 ]; then
            check_copy
        fi
        local tenths=$(((${EPOCHREALTIME/./} - ${started/./}) / 100000))
        printf '%s\t%s\t%s\t%s\t%s\t%d.%d\n' "$file" "$run" "$outcome" "${source_pages:-?}" "$sound" \
            $((tenths / 10)) $((tenths % 10)) > "$SWEEP_WORK/res/$index.$run"
        if [ ${#findings[@]} -ne 0 ]; then
            local f
            for f in "${findings[@]}"; do
                printf '%s: %s [%s]: %s\n' "${f%%: *}" "$file" "$run" "${f#*: }"
            done >> "$SWEEP_WORK/res/$index.$run.findings"
            cat "$SWEEP_WORK/res/$index.$run.findings"
            mkdir -p "$SWEEP_WORK/runs"
            cp "$tmp/$run.stdout" "$SWEEP_WORK/runs/$index.$run.stdout"
            cp "$tmp/$run.stderr" "$SWEEP_WORK/runs/$index.$run.stderr"
            cp "$tmp/probe" "$SWEEP_WORK/runs/$index.probe"
        fi
    done
    rm -rf "$tmp"
}

# Judges the stamped copy of a run that reported success (variables of
# sweep_one); adds to `findings`.
check_copy() {
    local copies=() f
    while IFS= read -r f; do copies+=("$f"); done < <(find "$out" -name '*.pdf' | LC_ALL=C sort)
    if [ ${#copies[@]} -ne 1 ]; then
        findings+=("nofile: ${#copies[@]} stamped files"); return
    fi
    local copy=${copies[0]} out_pages out_listed
    read -r out_pages out_listed <<< "$(poppler_pages "$copy")"
    if [ -z "$out_pages" ] || ! poppler_words "$copy" "$tmp/out.words"; then
        findings+=("unreadable: poppler cannot read the copy"); return
    fi
    if [ -n "$source_pages" ] && [ "$out_pages" -ne "$source_pages" ]; then
        findings+=("pages: the source shows $source_pages pages (its page tree lists $source_listed), the copy $out_pages")
    fi
    local stamped=$out_pages marks
    [ "$last" -eq 0 ] || [ "$last" -gt "$out_pages" ] || stamped=$last
    marks=$(stamp_pages "$tmp/out.words" 1 "$stamped")
    if grep -q '^missing' <<< "$marks"; then findings+=("nostamp: pages $(grep '^missing' <<< "$marks" | cut -c10- | cut -c1-80)"); fi
    if grep -q '^sideways' <<< "$marks"; then findings+=("sideways: pages $(grep '^sideways' <<< "$marks" | cut -c11- | cut -c1-80)"); fi
    # The stamp's whole area around each of its words (measured on the blank
    # page): a word of the page under the stamp that poppler reads joined to
    # a letter of the stamp is not lost.
    LC_ALL=C awk -F'\t' -v mark="$mark" -v frame="$(cat "$SWEEP_WORK/$run.frame")" '
        BEGIN { split(frame, d, " "); OFS = "\t" }
        { print }
        index($2, mark) { print $1, mark, 0, 0, $5 + d[1], $6 + d[2], $7 + d[3], $8 + d[4] }' \
        "$tmp/out.words" > "$tmp/out.framed"
    if [ $have_words = 1 ]; then
        local lost whole=""
        [ "$out_pages" -eq "$source_pages" ] || whole=1
        lost=$(lost_words "$tmp/src.words" "$tmp/out.framed" $whole | regrouped_only | head -3 | paste -sd';' -)
        [ -z "$lost" ] || findings+=("lostwords: $lost")
    fi
    # The render outside the stamp.
    if [ -n "$source_pages" ] && [ "$out_pages" -eq "$source_pages" ] && [ "$source_pages" -gt 0 ]; then
        local upto=$source_pages
        [ "$SWEEP_PAGES" -eq 0 ] || [ "$SWEEP_PAGES" -ge "$upto" ] || upto=$SWEEP_PAGES
        local renders=$tmp/r-src
        [ -z "$cached" ] || renders=$cached.r$SWEEP_DPI-$upto
        mkdir -p "$tmp/r-out"
        rm -f "$tmp"/r-out/*
        if [ ! -d "$renders" ]; then
            rm -rf "$tmp/r-src.new"
            mkdir -p "$tmp/r-src.new"
            timeout -k 5 120 pdftoppm -q -gray -r "$SWEEP_DPI" -f 1 -l "$upto" "$file" "$tmp/r-src.new/p" \
                && mv "$tmp/r-src.new" "$renders"
        fi
        if [ -d "$renders" ] && timeout -k 5 120 pdftoppm -q -gray -r "$SWEEP_DPI" -f 1 -l "$upto" "$copy" "$tmp/r-out/p"; then
            local diff
            diff=$(/usr/bin/python3 "$here/render_diff.py" "$renders" "$tmp/r-out" $(cat "$SWEEP_WORK/$run.box") \
                | head -3 | paste -sd';' -) || true
            [ -z "$diff" ] || findings+=("render: $diff")
        fi
    fi
}

if [ "${1:-}" = --one ]; then
    sweep_one "$2" "$3"
    exit 0
fi

# --- The sweep ----------------------------------------------------------------

build=$repo/build
jobs=4
limit=120
results=""
dpi=36
pages=3
runs=circle
cache=""
while getopts "b:j:t:o:r:p:Bc:h" opt; do
    case $opt in
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    t) limit=$OPTARG ;;
    o) results=$OPTARG ;;
    r) dpi=$OPTARG ;;
    p) pages=$OPTARG ;;
    B) runs="circle block" ;;
    c) cache=$OPTARG ;;
    *) sed -n '2,46p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "sweep_pdfs: give the PDFs or folders to sweep (-h for help)" >&2; exit 2; }
bench=$(cd "$build" && pwd)/bench/stamp_bench
[ -x "$bench" ] || { echo "sweep_pdfs: $bench is missing: build it first" >&2; exit 2; }
for tool in pdfinfo pdftotext pdftoppm /usr/bin/python3; do
    command -v $tool > /dev/null || { echo "sweep_pdfs: $tool is needed (poppler-utils, python3)" >&2; exit 2; }
done

[ -n "$results" ] || results=$(mktemp -d "${TMPDIR:-/tmp}/sweep-pdfs.XXXXXX")
mkdir -p "$results"
results=$(cd "$results" && pwd)
work=$results
rm -rf "$work/res" "$work/runs" "$work/tmp"
mkdir -p "$work/res" "$work/tmp" "$work/home"

# The stamps: the bench's block stamp with its first line a word no source
# holds, and the circular stamp with that word on its line above the number.
mark=Xqzvlxmark
{ echo "$mark"; sed -n '2,15p' "$repo/bench/block_stamp.vlxdt"; echo 1; sed -n '17,$p' "$repo/bench/block_stamp.vlxdt"; } \
    > "$work/block.vlxdt"
# The circular stamp goes to the top right corner, the block stamp stays at
# the bottom centre.
{ printf 'Cabinet Martin\nAvocats\n%s\nPièce\n\n\n' "$mark"; sed -n '7,14p' "$repo/bench/block_stamp.vlxdt"
  printf '2-5\n2\n'; sed -n '17,26p' "$repo/bench/block_stamp.vlxdt"; echo 0
  sed -n '28,$p' "$repo/bench/block_stamp.vlxdt"; } > "$work/circle.vlxdt"
# The words poppler may read of the stamps' lines, and the letters of the rim.
stamp_words=$work/stamp.words
{ sed -n '1,6p' "$work/block.vlxdt" "$work/circle.vlxdt" | tr -s ' \t' '\n\n'
  sed -n '1,2p' "$work/circle.vlxdt" | grep -o . ; } | grep -v '^ *$' | LC_ALL=C sort -u > "$stamp_words" || true

export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
if [ -n "$cache" ]; then mkdir -p "$cache"; cache=$(cd "$cache" && pwd); fi
export SWEEP_CACHE=$cache SWEEP_WORK=$work SWEEP_BENCH=$bench SWEEP_LIMIT=$limit SWEEP_DPI=$dpi SWEEP_PAGES=$pages SWEEP_RUNS=$runs
export mark stamp_words

# The stamp's size on the render: a blank page stamped, the box of the
# pixels that differ.
# shellcheck source=scripts/sample_pdfs.sh
. "$here/sample_pdfs.sh"
pdf_new "$work/blank.pdf"
pdf_obj 1 "<< /Type /Catalog /Pages 2 0 R >>"
pdf_obj 2 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
pdf_obj 3 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"
pdf_end 1
for run in $runs; do
    rm -rf "$work/tmp/cal"
    mkdir -p "$work/tmp/cal/a" "$work/tmp/cal/b"
    "$bench" --stamp-data "$work/$run.vlxdt" --number 1 --out "$work/tmp/cal/out" "$work/blank.pdf" > /dev/null 2>&1 \
        || { echo "sweep_pdfs: the $run stamp cannot be put on a blank page" >&2; exit 2; }
    pdftoppm -gray -r "$dpi" "$work/blank.pdf" "$work/tmp/cal/a/p"
    pdftoppm -gray -r "$dpi" "$work/tmp/cal/out"/*.pdf "$work/tmp/cal/b/p"
    /usr/bin/python3 -c '
import os, sys
sys.path.insert(0, sys.argv[1])
from render_diff import read_pgm, differing
page = lambda d: read_pgm(os.path.join(d, sorted(os.listdir(d))[0]))[2]
points = differing(page(sys.argv[2]), page(sys.argv[3]), 0)
xs, ys = [p[0] for p in points], [p[1] for p in points]
print(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
' "$here" "$work/tmp/cal/a" "$work/tmp/cal/b" > "$work/$run.box"
    # The stamp's area about its word, in points: from the word's box to the
    # box of the pixels that differ.
    poppler_words "$work/tmp/cal/out"/*.pdf "$work/tmp/cal/words"
    /usr/bin/python3 -c '
import os, sys
sys.path.insert(0, sys.argv[1])
from render_diff import read_pgm, differing
page = lambda d: read_pgm(os.path.join(d, sorted(os.listdir(d))[0]))[2]
points = differing(page(sys.argv[2]), page(sys.argv[3]), 0)
k = 72.0 / float(sys.argv[4])
box = (min(p[0] for p in points) * k, min(p[1] for p in points) * k,
       (max(p[0] for p in points) + 1) * k, (max(p[1] for p in points) + 1) * k)
for line in open(sys.argv[5]):
    f = line.rstrip("\n").split("\t")
    if sys.argv[6] in f[1]:
        word = [float(v) for v in f[4:8]]
        print(" ".join("%.1f" % (box[i] - word[i] + (-3 if i < 2 else 3)) for i in range(4)))
        break
' "$here" "$work/tmp/cal/a" "$work/tmp/cal/b" "$dpi" "$work/tmp/cal/words" "$mark" > "$work/$run.frame"
    [ -s "$work/$run.frame" ] || { echo "sweep_pdfs: the $run stamp's word cannot be read on a blank page" >&2; exit 2; }
done
rm -rf "$work/tmp/cal"

# The files in the order given, a folder's in the order of their names.
list=$work/files.txt
for arg in "$@"; do
    if [ -d "$arg" ]; then find "$arg" -type f -iname '*.pdf' | LC_ALL=C sort; else printf '%s\n' "$arg"; fi
done > "$list"
total=$(wc -l < "$list")
echo "sweep_pdfs: $total files, runs: $runs (box $(cat "$work/circle.box") px at $dpi dpi), $jobs side by side, $limit s each, with $bench"
start=$SECONDS
awk '{ printf "%d\n%s\n", NR, $0 }' "$list" | tr '\n' '\0' | xargs -0 -n 2 -P "$jobs" bash "$here/sweep_pdfs.sh" --one

cat "$work"/res/*.circle "$work"/res/*.block 2> /dev/null | LC_ALL=C sort > "$work/outcomes.tsv" || true
cat "$work"/res/*.findings 2> /dev/null | LC_ALL=C sort > "$work/findings.txt" || true
rm -rf "$work/tmp" "$work/res"
echo "sweep_pdfs: $total files in $((SECONDS - start)) s"
echo "outcomes:"
awk -F'\t' '{ c = $3; sub(/:.*/, "", c); print $2 " " c }' "$work/outcomes.tsv" | LC_ALL=C sort | uniq -c | sed 's/^/  /'
echo "cautions and refusals by kind:"
awk -F'\t' '$3 != "stamped" { print $2 " " $3 }' "$work/outcomes.tsv" | LC_ALL=C sort | uniq -c | sort -rn | sed 's/^/  /'
found=$(wc -l < "$work/findings.txt")
echo "findings: $found"
cut -d: -f1 "$work/findings.txt" | LC_ALL=C sort | uniq -c | sed 's/^/  /'
echo "sweep_pdfs: results in $work"
[ "$found" -eq 0 ]
