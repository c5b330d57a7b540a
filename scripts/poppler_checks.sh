# Sourced by the developer scripts that judge a stamped file with poppler
# (pdfinfo, pdftotext) against its source.
#
#   poppler_pages FILE [ERRORS]        the pages poppler shows, then those its page tree lists
#   pages_differ OUT SHOWN LISTED      true when a stamped file of OUT pages is wrong for its source
#   poppler_words FILE WORDS [ERRORS]  every word poppler reads, with its page and box, into WORDS
#   stamp_pages WORDS FIRST LAST       the pages that lack the stamp's word, or show it sideways
#   lost_words SOURCE-WORDS OUT-WORDS [whole]   the words of the source the stamped file lacks
#
# The caller sets `mark`, the stamp's first word (one no source holds), and
# `stamp_words`, a file of the words of the stamp's lines, one a line.

# The pages of a file as poppler has them: the number it shows, then the
# number its page tree lists; nothing when it cannot read the file. The two
# differ in a damaged file: "Pages:" in pdfinfo is the page tree's /Count,
# while poppler walks the page tree and skips what it cannot show (a /Kids
# entry whose object is gone, "Kid object (page 6) is wrong type (null)";
# a page whose /Annots is no list, "Failed to create page (page 2)"): the
# pages after it move up, and the last numbers up to /Count hold no page
# at all (pdfinfo gives them the size 0 x 0, pdftoppm draws them as one
# pixel). A page it does show always has a size: one whose boxes cannot be
# read is given 612 x 792. With a second argument, pdfinfo's first reading
# writes its warnings to that file.
poppler_pages() {  # file [file for pdfinfo's error output]
    local count listed status=0
    count=$(timeout -k 5 60 pdfinfo "$1" 2> "${2:-/dev/null}" | awk '/^Pages:/ { print $2 }') || true
    [ -n "$count" ] || return 0
    if [ "$count" -eq 0 ]; then echo 0 0; return 0; fi
    listed=$(timeout -k 5 120 pdfinfo -f 1 -l "$count" "$1" 2> /dev/null) || status=$?
    [ $status -eq 0 ] || return 0
    awk -v count="$count" '/^Page +[0-9]+ size:/ { if ($4 + 0 > 0 || $6 + 0 > 0) shown++ }
        END { print shown + 0, count }' <<< "$listed"
}

# True when a stamped file of OUT pages has another count than the copy
# shows, SHOWN of the LISTED its page tree lists. Fewer is always wrong.
# More is right up to the listed count: the run repairs a page that poppler
# cannot show (a damaged list of annotations, which the page then loses),
# and the page keeps its place in the exhibit.
pages_differ() {  # out shown listed
    [ "$1" -lt "$2" ] || [ "$1" -gt "$(($3 > $2 ? $3 : $2))" ]
}

# Every word poppler reads in a file, one line each: page (of those it
# shows), word, width and height of its box, then the box itself (xMin,
# yMin, xMax, yMax; in the page as shown). Fails when poppler cannot read
# it. With a third argument, pdftotext's warnings are added to that file.
poppler_words() {  # file words [file for pdftotext's error output]
    local status=0
    if [ -n "${3:-}" ]; then
        timeout -k 5 120 pdftotext -bbox "$1" "$2.html" > /dev/null 2>> "$3" || status=$?
    else
        timeout -k 5 120 pdftotext -q -bbox "$1" "$2.html" > /dev/null 2>&1 || status=$?
    fi
    [ $status -eq 0 ] || { rm -f "$2.html"; return 1; }
    LC_ALL=C awk '
        function attr(s, name,   i, rest) {
            i = index(s, " " name "=\"")
            if (!i) return 0
            rest = substr(s, i + length(name) + 3)
            return substr(rest, 1, index(rest, "\"") - 1) + 0
        }
        # A number past the pages poppler shows holds no page (size 0 x 0):
        # pdftotext repeats there the words of the page before.
        /<page / { ghost = attr($0, "width") == 0 && attr($0, "height") == 0; if (!ghost) page++; next }
        ghost { next }
        /<word / {
            text = $0
            sub(/^[^>]*>/, "", text)
            sub(/<\/word>.*$/, "", text)
            printf "%d\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n", page, text, attr($0, "xMax") - attr($0, "xMin"),
                attr($0, "yMax") - attr($0, "yMin"), attr($0, "xMin"), attr($0, "yMin"), attr($0, "xMax"), attr($0, "yMax")
        }' "$2.html" > "$2"
    rm -f "$2.html"
}

# The pages of `words` (a file of poppler_words) among FIRST..LAST that do
# not show the stamp's word, then those that show it only sideways:
# "missing: 2 5" and "sideways: 3" lines, nothing when all is well.
stamp_pages() {  # words first last
    LC_ALL=C awk -F'\t' -v mark="$mark" -v first="$2" -v last="$3" '
        index($2, mark) { seen[$1] = 1; if ($3 > $4) upright[$1] = 1 }
        END {
            for (p = first; p <= last; p++) {
                if (!(p in seen)) missing = missing " " p
                else if (!(p in upright)) sideways = sideways " " p
            }
            if (missing != "") print "missing:" missing
            if (sideways != "") print "sideways:" sideways
        }' "$1"
}

# The words of each page of the copy that the same page of the stamped file
# lacks (as often as the copy has them), one line per page, the first few.
# With "whole", when the pages do not line up (the stamped file has a page
# that poppler cannot show in the copy), the words of the whole copy that
# the whole stamped file lacks, as "page all". A word that touches the
# stamp is not counted: poppler joins or cuts a word beside the stamp's
# text otherwise than without it ("ASN1_SUCCESS" read as "ASN1_SUCCE" next
# to the stamp's lines), though the page draws it alike. The stamp is the
# box around the words the stamped page has beyond the copy's that are the
# stamp's own (its lines' words, its numbers).
lost_words() {  # copy-words out-words [whole]
    LC_ALL=C awk -F'\t' -v whole="${3:-}" -v mark="$mark" '
        function grow(p, x0, y0, x1, y1) {
            if (!(p in sx0)) { sx0[p] = x0; sy0[p] = y0; sx1[p] = x1; sy1[p] = y1; return }
            if (x0 < sx0[p]) sx0[p] = x0; if (y0 < sy0[p]) sy0[p] = y0
            if (x1 > sx1[p]) sx1[p] = x1; if (y1 > sy1[p]) sy1[p] = y1
        }
        function nearStamp(p, x0, y0, x1, y1) {
            return (p in sx0) && x1 >= sx0[p] - 2 && x0 <= sx1[p] + 2 && y1 >= sy0[p] - 2 && y0 <= sy1[p] + 2
        }
        FILENAME == ARGV[1] { stampWord[$0] = 1; next }
        {
            pg = whole ? "all" : $1
            k = pg SUBSEP $2
        }
        FILENAME == ARGV[2] { n = ++want[k]; box[k, n] = $5 SUBSEP $6 SUBSEP $7 SUBSEP $8; next }
        {
            n = ++have[k]
            if (n > want[k] && ($2 in stampWord || $2 ~ /^[0-9]+$/ || index($2, mark)))
                grow(pg, $5, $6, $7, $8)
        }
        END {
            for (k in want) {
                if (have[k] >= want[k]) continue
                split(k, part, SUBSEP)
                touches = 0
                for (n = 1; n <= want[k]; n++) {
                    split(box[k, n], b, SUBSEP)
                    if (nearStamp(part[1], b[1], b[2], b[3], b[4])) touches = 1
                }
                if (touches) continue
                lost[part[1]]++
                if (lost[part[1]] <= 5) words[part[1]] = words[part[1]] " " part[2]
            }
            for (p in lost) print "page " p ": " lost[p] " words lost:" words[p]
        }' "$stamp_words" "$1" "$2" | LC_ALL=C sort -t' ' -k2,2n
}
