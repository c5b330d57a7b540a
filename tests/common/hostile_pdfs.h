#pragma once
// Damaged and hostile PDFs made on the fly, for the engine and for whole
// stamping runs. Each real page shows the text "Body <n>" (Helvetica), so
// that poppler tells the pages apart.

#include <QString>

namespace hostile_pdfs {

// Two real pages whose page tree lists, before them, an entry that is not a
// page: "null", "name" (a name object), "missing" (a reference to an
// object the file does not hold) or "null object" (a reference to an
// object that holds null).
bool badKid(const QString& path, const QString& kind);

// `pages` real pages whose page-tree root holds `count` (raw PDF syntax, such
// as "1.0e400" or "(three)") as its page count.
bool badCount(const QString& path, int pages, const QByteArray& count);

// `pages` real pages, page `damaged` of which also lists /Kids: the
// dictionary of its resources, under that name, or its own page tree node.
bool pageWithKids(const QString& path, int pages, int damaged, bool node);

// `pages` real pages, page `damaged` of which has a stray "(" inside its
// /Resources: its dictionary cannot be read, though readers still show a
// page there. With `valueless`, its dictionary ends instead after a key
// without a value: QPDF reads it only by giving the key null.
bool unreadablePage(const QString& path, int pages, int damaged, bool valueless = false);

// `pages` pages in the page tree, entry `damaged` of which names a stream
// instead of a page dictionary (as a damaged file whose table is rebuilt
// can, where readers find the page under that object's number).
bool streamInPlaceOfPage(const QString& path, int pages, int damaged);

// `pages` real pages, page `damaged` of which shows its text in a font of
// its own whose dictionary is cut short (no ">>", the end of a content
// stream after it): poppler still takes it for Helvetica, while QPDF reads
// no font there. With `link`, page 1 also shows a link annotation.
bool cutFont(const QString& path, int pages, int damaged, bool link = false);

// `pages` pages sharing one list of annotations: `distinct` square
// annotations, each with its own appearance (a filled square), the list
// giving them `repeats` times over. With `shared`, the pages show one list
// object; otherwise each page has a list of its own.
bool annotated(const QString& path, int pages, int distinct, int repeats, bool shared = true);

// Files readers open without a word, each with one thing QPDF notes:
//  "after the end"   more than a kilobyte after the last %%EOF (a web page,
//                    spaces, NULs), the file's table a cross-reference stream;
//  "merged"          as pdfunite writes a merged file: its trailer's /Size
//                    smaller than its highest object number plus one;
//  "no size"         a trailer without /Size;
//  "procset twice"   /ProcSet given twice in a page's resources, with other
//                    values;
//  "title twice"     /Title given twice in the document information;
//  "long xref"       a cross-reference stream 5 bytes longer than its
//                    /Length says.
// Each has `pages` pages showing "Body <n>".
bool readersOpen(const QString& path, int pages, const QString& kind);

// `pages` pages whose page tree loops: its second node lists the first as
// a kid of its own.
bool pageTreeLoop(const QString& path, int pages);

}  // namespace hostile_pdfs
