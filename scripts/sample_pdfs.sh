# Sourced by the developer scripts: writes small PDFs object by object, with
# no tool, whose pages cover what placing a stamp must handle.
#
#   make_sample_pdfs DIR   writes DIR/boxes.pdf (eight pages: rotated 90, 180
#                          and 270, cropped, media box away from 0 0),
#                          DIR/inherited.pdf (boxes and rotation from the page
#                          tree) and DIR/unbalanced.pdf (content that leaves
#                          its graphics state changed, or restores too often).

pdf_new() { PDF_OUT=$1; PDF_OFFS=(); printf '%%PDF-1.5\n%%\342\343\317\323\n' > "$PDF_OUT"; }
pdf_obj() {  # number body
    PDF_OFFS[$1]=$(stat -c %s "$PDF_OUT")
    printf '%d 0 obj\n%s\nendobj\n' "$1" "$2" >> "$PDF_OUT"
}
pdf_stream() {  # number data (ASCII)
    local LC_ALL=C
    pdf_obj "$1" "<< /Length ${#2} >>
stream
$2
endstream"
}
pdf_end() {  # root-number
    local n=${#PDF_OFFS[@]} xref i
    xref=$(stat -c %s "$PDF_OUT")
    {
        printf 'xref\n0 %d\n0000000000 65535 f \n' $((n + 1))
        for ((i = 1; i <= n; i++)); do printf '%010d 00000 n \n' "${PDF_OFFS[$i]}"; done
        printf 'trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n' $((n + 1)) "$1" "$xref"
    } >> "$PDF_OUT"
}

# Content that shows where the visible box lies: its outline and a few lines
# of text near its corners. Arguments: the visible box (x0 y0 x1 y1), a label.
page_content() {
    local x0=$1 y0=$2 x1=$3 y1=$4 label=$5
    printf '0.2 0.4 0.8 RG 2 w %d %d %d %d re S\n' $((x0 + 8)) $((y0 + 8)) $((x1 - x0 - 16)) $((y1 - y0 - 16))
    printf 'BT /F1 14 Tf %d %d Td (%s top left) Tj ET\n' $((x0 + 20)) $((y1 - 34)) "$label"
    printf 'BT /F1 11 Tf %d %d Td (%s middle) Tj ET\n' $(((x0 + x1) / 2 - 40)) $(((y0 + y1) / 2)) "$label"
    printf 'BT /F1 9 Tf %d %d Td (%s bottom) Tj ET' $((x0 + 20)) $((y0 + 24)) "$label"
}

make_sample_pdfs() {
    local dir=$1
    mkdir -p "$dir"
    # 1. Eight pages, each with its own boxes and rotation:
    #    "media crop rotate" (crop "-" for none).
    local layouts=(
        "0 0 595 842|-|0"
        "0 0 595 842|-|90"
        "0 0 595 842|-|180"
        "0 0 595 842|-|270"
        "0 0 595 842|50 80 450 700|0"
        "-100 -200 512 592|0 -150 400 500|90"
        "0 0 842 595|100 50 742 545|270"
        "200 300 800 1100|250 350 750 1000|180"
    )
    pdf_new "$dir/boxes.pdf"
    pdf_obj 1 "<< /Type /Catalog /Pages 2 0 R >>"
    pdf_obj 3 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    local kids="" i=0 layout media crop rot box
    for layout in "${layouts[@]}"; do
        IFS='|' read -r media crop rot <<< "$layout"
        local page=$((4 + 2 * i)) content=$((5 + 2 * i))
        kids+="$page 0 R "
        local extra=""
        [ "$crop" = "-" ] || extra+=" /CropBox [$crop]"
        [ "$rot" = 0 ] || extra+=" /Rotate $rot"
        box=$([ "$crop" = "-" ] && echo "$media" || echo "$crop")
        # shellcheck disable=SC2086
        pdf_stream "$content" "$(page_content $box "Page $((i + 1)) r$rot")"
        pdf_obj "$page" "<< /Type /Page /Parent 2 0 R /MediaBox [$media]$extra /Resources << /Font << /F1 3 0 R >> >> /Contents $content 0 R >>"
        i=$((i + 1))
    done
    pdf_obj 2 "<< /Type /Pages /Kids [${kids% }] /Count $i >>"
    pdf_end 1

    # 2. Boxes and rotation given by the page tree, not by the pages.
    pdf_new "$dir/inherited.pdf"
    pdf_obj 1 "<< /Type /Catalog /Pages 2 0 R >>"
    pdf_obj 2 "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 /MediaBox [0 0 612 792] /CropBox [30 40 580 760] /Rotate 90 /Resources << /Font << /F1 3 0 R >> >> >>"
    pdf_obj 3 "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"
    pdf_stream 5 "$(page_content 30 40 580 760 "Inherited 1")"
    pdf_obj 4 "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>"
    pdf_stream 7 "$(page_content 30 40 580 760 "Inherited 2")"
    pdf_obj 6 "<< /Type /Page /Parent 2 0 R /Rotate 0 /Contents 7 0 R >>"
    pdf_end 1

    # 3. Content that leaves its graphics state changed: a scale, a colour and
    #    a line width never restored, then one restore too many.
    pdf_new "$dir/unbalanced.pdf"
    pdf_obj 1 "<< /Type /Catalog /Pages 2 0 R >>"
    pdf_obj 2 "<< /Type /Pages /Kids [4 0 R 7 0 R] /Count 2 >>"
    pdf_obj 3 "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"
    pdf_stream 5 "$(page_content 0 0 595 842 "Unbalanced 1")
q 0.5 0 0 0.5 100 150 cm 1 0 0 RG 1 0 0 rg 6 w"
    pdf_stream 6 "0 0 200 100 re S BT /F1 20 Tf 10 120 Td (Scaled) Tj ET"
    pdf_obj 4 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents [5 0 R 6 0 R] >>"
    pdf_stream 8 "$(page_content 0 0 842 595 "Unbalanced 2")
Q Q 0 1 0 rg"
    pdf_obj 7 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Rotate 90 /Resources << /Font << /F1 3 0 R >> >> /Contents 8 0 R >>"
    pdf_end 1
}
