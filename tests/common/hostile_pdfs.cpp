// Builds damaged PDF files for tests with qpdf. Each public function starts withPages from a new
// document whose pages show "Body <n>", alters its objects and writes it to path; it returns false
// when qpdf throws, a page index is out of range or an expected byte pattern is missing. Damage
// qpdf will not write itself is made by writing the file uncompressed and then overwriting the
// written text with bytes of the same length, which keeps every cross-reference offset valid. Page
// numbers such as damaged count from 1.
#define POINTERHOLDER_TRANSITION 4
#include "hostile_pdfs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace hostile_pdfs {

namespace {

// Pages showing "Body <n>" as the whole page tree of `pdf`.
void addPages(QPDF& pdf, int pages)
{
    // emptyPDF leaves a root /Pages node with no kids; every page is built here and points back to
    // it through /Parent.
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    // One indirect font object is shared by all pages, while each page has its own direct /Font
    // dictionary, so changing /F1 on one page leaves the others alone.
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    std::vector<QPDFObjectHandle> kids;
    for (int i = 1; i <= pages; ++i) {
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << >> >> >>"));
        page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Contents",
                        pdf.newStream("BT /F1 12 Tf 72 400 Td (Body " + std::to_string(i) + ") Tj ET"));
        page.replaceKey("/Parent", root);
        kids.push_back(page);
    }
    // /Kids and /Count are replaced whole, so /Count equals pages.
    root.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
}

// With plain, object streams and compression are off, so every dictionary appears as readable text
// the byte patches can find; otherwise object streams are generated, which puts the
// cross-reference table into a stream too. Returns true; a failed write throws, and withPages
// turns that into false.
bool write(QPDF& pdf, const QString& path, bool plain)
{
    // The writer keeps the name it is given until it is done.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter w(pdf, name.constData());
    if (plain) {
        w.setObjectStreamMode(qpdf_o_disable);
        w.setCompressStreams(false);
    } else {
        w.setObjectStreamMode(qpdf_o_generate);
    }
    w.write();
    return true;
}

// A document of `pages` plain pages, given to `damage`, which damages and
// writes it; false when any step fails.
bool withPages(int pages, const std::function<bool(QPDF&)>& damage)
{
    // Any std::exception, from qpdf or from vector::at on a bad page number inside damage, is
    // logged and becomes false.
    try {
        QPDF pdf;
        pdf.emptyPDF();
        addPages(pdf, pages);
        return damage(pdf);
    } catch (const std::exception& e) {
        qWarning("fixture: %s", e.what());
        return false;
    }
}

// Writes `pdf` to `path` uncompressed, then lets `patch` change the written
// bytes in place (keeping their length, so that the cross-reference table
// stays right); false when any step fails or `patch` finds nothing to change.
bool writePatched(QPDF& pdf, const QString& path, const std::function<bool(QByteArray&)>& patch)
{
    if (!write(pdf, path, true))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    f.close();
    // When patch finds nothing, the file stays as first written and false is returned.
    if (!patch(bytes))
        return false;
    // The whole patched buffer goes back over a truncated file, and a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

// kind picks the damage to the first /Kids entry: "null object" keeps the reference and turns the
// object into null, "null" and "name" put that value in the entry, and any other kind, such as
// "missing", puts there a reference to an all-nines object number of the same width.
bool badKid(const QString& path, const QString& kind)
{
    return withPages(2, [&](QPDF& pdf) -> bool {
        // A page first, replaced in the written bytes by a token of the same
        // length: the offsets of the cross-reference table stay right.
        QPDFObjectHandle kids = pdf.getRoot().getKey("/Pages").getKey("/Kids");
        const QPDFObjectHandle placeholder =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        // The extra page goes first and /Count becomes 3 to include it, so the damaged entry
        // precedes the two real pages.
        kids.insertItem(0, placeholder);
        pdf.getRoot().getKey("/Pages").replaceKey("/Count", QPDFObjectHandle::newInteger(3));
        return writePatched(pdf, path, [&](QByteArray& bytes) {
            // The first entry of /Kids, "<n> 0 R", as the writer numbered it.
            const qsizetype at = bytes.indexOf("/Kids [ ") + 8;
            const qsizetype end = bytes.indexOf(" R", at) + 2;
            if (at < 8 || end < at)
                return false;
            const QByteArray ref = bytes.mid(at, end - at);
            const qsizetype digits = ref.indexOf(' ');
            if (kind == QLatin1String("null object")) {
                // The entry stays; the object it names holds null instead.
                const QByteArray header = "\n" + ref.left(ref.size() - 2) + " obj\n";
                const qsizetype body = bytes.indexOf(header) + header.size();
                const qsizetype bodyEnd = bytes.indexOf("\nendobj", body);
                // A missing header makes body header.size() - 1, which the first test rejects.
                if (body < header.size() || bodyEnd < body)
                    return false;
                bytes.replace(body, bodyEnd - body, QByteArray("null").leftJustified(bodyEnd - body, ' '));
                return true;
            }
            // For ref "5 0 R" the last token is "9 0 R"; for "12 0 R" it is "99 0 R".
            QByteArray token = kind == QLatin1String("null")   ? QByteArray("null")
                             : kind == QLatin1String("name") ? QByteArray("/Foo")
                                                             // a number of as many digits, beyond every object
                                                             : QByteArray(digits, '9') + " 0 R";
            // If the entry's own number is all nines, the token would name that same object again,
            // so the fixture fails instead.
            if (kind == QLatin1String("missing") && ref.startsWith(QByteArray(digits, '9')))
                return false;
            // The token is padded with blanks to the entry's length, e.g. "null " in place of "5 0
            // R".
            bytes.replace(at, ref.size(), token.leftJustified(ref.size(), ' '));
            return true;
        });
    });
}

// Gives page damaged a /Kids key: with node, an array holding the root /Pages node, so the tree
// leads back to its root through a page; otherwise the page's /Resources dictionary, which is no
// array.
bool pageWithKids(const QString& path, int pages, int damaged, bool node)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle page = pdf.getAllPages().at(size_t(damaged - 1));
        page.replaceKey("/Kids", node ? QPDFObjectHandle::newArray({root}) : page.getKey("/Resources"));
        return write(pdf, path, true);
    });
}

// With link, the first page gets a URI link annotation over its text. Page damaged gets its own
// font object with an extra /Zz /Cut pair that marks where the patch cuts.
bool cutFont(const QString& path, int pages, int damaged, bool link)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        if (link) {
            QPDFObjectHandle first = pdf.getAllPages().at(0);
            first.replaceKey(
                "/Annots", QPDFObjectHandle::parse("[<< /Type /Annot /Subtype /Link /Rect [72 390 150 420] /Border [0 0 0]"
                                                   " /A << /S /URI /URI (https://example.org/) >> >>]"));
        }
        QPDFObjectHandle page = pdf.getAllPages().at(size_t(damaged - 1));
        page.getKey("/Resources").getKey("/Font").replaceKey(
            "/F1", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /Zz /Cut >>")));
        // The end of the dictionary becomes the end of a text operator, of
        // the same length.
        return writePatched(pdf, path, [&](QByteArray& bytes) {
            const qsizetype at = bytes.indexOf("/Zz /Cut");
            const qsizetype close = bytes.indexOf(">>", at);
            if (at < 0 || close < 0)
                return false;
            const qsizetype size = close + 2 - at;
            // The span from /Zz through the font's closing ">>" becomes ") Tj ET" and blanks, so
            // the font dictionary never closes and holds content-stream text instead.
            bytes.replace(at, size, QByteArray(") Tj ET").leftJustified(size, ' '));
            return true;
        });
    });
}

// With valueless, the page dictionary gets a /Zz key whose value is then blanked; otherwise its
// /Resources gets /Stray /Mark.
bool unreadablePage(const QString& path, int pages, int damaged, bool valueless)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        QPDFObjectHandle page = pdf.getAllPages().at(size_t(damaged - 1));
        if (valueless)
            page.replaceKey("/Zz", QPDFObjectHandle::newName("/Mark"));
        else
            page.getKey("/Resources").replaceKey("/Stray", QPDFObjectHandle::newName("/Mark"));
        // The name becomes the start of a string of the same length.
        return writePatched(pdf, path, [&](QByteArray& bytes) {
            if (valueless) {
                // The value becomes blanks: the dictionary ends after the key.
                const qsizetype at = bytes.indexOf("/Zz /Mark");
                if (at < 0)
                    return false;
                // "/Zz " is 4 bytes, so the 5 bytes from at + 4 are exactly "/Mark".
                bytes.replace(at + 4, 5, "     ");
            } else {
                const qsizetype at = bytes.indexOf("/Stray /Mark");
                if (at < 0)
                    return false;
                // "/Stray " is 7 bytes, so at + 7 is the slash of "/Mark", which becomes "(".
                bytes.replace(at + 7, 1, "(");
            }
            return true;
        });
    });
}

// Page damaged's slot in the root /Kids holds a content stream object instead of a page
// dictionary, while /Count stays unchanged.
bool streamInPlaceOfPage(const QString& path, int pages, int damaged)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        QPDFObjectHandle kids = pdf.getRoot().getKey("/Pages").getKey("/Kids");
        kids.setArrayItem(damaged - 1, pdf.newStream(std::string("BT /F1 24 Tf 72 700 Td (Body) Tj ET")));
        return write(pdf, path, true);
    });
}

// count becomes the root /Count: parsed as PDF text, such as "-1" or "(3)", or, when it holds an
// 'e', kept as the literal real text, such as "3e0".
bool badCount(const QString& path, int pages, const QByteArray& count)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        // A number with an exponent is no PDF syntax: written as it is given.
        pdf.getRoot().getKey("/Pages").replaceKey("/Count", count.contains('e')
                                                                ? QPDFObjectHandle::newReal(count.toStdString())
                                                                : QPDFObjectHandle::parse(count.toStdString()));
        return write(pdf, path, true);
    });
}

// Every page lists distinct Square annotations repeats times over, all drawn by one shared
// appearance stream; with shared the pages refer to one indirect /Annots array, otherwise each has
// its own array of the same references. Written with object streams.
bool annotated(const QString& path, int pages, int distinct, int repeats, bool shared)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        QPDFObjectHandle look = pdf.newStream("0 0 1 rg 0 0 8 8 re f");
        look.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        look.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        look.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 8 8]"));
        std::vector<QPDFObjectHandle> annots;
        for (int i = 0; i < distinct; ++i) {
            // Annotations sit on a 50 by 35 grid of 10-point steps: index 123 gives x = 40 + 23*10
            // = 270 and y = 440 + 2*10 = 460, and positions repeat from index 1750 on.
            const int x = 40 + (i % 50) * 10;
            const int y = 440 + (i / 50 % 35) * 10;
            QPDFObjectHandle a = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Square /F 4 /Rect [" + std::to_string(x) + " " + std::to_string(y) + " "
                + std::to_string(x + 8) + " " + std::to_string(y + 8) + "] >>"));
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", look);
            a.replaceKey("/AP", ap);
            annots.push_back(a);
        }
        std::vector<QPDFObjectHandle> listed;
        // Each repeat lists the same objects again, so a list has distinct * repeats entries but
        // only distinct objects.
        listed.reserve(size_t(distinct) * size_t(repeats));
        for (int r = 0; r < repeats; ++r)
            listed.insert(listed.end(), annots.begin(), annots.end());
        QPDFObjectHandle list = pdf.makeIndirectObject(QPDFObjectHandle::newArray(listed));
        for (QPDFObjectHandle page : pdf.getAllPages())
            page.replaceKey("/Annots", shared ? list : QPDFObjectHandle::newArray(listed));
        return write(pdf, path, false);
    });
}

namespace {

// Replaces `from` by `to` (of the same length) once in `bytes`; false when
// it is not there.
bool swap(QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    // Only the first occurrence changes, and unequal lengths are refused so that no offset shifts.
    const qsizetype at = bytes.indexOf(from);
    if (at < 0 || from.size() != to.size())
        return false;
    bytes.replace(at, from.size(), to);
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// kind chooses the file; an unknown kind returns false.
bool readersOpen(const QString& path, int pages, const QString& kind)
{
    if (kind == QLatin1String("merged")) {
        // Two files merged as an office merges its exhibits.
        QTemporaryDir parts;
        const QString first = parts.filePath(QStringLiteral("a.pdf"));
        const QString second = parts.filePath(QStringLiteral("b.pdf"));
        // The second file holds the pages after the first ("Body 2" on).
        if (!parts.isValid() || pages < 2 || !readersOpen(first, 1, QStringLiteral("plain"))
            || !withPages(pages, [&](QPDF& pdf) {
                   QPDFPageDocumentHelper(pdf).removePage(QPDFPageObjectHelper(pdf.getAllPages().front()));
                   return write(pdf, second, true);
               }))
            return false;
        // pdfunite joins the parts into path and must finish within 30 seconds with exit code 0;
        // the temporary parts are removed on return.
        QProcess unite;
        unite.start(QStringLiteral("pdfunite"), {first, second, path});
        return unite.waitForFinished(30000) && unite.exitStatus() == QProcess::NormalExit && unite.exitCode() == 0;
    }
    return withPages(pages, [&](QPDF& pdf) -> bool {
        if (kind == QLatin1String("plain"))
            return write(pdf, path, true);
        if (kind == QLatin1String("after the end")) {
            if (!write(pdf, path, false))
                return false;
            QByteArray bytes = readBytes(path);
            // An HTML page with 1200 blanks, then 600 NUL bytes, follow the end of the written
            // file.
            bytes += "<!DOCTYPE html>\n<html><head><title>Download</title></head><body>"
                     + QByteArray(1200, ' ') + "</body></html>\n" + QByteArray(600, '\0');
            return writeBytes(path, bytes);
        }
        if (kind == QLatin1String("no size")) {
            return writePatched(pdf, path, [](QByteArray& bytes) {
                // The last "/Size " is taken as the trailer's: in "/Size 9 >>" the 7 bytes "/Size
                // 9" become blanks, leaving a trailer without /Size.
                const qsizetype at = bytes.lastIndexOf("/Size ");
                const qsizetype end = bytes.indexOf(' ', at + 6);
                if (at < 0 || end < 0)
                    return false;
                bytes.replace(at, end - at, QByteArray(end - at, ' '));
                return true;
            });
        }
        if (kind == QLatin1String("procset twice")) {
            // A key of the same length, renamed in the written bytes.
            QPDFObjectHandle page = pdf.getAllPages().front();
            QPDFObjectHandle resources = page.getKey("/Resources");
            // /ProcSeu has the length of /ProcSet, so after the rename the resources hold /ProcSet
            // twice with different arrays.
            resources.replaceKey("/ProcSet", QPDFObjectHandle::parse("[/PDF /Text]"));
            resources.replaceKey("/ProcSeu", QPDFObjectHandle::parse("[/PDF /ImageB]"));
            return writePatched(pdf, path, [](QByteArray& bytes) { return swap(bytes, "/ProcSeu", "/ProcSet"); });
        }
        if (kind == QLatin1String("title twice")) {
            // Likewise /Titlf becomes a second /Title, so the document information has two titles.
            QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Deed) /Titlf (Deed, draft) >>"));
            pdf.getTrailer().replaceKey("/Info", info);
            return writePatched(pdf, path, [](QByteArray& bytes) { return swap(bytes, "/Titlf", "/Title"); });
        }
        if (kind == QLatin1String("long xref")) {
            if (!write(pdf, path, false))
                return false;
            // Five bytes more at the end of the cross-reference stream's data
            // (the last object: "startxref" still names its place).
            QByteArray bytes = readBytes(path);
            const qsizetype xref = bytes.lastIndexOf("/Type /XRef");
            qsizetype end = bytes.indexOf("endstream", xref);
            if (xref < 0 || end < 0)
                return false;
            // Inserting before an end-of-line that precedes "endstream" puts the five bytes inside
            // the stream data, past its declared /Length.
            if (bytes.at(end - 1) == '\n')
                --end;
            bytes.insert(end, "LUATX");
            return writeBytes(path, bytes);
        }
        return false;
    });
}

// Moves every page under a new /Pages node below the root and adds an empty /Pages node stand as
// its last kid; the patch turns the reference to stand into one to the root, so the tree contains
// itself.
bool pageTreeLoop(const QString& path, int pages)
{
    return withPages(pages, [&](QPDF& pdf) -> bool {
        // The pages under a second node, which lists in place of its last
        // page an object that becomes a reference to the root node.
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        std::vector<QPDFObjectHandle> kids = root.getKey("/Kids").getArrayAsVector();
        QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        node.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        node.replaceKey("/Parent", root);
        node.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
        for (QPDFObjectHandle& kid : kids)
            kid.replaceKey("/Parent", node);
        QPDFObjectHandle stand = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
        std::vector<QPDFObjectHandle> nodeKids = kids;
        nodeKids.push_back(stand);
        node.replaceKey("/Kids", QPDFObjectHandle::newArray(nodeKids));
        root.replaceKey("/Kids", QPDFObjectHandle::newArray({node}));
        return writePatched(pdf, path, [&](QByteArray& bytes) {
            // The stand-in's reference, as the writer numbered it, becomes the
            // root's (of as many digits, or padded).
            const qsizetype rootAt = bytes.indexOf("/Pages ");
            const qsizetype rootEnd = bytes.indexOf(" R", rootAt);
            const QByteArray rootRef = bytes.mid(rootAt + 7, rootEnd - rootAt - 7);
            const qsizetype standAt = bytes.indexOf("/Count 0 ");
            if (rootAt < 0 || rootEnd < 0 || standAt < 0)
                return false;
            // stand is found by its "/Count 0 "; the line holding the nearest " obj" before it
            // starts with its number.
            const qsizetype header = bytes.lastIndexOf("\n", bytes.lastIndexOf(" obj", standAt)) + 1;
            const QByteArray standNumber = bytes.mid(header, bytes.indexOf(' ', header) - header);
            const QByteArray standRef = standNumber + " 0";
            // Example: root "2 0" and stand "11 0" turn " 11 0 R ]" into " 2 0  R ]"; a root
            // number longer than stand's cannot fit, so false.
            if (rootRef.size() > standRef.size())
                return false;
            return swap(bytes, " " + standRef + " R ]", " " + rootRef.leftJustified(standRef.size(), ' ') + " R ]");
        });
    });
}

}  // namespace hostile_pdfs
