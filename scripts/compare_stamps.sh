#!/usr/bin/env bash
# Proves that two versions of Vellox stamp the same output.
#
#   scripts/compare_stamps.sh BASE [HEAD]
#
# BASE and HEAD are commits (HEAD by default); HEAD may also be "." for the
# working tree as it stands, uncommitted changes included. The stamping bench
# (bench/stamp_bench) of each version is built in build-compare/<commit>
# (kept for the next time; delete the folder to start afresh), then both
# stamp the same matrix of cases: block and circular stamps, every horizontal
# and vertical position, angles from 0 to 315 and fractional, circles and
# frame on and off, colours, fonts, numbers, first page / all pages / page
# lists / split, in English and in French number formats, on pages that are
# rotated (90, 180, 270), cropped (crop box smaller than the media box, origin
# away from 0 0), given their boxes by the page tree, or whose content leaves
# its graphics state changed.
#
# For every case, the two versions must agree on the bench's exit status and
# report (timings left out), on the names of the files written, on each
# file's pages (count, sizes, rotation), on every page rendered by poppler
# (pdftoppm, pixel for pixel) and on every word poppler finds (pdftotext
# -bbox, positions to 0.01 pt). The script prints what differs, case by case,
# and a summary, and exits 1 when anything differs; the outputs and renderings
# that differ are kept for a look.
#
# Environment: JOBS (cases run at once, default 3), COMPARE_DPI (rendering
# resolution, default 100), COMPARE_CACHE (build folder, default
# <repository>/build-compare), CMAKE_BUILD_PARALLEL_LEVEL (build jobs).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/sample_pdfs.sh
. "$here/sample_pdfs.sh"

# ---------------------------------------------------------------------------
# One case, run by the workers: both versions stamp, then the outputs are
# compared. The case's result file gets the counts of files and pages
# compared, then one line per difference.
# ---------------------------------------------------------------------------

# The bench's report without what varies from run to run (seconds, memory).
normalize_report() {
    awk '
        /^file +seconds +pages +peak MB$/ { print "header"; next }
        /^total +[0-9.]+$/ { print "total"; next }
        NF == 4 && $2 ~ /^[0-9.]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9.]+$/ { print $1, $3; next }
        { print }
    '
}

# Page boxes and rotation as poppler reads them.
page_geometry() {
    pdfinfo -f 1 -l 100000 -box "$1" 2>&1 | grep -E '^(Pages|Page +[0-9]+ +(size|rot|MediaBox|CropBox))' || true
}

# Every word poppler extracts: "page w h" lines, then "xMin yMin xMax yMax text".
words() {
    pdftotext -bbox "$1" - 2>/dev/null | sed -n \
        -e 's/^ *<page width="\([^"]*\)" height="\([^"]*\)">.*/page \1 \2/p' \
        -e 's/^ *<word xMin="\([^"]*\)" yMin="\([^"]*\)" xMax="\([^"]*\)" yMax="\([^"]*\)">\(.*\)<\/word>/\1 \2 \3 \4 \5/p'
}

# Compares two word lists: same words in the same order, numbers within 0.01.
compare_words() {
    awk -v tol=0.01 '
        NR == FNR { a[FNR] = $0; na = FNR; next }
        { b[FNR] = $0; nb = FNR }
        END {
            if (na != nb) { printf "%d words against %d", na, nb; exit 1 }
            for (i = 1; i <= na; i++) {
                split(a[i], x, " "); split(b[i], y, " ")
                if (x[1] == "page") {
                    if (a[i] != b[i]) { printf "page line %s against %s", a[i], b[i]; exit 1 }
                    continue
                }
                ta = a[i]; tb = b[i]
                for (k = 1; k <= 4; k++) { sub(/^[^ ]* /, "", ta); sub(/^[^ ]* /, "", tb) }
                if (ta != tb) { printf "word \"%s\" against \"%s\"", ta, tb; exit 1 }
                for (k = 1; k <= 4; k++) {
                    d = x[k] - y[k]; if (d < 0) d = -d
                    if (d > tol) { printf "word \"%s\" moved: %s %s %s %s against %s %s %s %s", ta, x[1], x[2], x[3], x[4], y[1], y[2], y[3], y[4]; exit 1 }
                }
            }
        }' "$1" "$2"
}

# "name<TAB>path" of every file under a folder, sorted by name; the name is
# the path with the date and time in a pieces folder's name left out.
list_files() {
    [ -d "$1" ] || return 0
    (cd "$1" && find . -type f | sed 's|^\./||') | while IFS= read -r p; do
        printf '%s\t%s\n' "$(sed -E 's/_[0-9]{4}(-[0-9]{1,2}){5}(\/|$)/_<time>\2/' <<< "$p")" "$p"
    done | LC_ALL=C sort
}

run_bench() {  # side case-dir out-dir
    local side=$1 dir=$2 out=$3 bench
    bench=$(cat "$WORK/bin-$side")
    local -a args
    mapfile -t args < "$dir/args"
    local home="$WORK/home/$side-$(basename "$dir")"
    mkdir -p "$home" "$out"
    local status=0
    (cd "$out" && env -u LANGUAGE -u LC_MESSAGES -u LC_NUMERIC HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        LC_ALL="$(cat "$dir/locale")" LANG="$(cat "$dir/locale")" QT_QPA_PLATFORM=offscreen \
        "$bench" --stamp-data "$dir/data.vlxdt" "${args[@]}" --out "$out/files" "${INPUTS[@]}") \
        > "$out/report.raw" 2> "$out/stderr" || status=$?
    echo "$status" > "$out/status"
    normalize_report < "$out/report.raw" > "$out/report"
}

run_case() {
    local dir=$1 name
    name=$(basename "$dir")
    local result="$WORK/results/$name"
    local a="$WORK/out/$name/base" b="$WORK/out/$name/head"
    run_bench base "$dir" "$a"
    run_bench head "$dir" "$b"
    local diffs=() files=0 pages=0

    cmp -s "$a/status" "$b/status" || diffs+=("bench exit status $(cat "$a/status") against $(cat "$b/status")")
    cmp -s "$a/report" "$b/report" || diffs+=("bench report differs: $(diff "$a/report" "$b/report" | grep '^[<>]' | head -4 | tr '\n' ' ')")
    # The files written, by name, the time in a pieces folder's name left out.
    list_files "$a/files" > "$a/list"
    list_files "$b/files" > "$b/list"
    cut -f1 "$a/list" > "$a/names"
    cut -f1 "$b/list" > "$b/names"
    cmp -s "$a/names" "$b/names" \
        || diffs+=("files written differ: [$(tr '\n' ' ' < "$a/names")] against [$(tr '\n' ' ' < "$b/names")]")

    local f fa fb
    while IFS=$'\t' read -r f fa; do
        [ -n "$f" ] || continue
        fb=$(awk -F'\t' -v n="$f" '$1 == n { print $2; exit }' "$b/list")
        [ -n "$fb" ] || continue
        fa="$a/files/$fa" fb="$b/files/$fb"
        files=$((files + 1))
        case "$f" in
        *.pdf) ;;
        *) cmp -s "$fa" "$fb" || diffs+=("$f: contents differ"); continue ;;
        esac
        if [ "$(page_geometry "$fa")" != "$(page_geometry "$fb")" ]; then
            diffs+=("$f: page count, sizes or rotation differ")
            continue
        fi
        words "$fa" > "$a/words"
        words "$fb" > "$b/words"
        local why
        why=$(compare_words "$a/words" "$b/words") || diffs+=("$f: text $why")
        rm -rf "$a/render" "$b/render"
        mkdir -p "$a/render" "$b/render"
        pdftoppm -r "$DPI" "$fa" "$a/render/p" 2>/dev/null || true
        pdftoppm -r "$DPI" "$fb" "$b/render/p" 2>/dev/null || true
        local img
        for img in "$a/render"/*.ppm; do
            [ -e "$img" ] || { diffs+=("$f: poppler renders no page"); break; }
            pages=$((pages + 1))
            if ! cmp -s "$img" "$b/render/$(basename "$img")"; then
                local keep="$WORK/differences/$name/${f#./}"
                mkdir -p "$keep"
                pnmtopng < "$img" > "$keep/base-$(basename "$img" .ppm).png" 2>/dev/null || cp "$img" "$keep/"
                pnmtopng < "$b/render/$(basename "$img")" > "$keep/head-$(basename "$img" .ppm).png" 2>/dev/null \
                    || cp "$b/render/$(basename "$img")" "$keep/head-$(basename "$img")" 2>/dev/null || true
                diffs+=("$f: page $(basename "$img" .ppm | sed 's/^p-0*//') renders differently")
            fi
        done
        rm -rf "$a/render" "$b/render"
    done < "$a/list"

    if [ "$files" -eq 0 ] && [ "$(cat "$a/status")" = 0 ]; then
        diffs+=("no file written")
    fi
    {
        echo "$files $pages"
        [ ${#diffs[@]} -eq 0 ] || printf '%s\n' "${diffs[@]}"
    } > "$result"
    # Keep the outputs only where they differ.
    [ ${#diffs[@]} -ne 0 ] || rm -rf "$WORK/out/$name"
}

if [ "${1:-}" = "__case" ]; then
    # A failing comparison command is a finding, never the end of the case.
    set +e
    mapfile -t INPUTS < "$WORK/inputs"
    run_case "$2"
    exit 0
fi

# ---------------------------------------------------------------------------
# The cases: a stamp-data file, the bench's options and a locale each.
# ---------------------------------------------------------------------------

# Writes a stamp-data file: kind h v angle circle big-circle frame
# frame-transparent colour-line font number-size line-size.
write_stamp_data() {
    local file=$1 kind=$2 h=$3 v=$4 angle=$5 small=$6 big=$7 frame=$8 opaque=$9 colour=${10} font=${11} \
        nsize=${12} lsize=${13}
    {
        if [ "$kind" = 1 ]; then
            printf '%s\n' "Cabinet Martin & Associés" "Avocats au Barreau de Paris" "Affaire Dupont c/ Durand" \
                "Pièce n° #i / #n" "RG 24/01234" "Œuvre « été » — 12 €"
        else
            printf '%s\n' "Cabinet Martin" "Barreau de Lyon" "" "Pièce n°" "Page #i/#n" ""
        fi
        printf '%s\n' "$nsize" "$lsize" "$lsize" "$lsize" "$lsize" "$lsize" "$lsize"
        printf '%s\n' "$colour" "$h-5" "$kind" "$small" "$big $frame" 1 "????" "Pièce" "$angle" 0 0 0 "- Vellox"
        printf '%s\n' "$v" "$font" 0 1 200 150 500 " - " "$opaque" "Pièce #x - #f"
    } > "$file"
}

make_cases() {
    local dir=$1 i=0
    local angles=(0 30 90 180 270 -45 22.5 315 135 -90 60)
    local colours=("0 &h00000000" "1 &h00FF0000" "3 &h000000FF" "5 &h00336699" "5 &h80AA2200" "4 &h007A7A7A")
    local fonts=("Arial" "DejaVu Serif" "Liberation Mono" "Times New Roman" "DejaVu Sans")
    local numbers=(1 12 A 2.a B-1 7 999)
    local modes=("--all-pages --increment" "--all-pages" "" "--pages 2>4-6+1/8" "--all-pages --increment"
                 "--increment --pages 1-3-5-7#d")
    add_case() {  # kind h v angle
        local flags=$(((i * 7 + 3) % 16))
        local c="$dir/$(printf 'case%03d' "$i")"
        mkdir -p "$c"
        write_stamp_data "$c/data.vlxdt" "$1" "$2" "$3" "$4" $((flags & 1)) $(((flags >> 1) & 1)) \
            $(((flags >> 2) & 1)) $(((flags >> 3) & 1)) "${colours[i % ${#colours[@]}]}" \
            "${fonts[i % ${#fonts[@]}]}" $((14 + (i % 4) * 6)) $((7 + i % 5))
        {
            echo --number
            echo "${numbers[i % ${#numbers[@]}]}"
            local mode=${modes[i % ${#modes[@]}]}
            # shellcheck disable=SC2086
            [ -z "$mode" ] || printf '%s\n' $mode
        } > "$c/args"
        echo "en_US.UTF-8" > "$c/locale"
        printf 'kind %s, h %s, v %s, angle %s, flags %s' "$1" "$2" "$3" "$4" "$flags" > "$c/what"
        # The same case in French.
        local f="$dir/$(printf 'case%03d-fr' "$i")"
        cp -r "$c" "$f"
        echo "fr_FR.UTF-8" > "$f/locale"
        i=$((i + 1))
    }
    local kind h v angle
    # Every position of both kinds, the angles and options varying along.
    for kind in 1 2; do
        for h in -2 -1 0 1 2; do
            for v in 0 1; do
                add_case "$kind" "$h" "$v" "${angles[i % ${#angles[@]}]}"
            done
        done
    done
    # Every angle of both kinds, the positions varying along.
    for kind in 1 2; do
        for angle in "${angles[@]}"; do
            add_case "$kind" $(((i % 5) - 2)) $((i % 2)) "$angle"
        done
    done
}

# ---------------------------------------------------------------------------
# Building a version's bench.
# ---------------------------------------------------------------------------

build_bench() {  # revision -> prints the bench's path
    local rev=$1 src bld
    if [ "$rev" = "." ]; then
        src=$repo
        bld=$CACHE/worktree
    else
        src=$CACHE/$rev/src
        bld=$CACHE/$rev/build
        if [ ! -f "$src/CMakeLists.txt" ]; then
            rm -rf "$src"
            mkdir -p "$src"
            git -C "$repo" archive "$rev" | tar -x -C "$src"
        fi
    fi
    if [ ! -f "$bld/build.ninja" ]; then
        cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$bld.configure.log" 2>&1 \
            || { echo "configuring $rev failed, see $bld.configure.log" >&2; return 1; }
    fi
    local targets=(stamp_bench)
    if cmake --build "$bld" --target help 2>/dev/null | grep -q '^vellox_resources:'; then
        targets+=(vellox_resources)
    fi
    cmake --build "$bld" --target "${targets[@]}" > "$bld.build.log" 2>&1 \
        || { echo "building $rev failed, see $bld.build.log" >&2; return 1; }
    echo "$bld/bench/stamp_bench"
}

# ---------------------------------------------------------------------------

main() {
    if [ $# -lt 1 ] || [ $# -gt 2 ] || [[ "$1" == -* ]]; then
        echo "usage: scripts/compare_stamps.sh BASE [HEAD]   (HEAD: a commit, or . for the working tree)" >&2
        exit 2
    fi
    for tool in pdftoppm pdftotext pdfinfo cmake ninja git; do
        command -v "$tool" > /dev/null || { echo "compare_stamps: $tool is needed" >&2; exit 2; }
    done
    local base head
    base=$(git -C "$repo" rev-parse --verify --quiet "$1^{commit}") || { echo "no commit $1" >&2; exit 2; }
    if [ "${2:-HEAD}" = "." ]; then
        head=.
    else
        head=$(git -C "$repo" rev-parse --verify --quiet "${2:-HEAD}^{commit}") || { echo "no commit $2" >&2; exit 2; }
    fi
    export CACHE=${COMPARE_CACHE:-$repo/build-compare}
    export DPI=${COMPARE_DPI:-100}
    local jobs=${JOBS:-3}
    export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
    mkdir -p "$CACHE"
    export WORK
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/compare-stamps.XXXXXX")
    mkdir -p "$WORK/results" "$WORK/home" "$WORK/inputs.d" "$WORK/cases"

    local start=$SECONDS
    echo "base  ${base:0:12}  $(git -C "$repo" log -1 --format=%s "$base" | cut -c1-70)"
    if [ "$head" = . ]; then
        echo "head  working tree of $repo"
    else
        echo "head  ${head:0:12}  $(git -C "$repo" log -1 --format=%s "$head" | cut -c1-70)"
    fi
    echo "building the stamping bench of both (in $CACHE)..."
    build_bench "$base" > "$WORK/bin-base"
    build_bench "$head" > "$WORK/bin-head"
    echo "  built in $((SECONDS - start)) s"

    make_sample_pdfs "$WORK/inputs.d"
    printf '%s\n' "$WORK/inputs.d/boxes.pdf" "$WORK/inputs.d/inherited.pdf" "$WORK/inputs.d/unbalanced.pdf" \
        > "$WORK/inputs"
    local sum_before
    sum_before=$(cat "$WORK"/inputs.d/*.pdf | md5sum)
    make_cases "$WORK/cases"

    local stamp_start=$SECONDS
    find "$WORK/cases" -mindepth 1 -maxdepth 1 -type d | sort \
        | xargs -P "$jobs" -I{} bash "$here/compare_stamps.sh" __case {} || true

    local total=0 same=0 files=0 pages=0 c name
    for c in "$WORK"/cases/*/; do
        name=$(basename "$c")
        total=$((total + 1))
        local r="$WORK/results/$name" nf np
        if [ ! -f "$r" ]; then
            echo "DIFFERENT $name: the case did not finish"
            continue
        fi
        read -r nf np < "$r"
        files=$((files + nf)); pages=$((pages + np))
        local n
        n=$(($(wc -l < "$r") - 1))
        if [ "$n" -eq 0 ]; then
            same=$((same + 1))
        else
            echo "DIFFERENT $name ($(cat "$c/what"), $(cat "$c/locale"), $(tr '\n' ' ' < "$c/args")):"
            sed -n '2,7s/^/    /p' "$r"
            [ "$n" -le 6 ] || echo "    ... and $((n - 6)) more"
        fi
    done
    [ "$sum_before" = "$(cat "$WORK"/inputs.d/*.pdf | md5sum)" ] || { echo "a source document was changed"; same=-1; }

    echo "$total cases, $same the same; $files output files, $pages pages rendered at $DPI dpi and read" \
         "($((SECONDS - stamp_start)) s)"
    if [ "$same" -eq "$total" ]; then
        echo "SAME: stamped output unchanged"
        rm -rf "$WORK"
        exit 0
    fi
    echo "DIFFERENT: see $WORK (out/<case>/{base,head}, differences/<case> for the renderings)"
    exit 1
}

# `scripts/compare_stamps.sh --build REV` only builds the stamping bench of
# one version (REV a commit, or . for the working tree) in the same cache,
# and prints its path (bench/run-sources.sh runs an earlier version so).
if [ "${1:-}" = "--build" ] && [ $# -eq 2 ]; then
    CACHE=${COMPARE_CACHE:-$repo/build-compare}
    mkdir -p "$CACHE"
    build_bench "$(if [ "$2" = . ]; then echo .; else git -C "$repo" rev-parse --verify "$2^{commit}"; fi)"
    exit
fi

main "$@"
