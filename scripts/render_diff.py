#!/usr/bin/python3
"""Compares the renders of a source's pages with those of its stamped copy.

    render_diff.py SOURCE-DIR COPY-DIR BOX-W BOX-H [SLACK]

Each folder holds the grey renders (PGM, as `pdftoppm -gray` writes them) of
the same first pages, in page order. On each page the pixels that differ
(by more than a fifth of the grey scale) must all lie within one box the
stamp's size (BOX-W x BOX-H pixels, either way round, with SLACK pixels more
on each side): the stamp changes its own area and nothing else. Prints one
line per page where they do not ("page 2: 412 pixels differ outside the
stamp's box; the differences span 230 x 41 at 12,300"), and a line for a page
one folder has and the other lacks. Exits 1 when it printed anything.
"""

import os
import sys

THRESHOLD = 51  # of 255
# Differing pixels outside the stamp's box that are taken as the renderer's
# noise (anti-aliasing of an edge drawn through another path).
NOISE = 12


def read_pgm(path):
    """Width, height and the rows (bytes) of a grey PGM."""
    with open(path, "rb") as f:
        data = f.read()
    # P5 header: magic, width, height, maxval, each after white space.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P5":
        raise ValueError(path + ": not a grey PGM")
    w, h = int(fields[1]), int(fields[2])
    return w, h, [data[pos + y * w:pos + (y + 1) * w] for y in range(h)]


def differing(a, b, threshold=THRESHOLD):
    """The (x, y) of the pixels that differ by more than `threshold`."""
    points = []
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for x, (pa, pb) in enumerate(zip(ra, rb)):
            if pa - pb > threshold or pb - pa > threshold:
                points.append((x, y))
    return points


def best_window(points, bw, bh):
    """The most of `points` any bw x bh window holds."""
    by_y = sorted(points, key=lambda p: p[1])
    best = 0
    tops = sorted(set(p[1] for p in points))
    start = 0
    for top in tops:
        while by_y[start][1] < top:
            start += 1
        xs = []
        for p in by_y[start:]:
            if p[1] >= top + bh:
                break
            xs.append(p[0])
        if len(xs) <= best:
            continue
        xs.sort()
        left = 0
        for right, x in enumerate(xs):
            while x - xs[left] >= bw:
                left += 1
            best = max(best, right - left + 1)
    return best


def main():
    src_dir, copy_dir = sys.argv[1], sys.argv[2]
    box_w, box_h = int(sys.argv[3]), int(sys.argv[4])
    slack = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    pages_src = sorted(f for f in os.listdir(src_dir) if f.endswith(".pgm"))
    pages_copy = sorted(f for f in os.listdir(copy_dir) if f.endswith(".pgm"))
    out = []
    for i in range(max(len(pages_src), len(pages_copy))):
        if i >= len(pages_src) or i >= len(pages_copy):
            out.append("page %d: rendered in only one of the files" % (i + 1))
            continue
        wa, ha, a = read_pgm(os.path.join(src_dir, pages_src[i]))
        wb, hb, b = read_pgm(os.path.join(copy_dir, pages_copy[i]))
        if (wa, ha) != (wb, hb):
            out.append("page %d: rendered %d x %d in the source, %d x %d in the copy" % (i + 1, wa, ha, wb, hb))
            continue
        points = differing(a, b)
        if not points:
            continue
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        span_w, span_h = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        if span_w <= box_w + 2 * slack and span_h <= box_h + 2 * slack:
            continue
        best = max(best_window(points, w + 2 * slack, h + 2 * slack) for (w, h) in ((box_w, box_h), (box_h, box_w)))
        outside = len(points) - best
        if outside > NOISE:
            out.append("page %d: %d pixels differ outside the stamp's box; the differences span %d x %d at %d,%d"
                       % (i + 1, outside, span_w, span_h, min(xs), min(ys)))
    for line in out:
        print(line)
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
