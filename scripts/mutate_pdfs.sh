#!/usr/bin/env bash
# Mutation harness: stamps damaged copies of PDFs and reports what a law
# office must never see.
#
#   scripts/mutate_pdfs.sh [-b BUILD] [-n COPIES] [-t SECONDS] [-s FIRST-SEED]
#                          [-o FOLDER] [-r] [PDF...]
#
#   -b BUILD    the build whose bench/stamp_bench and tools/pdf_mutate run;
#               by default build-asan (`make sanitize`) when it has them, else build
#   -n COPIES   damaged copies of each document (default 30)
#   -t SECONDS  time limit of one stamping run (default 60)
#   -s SEED     the seed of each document's first copy (default 1); copy i
#               has seed SEED+i, and the same seed always gives the same copy
#   -o FOLDER   where the findings are kept (default: a new folder in $TMPDIR)
#   -r          re-check: the PDFs given are stamped as they stand, no damage
#               made (e.g. the copy.pdf of earlier findings, after a change)
#
# Each PDF (by default: the generated sample documents, a document of the
# benchmark generator, and up to 20 PDFs under /usr/share/doc) is also
# expanded with qpdf --qdf, so that changes reach the page content, not only
# compressed bytes. For each, COPIES damaged copies (tools/pdf_mutate) are
# stamped by BUILD/bench/stamp_bench, with a time limit, alternately on every
# page and split into pieces by the page list "1>3#d" (with -r: each file both
# ways). The stamp's first line is a word no source holds. Reported, of any run:
#   crash       the bench died of a signal
#   sanitizer   AddressSanitizer / UndefinedBehaviorSanitizer reported an error
#   hang        the time limit was reached
#   stray       a refused copy left files in the destination, or a stamped one
#               left anything but PDFs and their folders (temporary files)
#   changed     the damaged copy itself was changed
# and of a run that reported success, read with poppler (pdfinfo, pdftotext):
#   nofile      no stamped file, or more than one, in the destination
#   unreadable  poppler cannot read the stamped file or one of its pieces
#   pages       the stamped file, or its pieces together, has fewer pages
#               than poppler shows for the copy, or more than its page tree
#               lists (poppler skips what it cannot show: the pages it
#               shows are counted, not the page tree's /Count)
#   nostamp     a page the run stamped, or a piece's first page, does not
#               show the stamp's word
#   sideways    the stamp's word shows, but not upright (its box taller than wide)
#   lostwords   a word poppler reads on a page of the copy is missing from the
#               same page of the stamped file (from the whole file, when it
#               has a page more than poppler shows for the copy)
# A copy that poppler cannot read itself is checked for its stamps only (it is
# counted in the summary). Each finding keeps, in its folder, the copy
# (copy.pdf), the damage made (changes), the run's arguments (how), the
# bench's output (stdout, stderr), what poppler found (poppler) and the
# stamped files (out/). The summary counts the findings of each class.
# Exits 1 when anything was found.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/sample_pdfs.sh
. "$here/sample_pdfs.sh"
# shellcheck source=scripts/poppler_checks.sh
. "$here/poppler_checks.sh"

build=""
copies=30
limit=60
seed=1
findings=""
recheck=0
while getopts "b:n:t:s:o:rh" opt; do
    case $opt in
    b) build=$OPTARG ;;
    n) copies=$OPTARG ;;
    t) limit=$OPTARG ;;
    s) seed=$OPTARG ;;
    o) findings=$OPTARG ;;
    r) recheck=1 ;;
    *) sed -n '2,49p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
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
for tool in qpdf pdfinfo pdftotext; do
    command -v $tool > /dev/null || { echo "mutate_pdfs: $tool is needed (qpdf, poppler-utils)" >&2; exit 2; }
done
[ $recheck -eq 0 ] || [ $# -gt 0 ] || { echo "mutate_pdfs: -r needs the PDFs to stamp" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mutate-pdfs.XXXXXX")
[ -n "$findings" ] || findings=$work/findings
mkdir -p "$work/in" "$findings" "$work/home"
findings=$(cd "$findings" && pwd)

# The stamp: the bench's block stamp, its first line a word that no source
# holds, so that poppler's text of a page shows whether the stamp is there.
mark=Xqzvlxmark
{ echo "$mark"; sed -n '2,$p' "$repo/bench/block_stamp.vlxdt"; } > "$work/stamp.vlxdt"
# The words of its text lines, as poppler may read them on a stamped page.
stamp_words=$work/stamp.words
sed -n '1,6p' "$work/stamp.vlxdt" | tr -s ' \t' '\n\n' | grep -v '^$' > "$stamp_words" || true

# The documents to damage.
inputs=("$@")
if [ $recheck -eq 0 ] && [ ${#inputs[@]} -eq 0 ]; then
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
if [ $recheck -eq 0 ]; then
    expanded=()
    for f in "${inputs[@]}"; do
        x="$work/in/$(basename "$f" .pdf).qdf.pdf"
        qpdf --qdf --object-streams=disable "$f" "$x" > /dev/null 2>&1 || [ $? -eq 3 ] || continue
        expanded+=("$x")
    done
    inputs+=("${expanded[@]}")
fi

export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Reads the stamped output of a run that reported success; adds the classes
# found to `what` and writes what poppler found to $work/poppler.
# Arguments: the copy, the pages poppler shows in it and those its page
# tree lists (both empty: unreadable), the destination, the last page the
# run stamps (0: every page), split or not.
check_output() {
    local copy=$1 source_pages=$2 source_listed=$3 out=$4 last=$5 split=$6
    local report=$work/poppler classes=()
    : > "$report"
    local whole=() pieces=() f
    while IFS= read -r f; do whole+=("$f"); done < <(find "$out" -mindepth 1 -maxdepth 1 -name '*.pdf' | LC_ALL=C sort)
    while IFS= read -r f; do pieces+=("$f"); done < <(find "$out" -mindepth 2 -name '*.pdf' | LC_ALL=C sort)
    if [ ${#whole[@]} -ne 1 ]; then
        echo "${#whole[@]} stamped files in the destination" >> "$report"
        what+=(nofile)
        return
    fi
    local out_pages out_listed
    read -r out_pages out_listed <<< "$(poppler_pages "${whole[0]}")"
    if [ -z "$out_pages" ] || ! poppler_words "${whole[0]}" "$work/out.words"; then
        echo "poppler cannot read ${whole[0]#"$out"/}" >> "$report"
        what+=(unreadable)
        return
    fi
    if [ -n "$source_pages" ] && pages_differ "$out_pages" "$source_pages" "$source_listed"; then
        echo "the copy shows $source_pages pages (its page tree lists $source_listed), the stamped file $out_pages" >> "$report"
        classes+=(pages)
    fi
    local stamped=$out_pages
    [ "$last" -eq 0 ] || [ "$last" -gt "$out_pages" ] || stamped=$last
    local marks
    marks=$(stamp_pages "$work/out.words" 1 "$stamped")
    if [ -n "$marks" ]; then
        echo "stamped file, pages $marks" >> "$report"
        grep -q '^missing' <<< "$marks" && classes+=(nostamp)
        grep -q '^sideways' <<< "$marks" && classes+=(sideways)
    fi
    # The page's own words: page by page where both show the same pages,
    # else over the whole file.
    if [ -n "$source_pages" ] && poppler_words "$copy" "$work/copy.words"; then
        local lost whole_file=""
        [ "$out_pages" -eq "$source_pages" ] || whole_file=1
        lost=$(lost_words "$work/copy.words" "$work/out.words" $whole_file)
        if [ -n "$lost" ]; then
            printf '%s\n' "$lost" >> "$report"
            classes+=(lostwords)
        fi
    fi
    # The pieces: one for each stamped page, from it to the next one, all
    # together the whole file.
    if [ "$split" = 1 ] && [ "$stamped" -ge 2 ]; then
        local total=0 piece pages
        if [ ${#pieces[@]} -ne "$stamped" ]; then
            echo "${#pieces[@]} pieces for $stamped stamped pages" >> "$report"
            classes+=(pages)
        fi
        for piece in "${pieces[@]}"; do
            read -r pages _ <<< "$(poppler_pages "$piece")"
            if [ -z "$pages" ] || ! poppler_words "$piece" "$work/piece.words"; then
                echo "poppler cannot read ${piece#"$out"/}" >> "$report"
                classes+=(unreadable)
                continue
            fi
            total=$((total + pages))
            marks=$(stamp_pages "$work/piece.words" 1 1)
            if [ -n "$marks" ]; then
                echo "${piece#"$out"/}: $marks" >> "$report"
                grep -q '^missing' <<< "$marks" && classes+=(nostamp)
                grep -q '^sideways' <<< "$marks" && classes+=(sideways)
            fi
        done
        if [ ${#pieces[@]} -eq "$stamped" ] && [ -n "$source_pages" ] \
            && pages_differ "$total" "$source_pages" "$source_listed"; then
            echo "the copy shows $source_pages pages (its page tree lists $source_listed), its pieces $total together" >> "$report"
            classes+=(pages)
        fi
    fi
    # Each class once.
    local c seen=" "
    for c in "${classes[@]}"; do
        case $seen in *" $c "*) ;; *) what+=("$c"); seen+="$c " ;; esac
    done
}

# --- The runs ----------------------------------------------------------------

declare -A counts=()
runs=0 found=0 refused=0 stamped=0 blind=0

# Stamps $work/copy.pdf as run `name` with the arguments that follow, checks
# the result and keeps a finding.
run_copy() {  # name origin args...
    local name=$1 origin=$2
    shift 2
    local copy=$work/copy.pdf out=$work/out
    rm -rf "$out"
    local before source_pages source_listed status=0
    before=$(md5sum < "$copy")
    read -r source_pages source_listed <<< "$(poppler_pages "$copy")"
    # (The shell's own word on a crash is left out: the findings say it.)
    (timeout -k 5 "$limit" "$bench" --stamp-data "$work/stamp.vlxdt" --number 1 "$@" \
        --out "$out" "$copy" > "$work/stdout" 2> "$work/stderr"; exit $?) 2> /dev/null || status=$?
    runs=$((runs + 1))
    what=()
    : > "$work/poppler"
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
        [ -n "$source_pages" ] || blind=$((blind + 1))
        local last=0 split=0
        case " $* " in *" --pages "*) last=3 split=1 ;; esac
        check_output "$copy" "$source_pages" "$source_listed" "$out" "$last" "$split"
    fi
    if [ ${#what[@]} -ne 0 ]; then
        found=$((found + 1))
        local keep=$findings/$name c
        mkdir -p "$keep"
        cp "$copy" "$keep/copy.pdf"
        [ -f "$work/changes" ] && cp "$work/changes" "$keep/"
        cp "$work/stdout" "$work/stderr" "$work/poppler" "$keep/"
        [ -d "$out" ] && cp -r "$out" "$keep/out"
        printf '%s\n' "$origin" "$*" > "$keep/how"
        for c in "${what[@]}"; do
            c=${c%% *}
            counts[$c]=$((${counts[$c]:-0} + 1))
        done
        echo "  $name: ${what[*]} ($origin)"
    fi
}

all_pages=(--all-pages --increment)
split_list=(--increment --pages "1>3#d")
if [ $recheck -eq 1 ]; then
    echo "mutate_pdfs: ${#inputs[@]} documents as they stand, each on every page and split, $limit s each, with $bench"
    for f in "${inputs[@]}"; do
        name=$(basename "$(dirname "$f")")-$(basename "$f" .pdf)
        rm -f "$work/changes"
        cp "$f" "$work/copy.pdf"
        run_copy "$name-all" "$f" "${all_pages[@]}"
        cp "$f" "$work/copy.pdf"
        run_copy "$name-split" "$f" "${split_list[@]}"
    done
else
    echo "mutate_pdfs: ${#inputs[@]} documents x $copies copies (seeds $seed to $((seed + copies - 1))), $limit s each, with $bench"
    for f in "${inputs[@]}"; do
        for ((i = 0; i < copies; i++)); do
            s=$((seed + i))
            rm -f "$work/copy.pdf"
            "$mutate" "$f" "$work/copy.pdf" "$s" > "$work/changes"
            if [ $((i % 2)) -eq 0 ]; then
                run_copy "$(basename "$f" .pdf)-$s" "$f seed $s" "${all_pages[@]}"
            else
                run_copy "$(basename "$f" .pdf)-$s" "$f seed $s" "${split_list[@]}"
            fi
        done
    done
fi
rm -rf "$work/out" "$work/copy.pdf"
echo "mutate_pdfs: $runs runs: $stamped stamped ($blind of copies poppler cannot read), $refused refused with a message, $found findings"
if [ "$found" -eq 0 ]; then
    rm -rf "$work"
    exit 0
fi
for c in "${!counts[@]}"; do echo "  $c ${counts[$c]}"; done | LC_ALL=C sort
echo "mutate_pdfs: findings kept in $findings"
exit 1
