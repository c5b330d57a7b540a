#include "test_case.h"

#include "engine_test_support.h"
#include "pdf/content_scan.h"
#include "pdf/pdf_engine.h"
#include "pdf_fixtures.h"
#include "hostile_pdfs.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <functional>
#include <unistd.h>
#include <zlib.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace pdf_fixtures;
using namespace engine_test;

namespace {
// A refusal expected: its kind (None: none), its page, its part (-1: any),
// its object (0: any), the key, font or form it names (empty: any).
struct Refusal
{
    Refusal(PdfFinding::Kind kind = PdfFinding::None, int page = 0, int part = -1, int object = 0,
            QString named = QString())
        : kind(kind), page(page), part(part), object(object), named(std::move(named))
    {
    }
    PdfFinding::Kind kind;
    int page;
    int part;
    int object;
    QString named;
};

// What the refusal `f` lacks of what is expected: its kind, its page, its
// part (-1: any), its object (0: any), and the key, font or form it names
// (empty: any). Empty when it is all there.
QString refusalLacks(const PdfFinding& f, PdfFinding::Kind kind, int page, int part = -1, int object = 0,
                     const QString& named = QString())
{
    QStringList lacks;
    if (f.kind != kind)
        lacks << QStringLiteral("kind %1, not %2").arg(f.kind).arg(kind);
    if (f.outcome == PdfFinding::Kept)
        lacks << QStringLiteral("a refusal, not a repair kept");
    if (f.page != page)
        lacks << QStringLiteral("page %1, not %2").arg(f.page).arg(page);
    if (part >= 0 && f.part != part)
        lacks << QStringLiteral("part %1, not %2").arg(f.part).arg(part);
    if (object && f.object != object)
        lacks << QStringLiteral("object %1, not %2").arg(f.object).arg(object);
    if (!named.isEmpty() && f.key != named && f.resource != named && f.word != named)
        lacks << QStringLiteral("%1 named").arg(named);
    return lacks.join(QStringLiteral("; "));
}
}  // namespace

Q_DECLARE_METATYPE(Refusal)
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

// Damaged parts of a source that readers show in their own way: the verdict
// on each page, the parts QPDF gives up on, the part named in the message.
class EngineDamageTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // A page that readers show each their own way takes no stamp, and the
    // page is named: a media box or crop box that cannot be read, a media
    // box with no area, a box less than a point wide or high, a font that cannot be read (readers show its text in
    // a font of their own; a copy would lose it), content that is missing or
    // not a stream (readers draw nothing of the page, or what they make of
    // the damaged object). Boxes and fonts that can be read, on the page or
    // up the page tree, open the page; so does a page without content, and
    // one whose list of annotations is not a list (which readers refuse to
    // show at all): it is left out.
    void pagesReadersShowTheirOwnWay_data()
    {
        QTest::addColumn<QByteArray>("pageKeys");
        QTest::addColumn<QByteArray>("treeKeys");
        QTest::addColumn<int>("refusedFor");  // the kind of the page's refusal; None: the page opens
        QTest::addColumn<QString>("named");   // the box or the font the refusal names; empty: none
        const int box = PdfFinding::BoxUnreadable;
        const int fonts = PdfFinding::FontsUnreadable;
        const int word = PdfFinding::WordUnreadable;  // a font that cannot be read as readers read it
        const int content = PdfFinding::ContentUnreadable;
        const int opens = PdfFinding::None;
        const QString media = "MediaBox";
        const QString crop = "CropBox";
        const QByteArray font = " /Resources << /Font << /F1 6 0 R >> >>";
        const QByteArray page = "/MediaBox [0 0 595 842]" + font;
        const QByteArray a4 = "/MediaBox [0 0 595 842] ";
        const QByteArray contents = " /Contents 4 0 R";
        QTest::newRow("a number readers take as 0") << "/MediaBox [-. 0 595 842]" + font + contents << QByteArray()
                                                    << box << media;
        QTest::newRow("a string in the box") << "/MediaBox [0 0 595 (842)]" + font + contents << QByteArray()
                                             << box << media;
        QTest::newRow("five numbers") << "/MediaBox [0 0 595 842 1]" + font + contents << QByteArray() << box << media;
        QTest::newRow("no width") << "/MediaBox [0 0 0 842]" + font + contents << QByteArray() << box << media;
        QTest::newRow("a height too small to show") << "/MediaBox [0 0 842 0.0000001]" + font + contents
                                                    << QByteArray() << box << media;
        QTest::newRow("a crop box too small to show") << a4 + "/CropBox [0 0 595 0.5]" + font + contents
                                                      << QByteArray() << box << crop;
        QTest::newRow("a damaged crop box") << a4 + "/CropBox [9.9.9 0 500 800]" + font + contents << QByteArray()
                                            << box << crop;
        QTest::newRow("a whole number beyond 32 bits") << a4 + "/CropBox [30 40 -2147483649 760]" + font + contents
                                                       << QByteArray() << box << crop;
        QTest::newRow("a box damaged up the tree") << font + contents << QByteArray("/MediaBox [0 0 595 /A4]")
                                                   << box << media;
        QTest::newRow("a font cut short") << a4 + "/Resources << /Font << /F1 5 0 R >> >>" + contents << QByteArray()
                                          << word << "F1";
        QTest::newRow("a font up the tree cut short") << a4 + contents
                                                      << QByteArray("/Resources << /Font << /F1 5 0 R >> >>")
                                                      << word << "F1";
        QTest::newRow("fonts that are not a dictionary") << a4 + "/Resources << /Font [6 0 R] >>" + contents
                                                         << QByteArray() << fonts << QString();
        QTest::newRow("resources that cannot be read") << a4 + "/Resources 5 0 R" + contents << QByteArray()
                                                       << fonts << QString();
        QTest::newRow("resources that QPDF rebuilds") << a4 + "/Resources << /Font << /F1 6 0 R >> 12 >>" + contents
                                                      << QByteArray() << fonts << QString();
        QTest::newRow("an embedded font program that cannot be read")
            << a4 + "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/FontDescriptor << /Type /FontDescriptor /FontName /Helvetica /FontFile 5 0 R >> >> >> >>"
                   + contents
            << QByteArray() << word << "F1";
        QTest::newRow("a composite font whose descendant cannot be read")
            << a4 + "/Resources << /Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /Helvetica "
                    "/Encoding /Identity-H /DescendantFonts [5 0 R] >> >> >>" + contents
            << QByteArray() << word << "F1";
        QTest::newRow("content that is missing") << page + " /Contents 9 0 R" << QByteArray() << content << QString();
        QTest::newRow("a content list with a missing object") << page + " /Contents [4 0 R 9 0 R]" << QByteArray()
                                                              << content << QString();
        QTest::newRow("a content list with a number") << page + " /Contents [4 0 R 7]" << QByteArray() << content << QString();
        QTest::newRow("content that is a dictionary") << page + " /Contents 5 0 R" << QByteArray() << content << QString();
        QTest::newRow("a box and fonts given up the tree") << contents << a4 + font << opens << QString();
        QTest::newRow("no box") << font + contents << QByteArray() << opens << QString();
        // Poppler takes a crop box wider than the media box for the media
        // box's width; other readers take the part on the media box.
        QTest::newRow("a crop box wider than the media box, past one side")
            << a4 + "/CropBox [300 0 1000 842]" + font + contents << QByteArray() << box << crop;
        QTest::newRow("a crop box higher than the media box, turned around")
            << a4 + "/CropBox [0 2000 595 100]" + font + contents << QByteArray() << box << crop;
        QTest::newRow("a crop box around the media box") << a4 + "/CropBox [-10 -10 605 852]" + font + contents
                                                         << QByteArray() << opens << QString();
        QTest::newRow("a box turned around") << "/MediaBox [595 842 0 0]" + font + contents << QByteArray() << opens << QString();
        QTest::newRow("annotations that are not a list") << page + contents + " /Annots (none)" << QByteArray()
                                                         << opens << QString();
        QTest::newRow("annotations that are missing") << page + contents + " /Annots 9 0 R" << QByteArray()
                                                      << opens << QString();
    }
    void pagesReadersShowTheirOwnWay()
    {
        QFETCH(QByteArray, pageKeys);
        QFETCH(QByteArray, treeKeys);
        QFETCH(int, refusedFor);
        QFETCH(QString, named);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeKeys + " >>",
                         "<< /Type /Page /Parent 2 0 R " + pageKeys + " >>",
                         rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
                         // A font dictionary cut short by the content of another object.
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Enc) Tj ET\nendstream",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(importedWhole(e, src, out, 1));
        QCOMPARE(e.EditPage(1), refusedFor == PdfFinding::None);
        if (refusedFor != PdfFinding::None) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            const QString lacks = refusalLacks(e.GetErrorFinding(), PdfFinding::Kind(refusedFor), 1, -1, 0, named);
            QVERIFY2(lacks.isEmpty(), qPrintable(lacks + " in " + e.GetErrorMessage()));
            return;
        }
        drawSmallStamp(e, 1);
        QVERIFY(e.EndPage());
        QVERIFY(e.CloseFile());
        const QString text = vellox_test::pdfText(out, 1);
        QVERIFY2(text.contains("Body 1") && text.contains("STAMP1"), qPrintable(text));
    }

    // Damage that QPDF repairs otherwise than readers do, on a page that is
    // stamped or on one that goes into the copy as it is: a content stream
    // whose stored length is wrong and whose "endstream" is damaged too, or
    // glued to the data, or whose length points past it (QPDF ends it at
    // "endobj", or at the keyword; poppler reads on into the next object's
    // stream), a font dictionary cut short (the copy would hold QPDF's
    // repair, in which poppler finds no font), a width that readers take
    // for a number and QPDF for a string. The run refuses the file, naming
    // the page or the object, and writes nothing; a wrong length with its
    // "endstream" in place is read alike by all, and the page is stamped.
    void damageReadersTakeOtherwise_data()
    {
        QTest::addColumn<QByteArray>("fontRef");
        QTest::addColumn<QByteArray>("contentRef");
        QTest::addColumn<bool>("stampPage2");
        QTest::addColumn<int>("refusedFor");  // the kind of the refusal, of page 2; None: the copy is written
        QTest::addColumn<int>("object");      // the object it names; 0: none
        QTest::addColumn<QString>("named");   // the font or the word it names; empty: none
        const int content = PdfFinding::ContentUnreadable;
        const int word = PdfFinding::WordUnreadable;
        const int written = PdfFinding::None;
        for (const bool stamped : {true, false}) {
            const char* how = stamped ? "stamped" : "not stamped";
            QTest::addRow("content read past its end, %s", how) << QByteArray("6 0 R") << QByteArray("8 0 R") << stamped
                                                                << content << 0 << QString();
            QTest::addRow("the end joined to the content, %s", how) << QByteArray("6 0 R") << QByteArray("12 0 R")
                                                                    << stamped << content << 0 << QString();
            QTest::addRow("a length past the end, %s", how) << QByteArray("6 0 R") << QByteArray("13 0 R") << stamped
                                                            << content << 0 << QString();
            QTest::addRow("the end glued to a word, %s", how) << QByteArray("6 0 R") << QByteArray("14 0 R")
                                                              << stamped << content << 0 << QString();
            // Where the table is rebuilt, readers end streams where they
            // found "endstream" in rebuilding it, as QPDF does.
            QTest::addRow("a length past the end, table rebuilt, %s", how)
                << QByteArray("6 0 R") << QByteArray("13 0 R (rebuilt)") << stamped << written << 0 << QString();
            QTest::addRow("a font cut short, %s", how) << QByteArray("7 0 R") << QByteArray("11 0 R") << stamped
                                                       << word << 7 << "F1";
            QTest::addRow("a width that QPDF does not read as a number, %s", how)
                << QByteArray("12 0 R") << QByteArray("11 0 R") << stamped
                << int(PdfFinding::NumberUnreadable) << 12 << "-.";
            QTest::addRow("a width that is a word, %s", how) << QByteArray("13 0 R") << QByteArray("11 0 R") << stamped
                                                             << word << 13 << "w278";
            // The widths held as an object of their own are checked with
            // the font.
            QTest::addRow("a word in widths of their own, %s", how)
                << QByteArray("15 0 R") << QByteArray("11 0 R") << stamped
                << word << 16 << "F1";
            QTest::addRow("a wrong length, its end in place, %s", how) << QByteArray("6 0 R") << QByteArray("10 0 R")
                                                                       << stamped << written << 0 << QString();
        }
    }
    void damageReadersTakeOtherwise()
    {
        QFETCH(QByteArray, fontRef);
        QFETCH(QByteArray, contentRef);
        QFETCH(bool, stampPage2);
        const bool tableKept = contentRef == "13 0 R";
        contentRef.replace(" (rebuilt)", "");
        QFETCH(int, refusedFor);
        QFETCH(int, object);
        QFETCH(QString, named);
        const QByteArray body2 = "BT /F1 12 Tf 72 400 Td (Body 2) Tj ET\n";
        QList<QByteArray> objects{
                     "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> >> "
                     "/Contents 5 0 R >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " + fontRef
                         + " >> >> /Contents " + contentRef + " >>",
                     rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Enc) Tj ET\nendstream",
                     "<< /Length 10 >>\nstream\n" + body2 + "endstQam",
                     rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET"),
                     "<< /Length 10 >>\nstream\n" + body2 + "endstream",
                     rawStream(body2),
        };
        if (contentRef == "12 0 R") {
            // "endstream" glued to the data: QPDF finds it, readers read a
            // longer word and on into the next object.
            objects << "<< /Length 10 >>\nstream\n" + body2 + "(x) Tj\x1f\xf6" "endstream"
                    << rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET");
        }
        if (contentRef == "13 0 R") {
            // A length past "endstream", in a file whose table is sound:
            // readers take the length, and the next object's stream with it.
            objects << "null"
                    << "<< /Length 150 >>\nstream\n" + body2 + "endstream"
                    << rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET");
        }
        if (contentRef == "14 0 R") {
            // The right length, and "endstream" glued to another word:
            // readers pass the word by and read on into the next object.
            objects << "null" << "null"
                    << "<< /Length " + QByteArray::number(body2.size()) + " >>\nstream\n" + body2 + "endstreameam"
                    << rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET");
        }
        if (fontRef == "13 0 R") {
            // A word among the widths: poppler passes it by, and QPDF holds a
            // string there, for which poppler drops all the widths.
            objects << "null"
                    << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 34 "
                       "/Widths [278 w278 278] /Encoding /WinAnsiEncoding >>";
        }
        if (fontRef == "15 0 R") {
            objects << "null" << "null" << "null"
                    << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 34 "
                       "/Widths 16 0 R /Encoding /WinAnsiEncoding >>"
                    << "[278 w278 278]";
        }
        if (fontRef == "12 0 R") {
            // Poppler takes "-." for 0, QPDF for a string, which poppler takes
            // for a damaged list of widths and ignores.
            objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 33 "
                       "/Widths [-. 278] /Encoding /WinAnsiEncoding >>";
        }
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, tableKept ? rawPdf(objects) : withoutXref(rawPdf(objects))));
        if (contentRef == "13 0 R" && !tableKept)
            QVERIFY2(!vellox_test::pdfText(src, 2).contains("Other"), qPrintable(vellox_test::pdfText(src, 2)));
        if (contentRef == "8 0 R" || contentRef == "12 0 R" || contentRef == "14 0 R" || tableKept) {
            // Poppler shows the next object's text on the page.
            QVERIFY2(vellox_test::pdfText(src, 2).contains("Other"), qPrintable(vellox_test::pdfText(src, 2)));
        }
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(importedWhole(e, src, out, 2));
        bool ok = true;
        for (int page = 1; page <= (stampPage2 ? 2 : 1) && ok; ++page) {
            ok = e.EditPage(page);
            if (ok) {
                drawSmallStamp(e, page);
                ok = e.EndPage();
            }
        }
        ok = ok && e.CloseFile();
        QCOMPARE(ok, refusedFor == PdfFinding::None);
        if (refusedFor != PdfFinding::None) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            // A word or a number that cannot be read is one of the font's.
            const int part = refusedFor == PdfFinding::WordUnreadable || refusedFor == PdfFinding::NumberUnreadable
                                 ? int(PdfFinding::Font)
                                 : -1;
            const QString lacks = refusalLacks(e.GetErrorFinding(), PdfFinding::Kind(refusedFor), 2, part, object, named);
            QVERIFY2(lacks.isEmpty(), qPrintable(lacks + " in " + e.GetErrorMessage()));
            QVERIFY(!QFile::exists(out));
            QCOMPARE(otherFiles(QFileInfo(out).path(), {"src.pdf"}), QStringList());
            return;
        }
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        const QString text = vellox_test::pdfText(out, 2);
        QVERIFY2(text.contains("Body 2") && text.contains("STAMP2") == stampPage2, qPrintable(text));
    }

    // Parts of a page that QPDF gives up on while readers still show them:
    // the resources or a font kept in an object stream that zlib cannot
    // decode to its end (readers decode what comes before), a form whose
    // dictionary is not closed (QPDF reads nothing there, poppler draws the
    // next stream in its place), a page of the page tree kept in an object
    // stream that lists it twice (QPDF reads the second place, past the
    // end: nothing), a page QPDF read where the lost table was said to be
    // (an object of another number, which QPDF marks as a page), a key
    // given twice with different values (QPDF keeps the last, poppler takes
    // a page's first font), any object QPDF read where the file says its
    // cross-reference table starts while the table rebuilt from the file
    // holds it elsewhere. The run refuses the file, naming the page or the
    // object, and writes nothing; the same pages, sound, are stamped, every page that
    // poppler shows, without a warning where nothing is damaged.
    void partsQpdfGivesUpOn_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<Refusal>("refusedFor");  // kind None: the copy is written
        QTest::addColumn<bool>("warned");         // a copy written with a warning
        const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
        const QByteArray tree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources ";
        const QByteArray body = "BT /F1 12 Tf 72 400 Td (Body 1) Tj ET";
        const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
        const QList<QByteArray> packed{"<< /Font << /F1 6 0 R >> >>", font};
        for (const bool damaged : {true, false}) {
            const auto ifDamaged = [damaged](const Refusal& r) { return damaged ? r : Refusal(); };
            const Refusal lost{PdfFinding::InDamagedObjectStream, 1};
            const char* how = damaged ? "damaged" : "sound";
            QTest::addRow("resources in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "5 0 R /Contents 4 0 R >>", rawStream(body)}, packed, damaged)
                << ifDamaged(lost) << false;
            QTest::addRow("a font in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "<< /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
                                     rawStream(body)},
                                    packed, damaged)
                << ifDamaged(lost) << false;
            // Of several objects of a page lost with the stream, the first
            // by number is named, with the part it belongs to.
            QTest::addRow("resources and annotations in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "5 0 R /Annots 6 0 R /Contents 4 0 R >>", rawStream(body)},
                                    {"<< /Font << /F1 7 0 R >> >>", "[]", font}, damaged)
                << ifDamaged({PdfFinding::InDamagedObjectStream, 1, PdfFinding::Resources, 5}) << false;
            QTest::addRow("annotations in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "<< /Font << /F1 5 0 R >> >> /Annots 6 0 R /Contents 4 0 R >>",
                                     rawStream(body), font},
                                    {"[]"}, damaged)
                << ifDamaged({PdfFinding::InDamagedObjectStream, 1, PdfFinding::Annotations, 6}) << false;
            const QByteArray form = "<< /BBox [0 0 595 842] /Resources << /Font << /F1 7 0 R "
                                    + QByteArray(damaged ? "R" : ">>") + " /ProcSet [/PDF /Text] >> /Subtype /Form "
                                    + "/Length " + QByteArray::number(body.size()) + " >>\nstream\n" + body
                                    + "\nendstream";
            QTest::addRow("a form, %s", how)
                << withoutXref(rawPdf({catalog, tree, page + "<< /XObject << /X1 5 0 R >> >> /Contents 4 0 R >>",
                                       rawStream("/X1 Do"), form,
                                       "<< /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 7 0 R >> >> "
                                       "/Length " + QByteArray::number(body.size()) + " >>\nstream\n" + body
                                           + "\nendstream",
                                       font}))
                << ifDamaged({PdfFinding::Repaired, 1, PdfFinding::Form, 0, "X1"}) << true;
            // A form whose length is an object of its own, its "endstream"
            // damaged: QPDF ends it before "endobj" (naming the length's
            // object), poppler reads on to the next stream's end and draws
            // that as well.
            QTest::addRow("a form with its length apart, %s", how)
                << withoutXref(rawPdf(
                       {catalog, tree,
                        page + "<< /XObject << /X1 5 0 R >> /Font << /F1 7 0 R >> >> /Contents 4 0 R >>",
                        rawStream("/X1 Do"),
                        "<< /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 7 0 R >> >> "
                        "/Length 6 0 R >>\nstream\n" + body + "\n" + (damaged ? "end%" : "endstream"),
                        QByteArray::number(body.size() + 1), font,
                        rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET")}))
                << ifDamaged({PdfFinding::Repaired, 1, PdfFinding::Form, 0, "X1"}) << true;
            // Page 1 under a node, both kept in the object stream with page
            // 2 (read when the node is).
            const QByteArray pageOf = "<< /Type /Page /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> ";
            QTest::addRow("a page tree's page in an object stream, %s", how)
                << withObjectStream({catalog, "<< /Type /Pages /Kids [7 0 R 8 0 R] /Count 2 >>", rawStream(body),
                                     rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET"), font,
                                     pageOf + "/Parent 7 0 R /Contents 3 0 R >>"},
                                    {"<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 >>",
                                     pageOf + "/Parent 2 0 R /Contents 4 0 R >>"},
                                    false, damaged ? "8 999" : "")
                << ifDamaged({PdfFinding::PageUnreadable, 2}) << false;
            // Object 13 is an action; the lost table was said to be at "3 0
            // obj" within "13 0 obj".
            QList<QByteArray> objects{catalog,
                                      tree,
                                      "<< /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
                                      "/Contents 4 0 R >>",
                                      rawStream(body),
                                      font};
            while (objects.size() < 12)
                objects << "<< /Unused true >>";
            objects << "<< /S /GoTo /D (Unused) >>";
            // A font name given twice: poppler draws with the first font,
            // QPDF keeps the last.
            const QByteArray courier = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
            QTest::addRow("a font named twice, %s", damaged ? "two fonts" : "the same font twice")
                << rawPdf({catalog, tree,
                           page + "<< /Font << /F1 5 0 R /F1 " + (damaged ? "6" : "5") + " 0 R >> >> /Contents 4 0 R >>",
                           rawStream(body), font, courier})
                << ifDamaged({PdfFinding::KeyTwoValues, 1, -1, 0, "/F1"}) << false;
            QTest::addRow("a font named twice in an object stream, %s", damaged ? "two fonts" : "the same font twice")
                << withObjectStream({catalog, tree, page + "5 0 R /Contents 4 0 R >>", rawStream(body)},
                                    {"<< /Font << /F1 6 0 R /F1 " + QByteArray(damaged ? "7" : "6") + " 0 R >> >>", font,
                                     courier},
                                    false)
                << ifDamaged({PdfFinding::KeyTwoValues, 1, -1, 0, "/F1"}) << false;
            const QByteArray untyped = rawPdf(objects);
            QTest::addRow("a page that does not say it is one, %s", how)
                << (damaged ? withoutXref(untyped, untyped.indexOf("\n13 0 obj") + 2) : untyped)
                << ifDamaged({PdfFinding::TableHoldsOther, 1, -1, 3}) << false;
        }
        // The same, where the lost table was said to be "3 0 obj" within
        // "13 0 obj", a number.
        QList<QByteArray> objects{catalog, tree, page + "<< /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
                                  rawStream(body), font};
        while (objects.size() < 12)
            objects << "<< /Unused true >>";
        objects << "42";
        const QByteArray numbered = rawPdf(objects);
        QTest::addRow("a number read for a page where the lost table was said to be")
            << withoutXref(numbered, numbered.indexOf("\n13 0 obj") + 2) << Refusal{PdfFinding::TableHoldsOther, 1, -1, 3}
            << false;
        // The same, "13 0 obj" being page 2: QPDF would show it twice.
        objects = {catalog, "<< /Type /Pages /Kids [3 0 R 13 0 R] /Count 2 >>",
                   page + "<< /Font << /F1 5 0 R >> >> /Contents 4 0 R >>", rawStream(body), font,
                   rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET")};
        while (objects.size() < 12)
            objects << "<< /Unused true >>";
        objects << page + "<< /Font << /F1 5 0 R >> >> /Contents 6 0 R >>";
        const QByteArray twice = rawPdf(objects);
        QTest::addRow("another page read for a page where the lost table was said to be")
            << withoutXref(twice, twice.indexOf("\n13 0 obj") + 2) << Refusal{PdfFinding::TableHoldsOther, 1, -1, 3}
            << false;
        // Outside the fonts, readers take the last value, as QPDF does: no
        // word.
        QTest::addRow("a page's content named twice")
            << rawPdf({catalog, tree, page + "<< /Font << /F1 5 0 R >> >> /Contents 6 0 R /Contents 4 0 R >>",
                       rawStream(body), font, rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET")})
            << Refusal() << false;
        // The lost table said to be "5 0 obj" within "15 0 obj": QPDF holds
        // another stream as the page's content, while readers take each
        // object from its own place. At the header's own start stands the
        // object the rebuilt table lists there: a repair.
        const QByteArray twoStreams = rawPdf({catalog, tree, page + "<< /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
                                              font, rawStream(body), "null", "null", "null", "null", "null", "null",
                                              "null", "42", "null", rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET")});
        QTest::newRow("another stream read for the content where the lost table was said to be")
            << withoutXref(twoStreams, twoStreams.indexOf("\n15 0 obj") + 2)
            << Refusal{PdfFinding::TableHoldsOther, 0, -1, 5} << false;
        QTest::newRow("the lost table said to be at an object's own header")
            << withoutXref(twoStreams, twoStreams.indexOf("\n13 0 obj") + 1) << Refusal() << true;
    }
    void partsQpdfGivesUpOn()
    {
        QFETCH(QByteArray, source);
        QFETCH(Refusal, refusedFor);
        QFETCH(bool, warned);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, source));
        QVERIFY2(vellox_test::pdfText(src, 1).contains("Body 1"), qPrintable(vellox_test::pdfText(src, 1)));
        const int shown = vellox_test::pdfPageCount(src);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool ok = stampFile(e, src, out, drawSmallStamp);
        QCOMPARE(ok, refusedFor.kind == PdfFinding::None);
        if (refusedFor.kind != PdfFinding::None) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            const QString lacks = refusalLacks(e.GetErrorFinding(), refusedFor.kind, refusedFor.page, refusedFor.part,
                                               refusedFor.object, refusedFor.named);
            QVERIFY2(lacks.isEmpty(), qPrintable(lacks + " in " + e.GetErrorMessage()));
            QVERIFY(!QFile::exists(out));
            return;
        }
        QVERIFY(everyPageKeptAndStamped(out, shown));
        QCOMPARE(e.hasWarning(), warned);
    }

    // A warning QPDF gives about an object of a page names the part the
    // object belongs to: the page, its content, its resources, a font (with
    // the fonts it lists as descendants), a form, an annotation. Each part
    // of page 2 in turn gives a key twice with one value: told, and stamped.
    void damagedPartNamed_data()
    {
        QTest::addColumn<int>("damagedObject");
        QTest::addColumn<QString>("named");
        QTest::newRow("the page") << 5 << "page 2";
        QTest::newRow("its content") << 8 << "the content of page 2";
        QTest::newRow("its resources") << 6 << "the resources of page 2";
        QTest::newRow("a font") << 9 << "the font F1 of page 2";
        QTest::newRow("a font's descendant") << 13 << "the font F2 of page 2";
        QTest::newRow("a form") << 11 << "the form X1 of page 2";
        QTest::newRow("an annotation") << 15 << "annotation 2 of page 2";
    }
    void damagedPartNamed()
    {
        QFETCH(int, damagedObject);
        QFETCH(QString, named);
        const QByteArray helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding";
        const QByteArray body2 = "/X1 Do BT /F1 12 Tf 72 400 Td (Body 2) Tj ET";
        QList<QByteArray> objects{
            "<< /Type /Catalog /Pages 2 0 R",
            "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 595 842]",
            "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 7 0 R >> >> /Contents 4 0 R",
            "",
            "<< /Type /Page /Parent 2 0 R /Resources 6 0 R /Contents 8 0 R /Annots 12 0 R",
            "<< /Font << /F1 9 0 R /F2 10 0 R >> /XObject << /X1 11 0 R >>",
            helvetica,
            "<< /Length " + QByteArray::number(body2.size()),
            helvetica,
            "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H /DescendantFonts [13 0 R]",
            "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Length 0",
            "[14 0 R 15 0 R]",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
            "<< /Type /Annot /Subtype /Link /Rect [10 10 20 20] /Border [0 0 0]",
            "<< /Type /Annot /Subtype /Link /Rect [30 30 40 40] /Border [0 0 0]"};
        QByteArray& damaged = objects[damagedObject - 1];
        damaged += " /X 1 /X 1";
        for (QByteArray& o : objects) {
            if (o.startsWith("<<"))
                o += " >>";
        }
        objects[3] = rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET");
        objects[7] += "\nstream\n" + body2 + "\nendstream";
        objects[10] += "\nstream\n\nendstream";
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, rawPdf(objects)));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(everyPageKeptAndStamped(out, 2));
        // A key given twice with one value is read alike by every reader:
        // no word, whatever part of the page (`named`) it is in.
        QVERIFY2(e.reports.isEmpty(), qPrintable(named + ": " + e.reports.value(0).message));
    }

    // Resources and fonts that pages share are judged for every page that
    // shows them: a damaged font refuses each of them, naming it, a sound
    // one lets each of them take the stamp.
    void sharedFontsJudgedForEveryPage_data()
    {
        QTest::addColumn<QByteArray>("resources");  // every page's
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a font whose program cannot be read") << QByteArray("<< /Font << /F1 6 0 R >> >>") << true;
        QTest::newRow("resources with that font") << QByteArray("8 0 R") << true;
        QTest::newRow("a composite font whose descendant cannot be read") << QByteArray("<< /Font << /F1 7 0 R >> >>")
                                                                          << true;
        QTest::newRow("a sound font") << QByteArray("<< /Font << /F1 5 0 R >> >>") << false;
        QTest::newRow("resources with a sound font") << QByteArray("9 0 R") << false;
    }
    void sharedFontsJudgedForEveryPage()
    {
        QFETCH(QByteArray, resources);
        QFETCH(bool, damaged);
        QList<QByteArray> objects{
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 10 0 R 11 0 R] /Count 3 /MediaBox [0 0 595 842] >>",
            "<< /Type /Page /Parent 2 0 R /Resources " + resources + " /Contents 4 0 R >>",
            rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor << /Type /FontDescriptor "
            "/FontName /Helvetica /FontFile 8 0 R >> >>",
            "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-H /DescendantFonts [99 0 R] >>",
            "<< /Font << /F1 6 0 R >> >>",
            "<< /Font << /F1 5 0 R >> >>"};
        for (int page = 2; page <= 3; ++page)
            objects << "<< /Type /Page /Parent 2 0 R /Resources " + resources + " /Contents "
                           + QByteArray::number(10 + page) + " 0 R >>";
        for (int page = 2; page <= 3; ++page)
            objects << rawStream("BT /F1 12 Tf 72 400 Td (Body " + QByteArray::number(page) + ") Tj ET");
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, rawPdf(objects)));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(importedWhole(e, src, out, 3));
        for (int page = 1; page <= 3; ++page) {
            QCOMPARE(e.EditPage(page), !damaged);
            if (damaged) {
                QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::FontsUnreadable));
                QCOMPARE(e.GetErrorFinding().page, page);
                continue;
            }
            drawSmallStamp(e, page);
            QVERIFY(e.EndPage());
        }
        QCOMPARE(e.CloseFile(), !damaged);
        if (!damaged)
            QVERIFY(everyPageKeptAndStamped(out, 3));
    }

    // An embedded font program whose stored length is wrong: where QPDF
    // has to find its end, readers may end it elsewhere and draw the text
    // in a font of their own, or the copy may lose the font. The file is
    // refused, naming the object.
    void fontProgramOfWrongLength()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, withoutXref(rawPdf(
                     {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
                      "/Contents 4 0 R >>",
                      rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                      "/FontDescriptor 6 0 R >>",
                      "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 0 1000 1000] "
                      "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>",
                      "<< /Length 5 /Length1 20 /Length2 0 /Length3 0 >>\nstream\n%!PS-AdobeFont-1.0 cut\nendstream"}))));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(importedWhole(e, src, out, 1));
        bool ok = e.EditPage(1);
        if (ok) {
            drawSmallStamp(e, 1);
            ok = e.EndPage() && e.CloseFile();
        }
        QVERIFY(!ok);
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QCOMPARE(int(e.GetErrorFinding().kind), int(PdfFinding::FontLengthWrong));
        QCOMPARE(e.GetErrorFinding().object, 7);
    }

    // Compressed page content that zlib cannot decode to its end, while
    // poppler decodes on and reads into what follows an unfinished string
    // that would take in the stamp. The page's own content is set apart,
    // with a warning naming the page: poppler shows its text and the stamp.
    void contentThatCannotBeDecoded()
    {
        const QByteArray elsewhere = "0 0 1 rg 0 0 50 50 re f\n";
        const QByteArray content = zlibReachingBack(
            "BT /F1 12 Tf 72 400 Td (Body 1) Tj ET\n" + elsewhere + "\n(never closed", elsewhere);
        QVERIFY(!content.isEmpty());
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> "
                         ">> /Contents 4 0 R >>",
                         "<< /Length " + QByteArray::number(content.size()) + " /Filter /FlateDecode >>\nstream\n"
                             + content + "\nendstream",
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"})));
        QVERIFY(vellox_test::pdfText(src, 1).contains("Body 1"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        const QString text = vellox_test::pdfText(out, 1);
        QVERIFY2(text.contains("Body 1") && text.contains("STAMP1"), qPrintable(text));
        bool told = false;
        for (const RecordingEngine::Report& r : e.reports)
            told = told || (r.found.page == 1 && r.found.kind == PdfFinding::ContentUndecodable);
        QVERIFY(told);
    }
};

VELLOX_TEST(EngineDamageTest)
#include "test_engine_damage.moc"
