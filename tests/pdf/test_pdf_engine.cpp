#include "test_case.h"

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
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

namespace {

// An engine that records its events and answers them from settings.
class RecordingEngine : public PdfEngine
{
public:
    struct Report
    {
        int code;
        QString message;
        int type;
    };
    QList<Report> reports;
    int answer = 0;              // what Error returns
    QStringList fontsAsked;      // OnFontNotFound
    QString replaceWith;         // answered with ReplaceFont(font, replaceWith, style)
    QList<int> profileTypes;     // OnReplaceICCProfile
    QString profileFile;         // answered with ReplaceICCProfile(colorSpace, profileFile)

    int Error(int code, const QString& message, int type) override
    {
        reports.append({code, message, type});
        return answer;
    }
    int OnFontNotFound(int font, const QString& fontName, int64_t style, int, bool) override
    {
        fontsAsked << fontName;
        return replaceWith.isEmpty() ? -1 : ReplaceFont(font, replaceWith, style, true);
    }
    int OnReplaceICCProfile(int type, int colorSpace) override
    {
        profileTypes << type;
        return profileFile.isEmpty() ? -1 : ReplaceICCProfile(colorSpace, profileFile);
    }
    bool hasError(int code) const
    {
        for (const Report& r : reports)
            if (r.code == code && !(r.type & kWarning))
                return true;
        return false;
    }
    bool hasWarning() const
    {
        for (const Report& r : reports)
            if (r.type & kWarning)
                return true;
        return false;
    }
};

// Opens `out` and imports the whole of `src` into it, as a run does before
// it edits pages; true when that gives `pages` pages.
bool importedWhole(PdfEngine& e, const QString& src, const QString& out, int pages)
{
    if (!e.CreateNewPDF(out) || e.OpenImportFile(src, 0, QString()) < 0)
        return false;
    const int imported = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    return imported == pages;
}

using Drawer = std::function<void(PdfEngine&, int page)>;

// The stamping run's use of the engine: the whole source imported, `draw`
// called on every page, the result written.
bool stampFile(PdfEngine& e, const QString& src, const QString& out, const Drawer& draw)
{
    if (!e.CreateNewPDF(out))
        return false;
    e.SetDocInfo(PdfEngine::diProducer, QStringLiteral("Vellox"));
    e.SetUseVisibleCoords(true);
    e.SetImportFlags(PdfEngine::kImportAll);
    e.OpenImportFile(src, 0, QString());
    const int n = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    if (n < 0)
        return false;
    if (e.GetAnnotCount() > 0 && !e.FlattenAnnots(0))
        return false;
    for (int i = 1; i <= n; ++i) {
        e.EditPage(i);
        draw(e, i);
        e.EndPage();
    }
    return e.CloseFile();
}

// Annotation subtypes on each page and the names of the form fields, read
// with QPDF's plain object model (poppler's API does not list them).
struct Structure
{
    QStringList annots;   // "page:subtype"
    QStringList fields;
};
Structure structureOf(const QString& path)
{
    Structure st;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int n = 0;
    for (QPDFObjectHandle p : pdf.getAllPages()) {
        ++n;
        QPDFObjectHandle annots = p.getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle a : annots.getArrayAsVector())
            st.annots << QString("%1:%2").arg(n).arg(QString::fromStdString(a.getKey("/Subtype").getName()));
    }
    QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
    QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle::newNull();
    if (fields.isArray())
        for (QPDFObjectHandle f : fields.getArrayAsVector())
            st.fields << QString::fromStdString(f.getKey("/T").getUTF8Value());
    return st;
}

// Gives the document at `path` a layer that is off, named /Off in the
// resources of every page.
bool addLayerOff(const QString& path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle layer = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
    QPDFObjectHandle layers = QPDFObjectHandle::newArray({layer});
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    config.replaceKey("/OFF", layers);
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", layers);
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFObjectHandle res = QPDFPageObjectHelper(page).getAttribute("/Resources", true);
        res.replaceKey("/Properties", QPDFObjectHandle::parse("<< >>"));
        res.getKey("/Properties").replaceKey("/Off", layer);
    }
    const QByteArray name = QFile::encodeName(path) + ".layer";  // the writer keeps the name until it is done
    QPDFWriter w(pdf, name.constData());
    w.write();
    return QFile::remove(path) && QFile::rename(path + ".layer", path);
}

// Files in a folder other than the ones named.
QStringList otherFiles(const QString& dir, const QStringList& known)
{
    QStringList out;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (!known.contains(f))
            out << f;
    return out;
}

void drawSmallStamp(PdfEngine& en, int page)
{
    en.SetFillColor(PdfEngine::RGB(255, 255, 255));
    en.SetStrokeColor(PdfEngine::RGB(200, 0, 0));
    en.DrawCircle(60, 60, 20, 5);
    en.SaveGraphicState();
    en.RotateCoords(-15, 140, 60);
    en.Rectangle(-40, -12, 80, 24, 4);
    en.RestoreGraphicState();
    en.SetFont("Liberation Sans", 0, 12, true, 2);
    en.SetFillColor(PdfEngine::RGB(200, 0, 0));
    en.WriteAngleText(QString("STAMP%1").arg(page), 0, 40, 20, 0, 0);
}

// True when poppler shows `pages` pages in `out`, page n holding its own
// "Body n" and the stamp "STAMPn" drawSmallStamp gave it; the first page
// that does not is logged.
bool everyPageKeptAndStamped(const QString& out, int pages)
{
    const int shown = vellox_test::pdfPageCount(out);
    if (shown != pages) {
        qWarning("%d pages shown, %d expected", shown, pages);
        return false;
    }
    for (int page = 1; page <= pages; ++page) {
        const QString text = vellox_test::pdfText(out, page);
        if (!text.contains(QString("Body %1").arg(page)) || !text.contains(QString("STAMP%1").arg(page))) {
            qWarning("page %d reads: %s", page, qPrintable(text));
            return false;
        }
    }
    return true;
}

// Where `after` differs from `before` outside the rectangle `stamp`
// ("changed at x,y", empty when nowhere, or "size" when the sizes differ);
// `changedInside` counts the pixels that differ within it.
QString changedOutside(const QImage& before, const QImage& after, const QRect& stamp, int* changedInside = nullptr)
{
    if (after.size() != before.size())
        return QStringLiteral("size");
    int inside = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            if (!stamp.contains(x, y))
                return QString("changed at %1,%2").arg(x).arg(y);
            ++inside;
        }
    }
    if (changedInside)
        *changedInside = inside;
    return QString();
}

// A PDF written object by object, object n being `bodies[n - 1]` (object 1
// the catalog), with a right cross-reference table.
QByteArray rawPdf(const QList<QByteArray>& bodies)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + bodies.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray rawStream(const QByteArray& data)
{
    return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// `pdf` with its cross-reference table lost: startxref points nowhere (or
// at `offset`, where no table is), and readers rebuild the table from the
// objects they find.
QByteArray withoutXref(QByteArray pdf, qsizetype offset = 9)
{
    const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
    return pdf.replace(at, pdf.indexOf('\n', at) - at, QByteArray::number(offset));
}

// A zlib stream of `data` whose back references reach `before`, bytes that
// are not in it: compressed with them as a preset dictionary that the
// stream does not announce. zlib refuses it at the first such reference;
// a reader that decodes on copies whatever its window holds.
QByteArray zlibReachingBack(const QByteArray& data, const QByteArray& before)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(before.constData()), uInt(before.size()));
    QByteArray packed(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    packed.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (!ok)
        return QByteArray();
    const uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    QByteArray trailer(4, '\0');
    for (int i = 0; i < 4; ++i)
        trailer[i] = char((check >> (24 - 8 * i)) & 0xff);
    return QByteArray("\x78\x9c", 2) + packed + trailer;
}

// A PDF of the objects `plain` (object 1 the catalog) and `packed`
// (numbered on from them), the latter kept in one object stream, with a
// cross-reference stream. With `damaged`, zlib gives up on the object
// stream after the objects, while readers that decode on read them.
// `listedAgain`, a number and an offset, ends the stream's list of the
// objects it holds (naming one of them again, for instance).
QByteArray withObjectStream(const QList<QByteArray>& plain, const QList<QByteArray>& packed, bool damaged,
                            const QByteArray& listedAgain = QByteArray())
{
    QByteArray numbers;
    QByteArray objects;
    for (qsizetype i = 0; i < packed.size(); ++i) {
        numbers += QByteArray::number(plain.size() + 1 + i) + ' ' + QByteArray::number(objects.size()) + ' ';
        objects += packed.at(i) + '\n';
    }
    if (!listedAgain.isEmpty())
        numbers += listedAgain + ' ';
    const QByteArray lost = "% zqxjkvw zqxjkvw zqxjkvw\n";
    const QByteArray data = zlibReachingBack(numbers + objects + lost, damaged ? lost : QByteArray());
    QByteArray pdf = "%PDF-1.5\n";
    QByteArray table;
    const auto entry = [&](char type, qsizetype field, int index) {
        table += type;
        for (int shift = 24; shift >= 0; shift -= 8)
            table += char((field >> shift) & 0xff);
        table += char((index >> 8) & 0xff);
        table += char(index & 0xff);
    };
    entry(0, 0, 0xffff);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        entry(1, pdf.size(), 0);
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + plain.at(i) + "\nendobj\n";
    }
    const qsizetype stream = plain.size() + packed.size() + 1;
    for (qsizetype i = 0; i < packed.size(); ++i)
        entry(2, stream, int(i));
    entry(1, pdf.size(), 0);
    pdf += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(packed.size() + (listedAgain.isEmpty() ? 0 : 1))
        + " /First " + QByteArray::number(numbers.size()) + " /Filter /FlateDecode /Length "
        + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    const qsizetype xref = pdf.size();
    entry(1, xref, 0);
    pdf += QByteArray::number(stream + 1) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(stream + 2)
        + " /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(table.size()) + " >>\nstream\n" + table
        + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

class PdfEngineTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // The page's own content is isolated: whatever graphic state it leaves
    // open or closes too often, the stamp lands where it is drawn, and nothing
    // outside the stamp changes.
    void fidelity_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("inPageStream");
        QTest::addColumn<bool>("uncompressed");
        QTest::newRow("balanced") << QByteArray() << false << false;
        QTest::newRow("q left open with a scale") << QByteArray("q 3 0 0 3 0 0 cm 0 0 1 rg q 2 w") << false << false;
        QTest::newRow("surplus Q") << QByteArray("Q Q 1 0 0 1 300 300 cm") << false << false;
        QTest::newRow("operators in strings and comments") << QByteArray("BT (q q \\) q) Tj ET % q q q\n") << false << false;
        // Read as poppler reads them: a q right after a number is one, one in
        // an array is none, and inline-image data of a known size holds
        // none.
        QTest::newRow("q after a number left open with a scale") << QByteArray("1q 3 0 0 3 0 0 cm") << false << false;
        QTest::newRow("q in an array, surplus Q") << QByteArray("[q] Q 1 0 0 1 300 300 cm") << false << false;
        QTest::newRow("inline image whose data holds EI and Q")
            << QByteArray("q 3 0 0 3 0 0 cm BI /W 8 /H 1 /BPC 8 /CS /G ID  EI Q xx\nEI\n") << false << false;
        // The page's content in one stream is joined with the stamp when the
        // document is written.
        QTest::newRow("surplus Q, one stream") << QByteArray("Q Q 1 0 0 1 300 300 cm") << true << false;
        QTest::newRow("q left open, one uncompressed stream") << QByteArray("q 3 0 0 3 0 0 cm 0 0 1 rg q 2 w") << true
                                                              << true;
        QByteArray longContent;  // compressed in many blocks
        quint32 n = 12345;
        for (int i = 0; i < 12000; ++i) {
            n = n * 1103515245u + 12345u;
            longContent += "q " + QByteArray::number(n % 997) + " 0 0 1 0 0 cm Q % " + QByteArray::number(n, 36) + "\n";
        }
        QTest::newRow("long content, one stream") << longContent + "q 2 0 0 2 0 0 cm" << true << false;
    }
    void fidelity()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, inPageStream);
        QFETCH(bool, uncompressed);
        PageSetup setup;
        setup.extraContent = extra;
        setup.extraInPageStream = inPageStream;
        setup.uncompressed = uncompressed;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));

        for (int page = 1; page <= 2; ++page) {
            const QImage before = render(src, page);
            const QImage after = render(out, page);
            const QRect stamp(0, before.height() - 110, 210, 110);  // bottom-left corner
            int changedInside = 0;
            const QString changed = changedOutside(before, after, stamp, &changedInside);
            QVERIFY2(changed.isEmpty(), qPrintable(QString("page %1 %2").arg(page).arg(changed)));
            QVERIFY(changedInside > 100);
            const QList<Word> ws = vellox_test::pdfWords(out, page);
            const Word* w = findWord(ws, QString("STAMP%1").arg(page));
            QVERIFY(w);
            QVERIFY2(qAbs(w->box.left() - 40) < 2, qPrintable(QString::number(w->box.left())));
        }
    }

    // The stamp starts with a path of its own. A path the page builds and
    // never paints (the current path is no part of the graphic state, and
    // the Q that close the page's content keep it), or a clip it asks for
    // and never applies, leaves the stamp as it is on a page without them:
    // the stamped page renders as the stamped plain page, pixel for pixel,
    // the stamp and the page around it alike.
    void stampStartsWithAFreshPath_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        QTest::newRow("a line never painted") << QByteArray("100 100 m 500 700 l") << false;
        QTest::newRow("a curve never painted, in the page's stream")
            << QByteArray("100 100 m 200 600 400 0 500 700 c") << true;
        QTest::newRow("a path left open in a text object") << QByteArray("BT 100 100 m 500 700 l ET") << false;
        QTest::newRow("a path in a text object never ended") << QByteArray("BT 100 100 m 500 700 l") << true;
        QTest::newRow("a path inside a saved state") << QByteArray("q 100 100 m 500 700 l Q") << false;
        QTest::newRow("a clip never applied") << QByteArray("300 300 10 10 re W") << false;
    }
    void stampStartsWithAFreshPath() { stampedAsPlainPage(false); }

    // Marked-content sections the page leaves open are closed before the
    // stamp: one on a layer that is off would hide it. The stamped page
    // renders as the stamped page without the hidden drawing, pixel for
    // pixel, the stamp and the page around it alike.
    void stampOutsideOpenSections_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        const QByteArray hidden = " 0 0 1 rg 0 0 595 842 re f";
        QTest::newRow("a layer that is off left open") << "/OC /Off BDC" + hidden << false;
        QTest::newRow("a layer that is off left open, in the page's stream") << "/OC /Off BDC" + hidden << true;
        QTest::newRow("a section without properties left open") << QByteArray("/Tag BMC 5 w") << false;
        QTest::newRow("two nested left open") << "/OC /Off BDC /Tag BMC" + hidden << true;
        QTest::newRow("open inside a saved state left open") << "q /OC /Off BDC" + hidden << false;
        QTest::newRow("stray EMC before a section left open") << "EMC EMC /OC /Off BDC" + hidden << true;
        QTest::newRow("balanced sections") << "/OC /Off BDC" + hidden + " EMC /Tag BMC EMC" << false;
    }
    void stampOutsideOpenSections() { stampedAsPlainPage(true); }

    // A few bytes before the header, as files handed out by web services or
    // saved from mail often have (a byte-order mark, a line end, a header
    // line): readers find the header in the first 1,024 bytes and count the
    // file's offsets from it. The file is stamped as it would be without
    // them, with no word of damage, whatever its layout: a cross-reference
    // table with stream lengths given in place or as objects of their own,
    // or cross-reference and object streams.
    void bytesBeforeTheHeader_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::addColumn<QStringList>("layout");  // qpdf's options
        const QList<std::pair<const char*, QByteArray>> junks{
            {"byte-order mark", "\xEF\xBB\xBF"},
            {"line end", "\n"},
            {"mail header", "Content-Type: application/pdf\r\n\r\n"},
        };
        const QList<std::pair<const char*, QStringList>> layouts{
            {"table", {"--object-streams=disable"}},
            {"lengths as objects", {"--qdf", "--object-streams=disable", "--compress-streams=y"}},
            {"object streams", {"--object-streams=generate"}},
        };
        for (const auto& [junkName, junk] : junks)
            for (const auto& [layoutName, layout] : layouts)
                QTest::addRow("%s, %s", junkName, layoutName) << junk << layout;
    }
    void bytesBeforeTheHeader()
    {
        QFETCH(QByteArray, junk);
        QFETCH(QStringList, layout);
        PageSetup setup;
        setup.extraContent = "q 0 0 1 rg 300 300 50 50 re f Q";
        const QString made = tempPath("made.pdf");
        QVERIFY(makePdf(made, 2, setup));
        const QString laidOut = tempPath("laid-out.pdf");
        QVERIFY(qpdfTool(layout + QStringList{made, laidOut}));
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, junk + vellox_test::readFile(laidOut)));

        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            QVERIFY2(text.contains(QString("Sample page %1").arg(page)) && text.contains(QString("STAMP%1").arg(page)),
                     qPrintable(text));
            const QImage before = render(laidOut, page);
            const QString changed = changedOutside(before, render(out, page), QRect(0, before.height() - 110, 210, 110));
            QVERIFY2(changed.isEmpty(), qPrintable(changed));
        }
    }

    // Graphic states unbalanced far beyond any real page are isolated all the
    // same; past the engine's bound (a hostile page) the isolation stops
    // there, the page is reported as damaged and the document still written.
    void absurdImbalance_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("bounded");
        QTest::newRow("surplus Q") << QByteArray("Q\n") << 100000 << false;
        QTest::newRow("q left open") << QByteArray("q\n") << 100000 << false;
        QTest::newRow("surplus Q past the bound") << QByteArray("Q\n") << (1 << 20) + 10 << true;
        QTest::newRow("q left open past the bound") << QByteArray("q\n") << (1 << 20) + 10 << true;
    }
    void absurdImbalance()
    {
        QFETCH(QByteArray, op);
        QFETCH(int, count);
        QFETCH(bool, bounded);
        PageSetup setup;
        setup.extraContent = op.repeated(count);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QCOMPARE(e.reports.size(), bounded ? 2 : 0);
        for (const RecordingEngine::Report& r : e.reports) {
            QCOMPARE(r.code, int(PdfEngine::kErrDamaged));
            QVERIFY(r.type & PdfEngine::kWarning);
        }
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        if (!bounded)
            QVERIFY(vellox_test::pdfText(out, 2).contains("STAMP2"));
    }

    // Pages that show one content stream each get their own stamp only, and a
    // page drawn on twice shows both drawings.
    void sharedAndRedrawnPages_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("own content") << false;
        QTest::newRow("content shared by all pages") << true;
    }
    void sharedAndRedrawnPages()
    {
        QFETCH(bool, shared);
        PageSetup setup;
        setup.sharedContent = shared;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 3, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(e.CreateNewPDF(out));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 3);
        QVERIFY(e.CloseImportFile());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        QVERIFY(e.EditPage(2));
        e.SetFont("Liberation Sans", 0, 12, true, 2);
        e.WriteAngleText("AGAIN", 0, 300, 20, 0, 0);
        QVERIFY(e.EndPage());
        QVERIFY(e.CloseFile());
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        for (int page = 1; page <= 3; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            QVERIFY2(text.contains(QString("Sample page %1").arg(shared ? 1 : page)), qPrintable(text));
            for (int other = 1; other <= 3; ++other)
                QCOMPARE(text.contains(QString("STAMP%1").arg(other)), other == page);
            QCOMPARE(text.contains("AGAIN"), page == 2);
        }
        const QList<Word> ws = vellox_test::pdfWords(out, 2);
        const Word* again = findWord(ws, "AGAIN");
        QVERIFY(again);
        QVERIFY2(qAbs(again->box.left() - 300) < 2, qPrintable(QString::number(again->box.left())));
        QVERIFY(pdf_fixtures::qpdfTool({"--check", out}));
    }

    // A source whose stored page content changes on disk before the output
    // is written gives an error and no output, not a damaged file.
    void sourceChangedBeforeWriting()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        qint64 offset = -1, size = 0;
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(src).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(1);
            QPDFObjectHandle content = page.getKey("/Contents");
            offset = content.getParsedOffset();
            size = qint64(content.getRawStreamData()->getSize());
        }
        QVERIFY(offset > 0 && size > 0);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(e.CreateNewPDF(out));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 2);
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset + size / 2));
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(offset + size / 2));
        QVERIFY(f.putChar(char(c ^ 0x5A)));
        f.close();
        QVERIFY(!e.CloseFile());
        QVERIFY(!e.reports.isEmpty());
        QVERIFY2(e.reports.last().message.contains("changed"), qPrintable(e.reports.last().message));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // Numbers beyond any page (a font size or a place read from a damaged
    // file, a page box of a hostile one) give a document that every reader
    // can still parse: each number is written as a plain, short token.
    // Numbers are rounded to four decimals (halves away from zero) and
    // written as printf's "%.4f" writes the rounded value, without trailing
    // zeros, a bare point or "-0".
    void numbersAsPrintfWritesThem()
    {
        const QList<double> values = {0.5, 1.0 / 3, 200.0 / 255, 123.45678, 0.00005, 0.00004999, 2.00005, 99.99995,
                                      1e9, 999999999.99995, 0.0, 7.0, 1e-9};
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            for (double v : values)
                en.Rectangle(v, -v, 0, 0, 4);
        }));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        std::string content;
        for (QPDFObjectHandle s : QPDFPageObjectHelper(pdf.getAllPages().at(0)).getPageContents()) {
            const std::shared_ptr<Buffer> b = s.getStreamData();
            content.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        const auto printed = [](double v) {
            QString t = QString::asprintf("%.4f", std::round(v * 10000.0) / 10000.0);
            while (t.endsWith('0'))
                t.chop(1);
            if (t.endsWith('.'))
                t.chop(1);
            return t == "-0" ? QString("0") : t;
        };
        for (double v : values) {
            const std::string line = (printed(v) + ' ' + printed(-v) + " 0 0 re\n").toStdString();
            QVERIFY2(content.find(line) != std::string::npos, line.c_str());
        }
    }

    void absurdNumbers()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [](PdfEngine& en, int) {
            en.SetLineWidth(1e300);
            en.DrawCircle(1e300, -1e300, 1e300, 5);
            en.RotateCoords(1e300, 1e300, 1e300);
            en.Rectangle(1e38, 1e38, -1e300, 1e300, 4);
            en.SetFont("Liberation Sans", 0, 1e300, true, 2);
            en.WriteAngleText("BIG", 1e300, 1e300, -1e300, 0, 0);
        }));
        QVERIFY(pdf_fixtures::qpdfTool({"--check", out}));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        std::string content;
        for (QPDFObjectHandle s : QPDFPageObjectHelper(pdf.getAllPages().at(0)).getPageContents()) {
            const std::shared_ptr<Buffer> b = s.getStreamData();
            content.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        // The stamp: after the page's own content is closed.
        const size_t stamp = content.rfind("\nQ\n");
        QVERIFY(stamp != std::string::npos);
        for (const QByteArray& token : QByteArray::fromStdString(content.substr(stamp)).simplified().split(' ')) {
            QVERIFY2(token.size() <= 24, token.left(60).constData());
            for (char c : token)
                QVERIFY2(uchar(c) >= 0x20 && uchar(c) < 0x7F, token.left(60).toHex().constData());
        }
    }

    // Pages, annotations, form fields, links, outlines' text and document
    // information survive stamping; flattening keeps links as links.
    void keepsDocument()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 3));
        QVERIFY(addLinkAndField(src));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(e.CreateNewPDF(out));
        QVERIFY(e.SetDocInfo(PdfEngine::diProducer, "Vellox"));
        QVERIFY(e.SetDocInfo(PdfEngine::diCreator, QString::fromUtf8("© Cabinet Ünal")));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.ImportPDFFile(1, 1.0, 1.0), 3);
        QVERIFY(e.CloseImportFile());
        QCOMPARE(e.GetAnnotCount(), 2);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(e.EditPage(i));
            drawSmallStamp(e, i);
            QVERIFY(e.EndPage());
        }
        QVERIFY(e.CloseFile());
        QVERIFY(e.reports.isEmpty());
        QCOMPARE(vellox_test::pdfPageCount(out), 3);
        QCOMPARE(pdfinfoValue(out, "Producer"), QString("Vellox"));
        QCOMPARE(pdfinfoValue(out, "Creator"), QString::fromUtf8("© Cabinet Ünal"));
        QCOMPARE(pdfinfoValue(out, "Form"), QString("AcroForm"));
        const Structure st = structureOf(out);
        QCOMPARE(st.annots, (QStringList{"1:/Link", "1:/Widget"}));
        QCOMPARE(st.fields, QStringList{"client"});

        // Flattened: the field's look becomes page content, the link stays.
        const QString flat = tempPath("flat.pdf");
        RecordingEngine f;
        QVERIFY(stampFile(f, src, flat, drawSmallStamp));
        QVERIFY(f.reports.isEmpty());
        const Structure fs = structureOf(flat);
        QCOMPARE(fs.annots, QStringList{"1:/Link"});
        const QImage img = render(flat, 1);
        // The field's blue appearance at (100..250, 200..220) is drawn on the page.
        QCOMPARE(QColor(img.pixel(120, img.height() - 210)), QColor(0, 0, 255));
    }

    // A split keeps each piece's pages, form fields and links.
    void splitKeepsFields()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 5));
        QVERIFY(addLinkAndField(src));
        RecordingEngine e;
        QVERIFY(e.SetUseGlobalImpFiles(true));
        e.SetImportFlags(PdfEngine::kImportAll);
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QCOMPARE(e.GetInPageCount(), 5);
        const QList<QPair<int, int>> pieces = {{1, 3}, {4, 5}};
        for (const auto& [first, last] : pieces) {
            QVERIFY(e.CreateNewPDF(tempPath(QString("Piece %1.pdf").arg(first))));
            QCOMPARE(e.ImportPDFPage(first, 1.0, 1.0), 1);
            for (int q = first + 1; q <= last; ++q) {
                QVERIFY(e.Append());
                QCOMPARE(e.ImportPageEx(q, 1.0, 1.0), q - first + 1);
                QVERIFY(e.EndPage());
            }
            QVERIFY(e.CloseFile());
        }
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QString p1 = tempPath("Piece 1.pdf"), p4 = tempPath("Piece 4.pdf");
        QCOMPARE(vellox_test::pdfPageCount(p1), 3);
        QCOMPARE(vellox_test::pdfPageCount(p4), 2);
        QVERIFY(vellox_test::pdfText(p1, 3).contains("Sample page 3"));
        QVERIFY(vellox_test::pdfText(p4, 1).contains("Sample page 4"));
        QCOMPARE(pdfinfoValue(p1, "Form"), QString("AcroForm"));
        const Structure st = structureOf(p1);
        QCOMPARE(st.annots, (QStringList{"1:/Link", "1:/Widget"}));
        QCOMPARE(st.fields, QStringList{"client"});
        QVERIFY(structureOf(p4).annots.isEmpty());
    }

    // A piece takes over no page the verdict refuses, whether it starts
    // the piece or fills an appended page; the pieces before it are made.
    void pieceRefusesADamagedPage_data()
    {
        QTest::addColumn<bool>("first");
        QTest::newRow("the piece's first page") << true;
        QTest::newRow("a later page of the piece") << false;
    }
    void pieceRefusesADamagedPage()
    {
        QFETCH(bool, first);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::cutFont(src, 3, 3));
        RecordingEngine e;
        QVERIFY(e.SetUseGlobalImpFiles(true));
        QCOMPARE(e.OpenImportFile(src, 0, QString()), 0);
        QVERIFY(e.CreateNewPDF(tempPath("Piece 1.pdf")));
        QCOMPARE(e.ImportPDFPage(1, 1.0, 1.0), 1);
        QVERIFY(e.CloseFile());
        QVERIFY(e.CreateNewPDF(tempPath("Piece 2.pdf")));
        const bool taken = first ? e.ImportPDFPage(3, 1.0, 1.0) > 0
                                 : e.ImportPDFPage(2, 1.0, 1.0) > 0 && e.Append() && e.ImportPageEx(3, 1.0, 1.0) > 0;
        QVERIFY(!taken);
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QVERIFY2(e.GetErrorMessage().contains("page 3") && e.GetErrorMessage().contains("font"),
                 qPrintable(e.GetErrorMessage()));
        QVERIFY(vellox_test::pdfText(tempPath("Piece 1.pdf"), 1).contains("Body 1"));
    }

    // Sources encrypted with an empty user password are stamped, and the
    // output is not encrypted.
    void encryptedSources_data()
    {
        QTest::addColumn<QStringList>("encrypt");
        QTest::newRow("AES-256") << QStringList{"256", "--"};
        QTest::newRow("AES-128") << QStringList{"128", "--use-aes=y", "--"};
        QTest::newRow("RC4-128") << QStringList{"128", "--use-aes=n", "--"};
        QTest::newRow("RC4-40") << QStringList{"40", "--"};
    }
    void encryptedSources()
    {
        QFETCH(QStringList, encrypt);
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 2));
        const QString src = tempPath("src.pdf");
        QVERIFY(qpdfTool(QStringList{"--allow-weak-crypto", "--encrypt", "", "owner"} + encrypt + QStringList{plain, src}));
        QCOMPARE(pdfinfoValue(src, "Encrypted").left(3), QString("yes"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QCOMPARE(pdfinfoValue(out, "Encrypted"), QString("no"));
        const QString text = vellox_test::pdfText(out, 2);
        QVERIFY(text.contains("STAMP2"));
        QVERIFY(text.contains("Sample page 2"));
    }

    // Bad sources give a clear error through Error and leave no output.
    void badSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("user password") << "password" << int(PdfEngine::kErrPassword) << "password";
        QTest::newRow("truncated") << "truncated" << -999 << "src.pdf";
        QTest::newRow("garbage") << "garbage" << int(PdfEngine::kErrDamaged) << "not a PDF";
        QTest::newRow("empty file") << "empty" << int(PdfEngine::kErrOpenFailed) << "empty";
        QTest::newRow("no pages") << "nopages" << int(PdfEngine::kErrNoPages) << "no pages";
        QTest::newRow("missing") << "missing" << int(PdfEngine::kErrOpenFailed) << "does not exist";
        QTest::newRow("page tree nested beyond reason") << "deep" << int(PdfEngine::kErrDamaged) << "page tree";
        QTest::newRow("one page listed thousands of times") << "repeated" << int(PdfEngine::kErrDamaged) << "page tree";
    }
    void badSources()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, words);
        const QString srcDir = tempPath("in");
        QVERIFY(QDir().mkpath(srcDir));
        const QString src = srcDir + "/src.pdf";
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 6));
        if (kind == "password") {
            QVERIFY(qpdfTool({"--encrypt", "user", "owner", "256", "--", plain, src}));
        } else if (kind == "truncated") {
            QFile f(plain);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray all = f.readAll();
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(all.left(all.size() / 5));
        } else if (kind == "garbage") {
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
            for (int i = 0; i < 2000; ++i)
                t.write(QByteArray::number(i * 7919 % 10007, 36));
        } else if (kind == "empty") {
            QFile t(src);
            QVERIFY(t.open(QIODevice::WriteOnly));
        } else if (kind == "deep") {
            // One page under a chain of page-tree nodes deep enough to exhaust
            // the stack of a recursive walk.
            QPDF pdf;
            pdf.emptyPDF();
            QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
            for (int level = 0; level < 60000; ++level) {
                QPDFObjectHandle parent = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
                parent.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{node}));
                node = parent;
            }
            pdf.getRoot().replaceKey("/Pages", node);
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        } else if (kind == "repeated") {
            QPDF pdf;
            pdf.emptyPDF();
            QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
            page.replaceKey("/Parent", root);
            root.replaceKey("/Kids", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(20000, page)));
            root.replaceKey("/Count", QPDFObjectHandle::newInteger(20000));
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        } else if (kind == "nopages") {
            QPDF pdf;
            pdf.emptyPDF();
            // The writer keeps the name it is given until it is done.
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString outDir = tempPath("out");
        QVERIFY(QDir().mkpath(outDir));
        const QString out = outDir + "/out.pdf";
        {
            RecordingEngine e;
            QVERIFY(!stampFile(e, src, out, drawSmallStamp));
            QVERIFY(!e.reports.isEmpty());
            const RecordingEngine::Report last = e.reports.last();
            QVERIFY2(!(last.type & PdfEngine::kWarning), qPrintable(last.message));
            if (code != -999)
                QCOMPARE(last.code, code);
            QVERIFY2(last.message.contains(words, Qt::CaseInsensitive), qPrintable(last.message));
            QCOMPARE(e.GetErrorMessage(), last.message);
        }
        QCOMPARE(otherFiles(outDir, {}), QStringList());
        QCOMPARE(otherFiles(srcDir, {"src.pdf"}), QStringList());
    }

    // A source written over or replaced while the run works on it gives no
    // copy: the copy would mix the two files. The change is made when the
    // output is about to be written, the last moment it can happen.
    void sourceChangedDuringTheRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("4 KB written over in place") << "inPlace";
        QTest::newRow("another document written into it") << "overwritten";
        QTest::newRow("another file renamed over it") << "replaced";
    }
    void sourceChangedDuringTheRun()
    {
        QFETCH(QString, change);
        const QString src = tempPath("src.pdf");
        const QString other = tempPath("other.pdf");
        QVERIFY(makePdf(src, 3));
        QVERIFY(makePdf(other, 5, PageSetup(), "Other document"));
        PdfEngine::beforeWriting = [&] {
            // Past the clock's step, so that the file's times move.
            QTest::qSleep(20);
            QByteArray bytes = vellox_test::readFile(src);
            if (change == "inPlace") {
                QFile f(src);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(bytes.size() / 3));
                QVERIFY(f.write(QByteArray(4096, ' ')) == 4096);
            } else if (change == "overwritten") {
                QFile f(src);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(vellox_test::readFile(other));
            } else {
                QVERIFY(QFile::copy(other, src + ".new"));
                QVERIFY(::rename(QFile::encodeName(src + ".new").constData(), QFile::encodeName(src).constData()) == 0);
            }
        };
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool written = stampFile(e, src, out, drawSmallStamp);
        PdfEngine::beforeWriting = nullptr;
        QVERIFY(!written);
        QVERIFY(!e.reports.isEmpty());
        QVERIFY2(e.reports.last().message.contains("source file changed"), qPrintable(e.reports.last().message));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", "other.pdf"}), QStringList());
    }

    // Entries of the page tree that are not pages are left out, with a
    // warning: every real page is there and takes its stamp, numbered as
    // readers number them.
    void pageTreeEntriesThatAreNotPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("null") << "null";
        QTest::newRow("a name") << "name";
        QTest::newRow("a missing object") << "missing";
        QTest::newRow("an object holding null") << "null object";
    }
    void pageTreeEntriesThatAreNotPages()
    {
        QFETCH(QString, kind);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::badKid(src, kind));
        // Poppler passes an entry naming an object by: its first page is
        // the first real one.
        if (kind == "missing" || kind == "null object")
            QVERIFY(vellox_test::pdfText(src, 1).contains("Body 1"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(e.hasWarning());
        QVERIFY(everyPageKeptAndStamped(out, 2));
    }

    // A page that also lists /Kids (a dictionary, or the page tree's root)
    // is a page to poppler, and stays one in the copy, in its place: the
    // copy shows as many pages as the source, each stamped.
    void pageThatListsKids_data()
    {
        QTest::addColumn<bool>("node");
        QTest::newRow("a dictionary") << false;
        QTest::newRow("the root node") << true;
    }
    void pageThatListsKids()
    {
        QFETCH(bool, node);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::pageWithKids(src, 3, 2, node));
        QCOMPARE(vellox_test::pdfPageCount(src), 3);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(everyPageKeptAndStamped(out, 3));
    }

    // A page whose dictionary the file holds but that cannot be read, or
    // only as QPDF rebuilt it, is still a page to readers, which make their
    // own of it: the file is refused, naming the page, rather than stamped
    // with that page missing (the later ones moved up) or as QPDF took it.
    void unreadablePageDictionary_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a stray (") << "stray";
        QTest::newRow("a key without its value, which QPDF gives null") << "valueless";
        QTest::newRow("a stream where the page stands") << "stream";
    }
    void unreadablePageDictionary()
    {
        QFETCH(QString, damage);
        const QString src = tempPath("src.pdf");
        QVERIFY(damage == "stream" ? hostile_pdfs::streamInPlaceOfPage(src, 11, 5)
                                   : hostile_pdfs::unreadablePage(src, 11, 5, damage == "valueless"));
        QCOMPARE(vellox_test::pdfPageCount(src), 11);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QVERIFY2(e.GetErrorMessage().contains("src.pdf") && e.GetErrorMessage().contains("page 5 cannot be read"),
                 qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // Pages that take their box, turn and fonts from the page tree through
    // /Kids, without a /Parent or with one that names another node: the
    // stamp goes where poppler shows the page, the page keeps its text, and
    // the copy's /Parent links are those of its tree.
    void inheritedThroughKidsOnly_data()
    {
        QTest::addColumn<QByteArray>("parentLink");
        QTest::newRow("no /Parent") << QByteArray("none");
        QTest::newRow("a /Parent outside the tree") << QByteArray("elsewhere");
    }
    void inheritedThroughKidsOnly()
    {
        QFETCH(QByteArray, parentLink);
        PageSetup setup;
        setup.media = QRectF(0, 0, 600, 500);
        setup.rotate = 90;
        setup.inherited = true;
        setup.inheritedResources = true;
        setup.parentLink = parentLink;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Sample page 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY2(stampFile(e, src, out,
                           [&](PdfEngine& en, int page) {
                               w = en.GetPageWidth();
                               h = en.GetPageHeight();
                               en.SetFont("Liberation Sans", 0, 12, true, 2);
                               en.WriteAngleText(QString("STAMP%1").arg(page), 0, 20, 20, 0, 0);
                           }),
                 qPrintable(e.GetErrorMessage()));
        QCOMPARE(w, 500.0);
        QCOMPARE(h, 600.0);
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            double shownHeight = 0;
            const QList<Word> ws = vellox_test::pdfWords(out, page, &shownHeight);
            QCOMPARE(shownHeight, 600.0);
            const Word* stamp = findWord(ws, QString("STAMP%1").arg(page));
            QVERIFY(stamp);
            QCOMPARE(stamp->rotation, 0);
            QVERIFY2(qAbs(stamp->box.left() - 20) < 3 && qAbs(600 - stamp->box.bottom() - 20) < 6,
                     qPrintable(QString("%1 %2").arg(stamp->box.left()).arg(stamp->box.bottom())));
            QVERIFY(vellox_test::pdfText(out, page).contains(QString("Sample page %1").arg(page)));
        }
        QPDF copy;
        copy.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle root = copy.getRoot().getKey("/Pages");
        for (QPDFObjectHandle page : copy.getAllPages())
            QCOMPARE(page.getKey("/Parent").getObjGen(), root.getObjGen());
    }

    // A /Rotate that is not a whole multiple of 90 is taken as poppler takes
    // it (a real number counts for nothing, a turn that is not a quarter for
    // none), and written as the whole number the stamp was placed for.
    void rotationAsReadersTakeIt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("inherited90");  // the page tree node says /Rotate 90
        QTest::addColumn<int>("shown");
        QTest::newRow("45") << QByteArray("45") << false << 0;
        QTest::newRow("135") << QByteArray("135") << false << 0;
        QTest::newRow("90.0") << QByteArray("90.0") << false << 0;
        QTest::newRow("-90.0") << QByteArray("-90.0") << false << 0;
        QTest::newRow("90.0 under a node of 90") << QByteArray("90.0") << true << 90;
        QTest::newRow("180.0 under a node of 90") << QByteArray("180.0") << true << 90;
    }
    void rotationAsReadersTakeIt()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, inherited90);
        QFETCH(int, shown);
        PageSetup setup;
        setup.media = QRectF(0, 0, 600, 800);
        setup.rotate = 90;
        setup.inherited = inherited90;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        if (inherited90 || !value.isEmpty()) {
            // The page's own /Rotate, below the node's.
            QPDF pdf;
            pdf.processFile(QFile::encodeName(src).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            page.replaceKey("/Rotate", QPDFObjectHandle::parse(value.toStdString()));
            const QString changed = tempPath("changed.pdf");
            const QByteArray name = QFile::encodeName(changed);
            QPDFWriter w(pdf, name.constData());
            w.write();
            QVERIFY(QFile::remove(src) && QFile::rename(changed, src));
        }
        const bool sideways = shown == 90 || shown == 270;
        double srcHeight = 0;
        vellox_test::pdfWords(src, 1, &srcHeight);
        QCOMPARE(srcHeight, sideways ? 600.0 : 800.0);

        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            const int o = en.GetOrientation();
            if (o != 0)
                en.SetOrientationEx(o);
            w = en.GetPageWidth();
            h = en.GetPageHeight();
            en.SetFont("Liberation Sans", 0, 20, true, 2);
            en.WriteAngleText("Lowleft", 0, 25, 25, 0, 0);
        }));
        QCOMPARE(w, sideways ? 800.0 : 600.0);
        double shownHeight = 0;
        const QList<Word> ws = vellox_test::pdfWords(out, 1, &shownHeight);
        QCOMPARE(shownHeight, h);
        const Word* ll = findWord(ws, "Lowleft");
        QVERIFY(ll);
        QCOMPARE(ll->rotation, 0);
        QVERIFY2(qAbs(ll->box.left() - 25) < 3 && qAbs((h - ll->box.bottom()) - 25) < 8,
                 qPrintable(QString("%1 %2").arg(ll->box.left()).arg(ll->box.bottom())));
        QVERIFY(vellox_test::pdfText(out, 1).contains("Sample page 1"));
        QPDF copy;
        copy.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle page = copy.getAllPages().at(0);
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        QVERIFY(rotate.isInteger());
        QCOMPARE(rotate.getIntValue(), shown);
    }

    // Page content that readers do not draw to its end: it ends inside an
    // unfinished string, array, dictionary or inline image, which would take
    // in the stamp, or an operator lacks operands, where poppler stops
    // drawing the page. The page's own content is set apart, with a
    // warning: poppler shows the page's text and the stamp, on every page.
    void contentThatWouldHideTheStamp_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPageStream");
        const QList<std::pair<const char*, QByteArray>> cases{
            {"open string", "BT /F1 9 Tf (never closed"},
            {"open string, escape at the end", "(never closed \\"},
            {"open hex string", "<0041"},
            {"open array", "[1 2 (a)"},
            {"open dictionary", "/P << /MCID 0"},
            {"inline image without ID", "BI /W 1 /H 1 /BPC 8 /CS /G"},
            {"inline image without EI", "BI /W 1 /H 1 /BPC 8 /CS /G ID \x01\x02"},
            {"re with two operands", "50 50 re"},
            {"Td with one operand", "72 Td"},
            {"re with true and false", "true false re"},
            {"operands glued to the operator", "50 50re"},
            {"operator after a stray ]", "0 0 50 ] re f"},
            {"minus sign after the point, one number", "0 0 m 5.-5 l S"},
            {"inline image shorter than its size", "BI /W 20 /H 1 /BPC 8 /CS /G ID xx\nEI"},
            {"inline image of more than 2^31 bytes", "BI /W 100000 /H 100000 /BPC 8 /CS /G ID ab EI"},
            {"inline image ending at ID", "BI /W 1 /H 1 /BPC 8 /CS /G ID"},
        };
        for (const auto& [name, content] : cases) {
            QTest::addRow("%s, own stream", name) << content << false;
            QTest::addRow("%s, in the page's stream", name) << content << true;
        }
    }
    void contentThatWouldHideTheStamp()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, inPageStream);
        PageSetup setup;
        setup.extraContent = content;
        setup.extraInPageStream = inPageStream;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QCOMPARE(vellox_test::pdfPageCount(out), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = vellox_test::pdfText(out, page);
            QVERIFY2(text.contains(QString("Sample page %1").arg(page)) && text.contains(QString("STAMP%1").arg(page)),
                     qPrintable(text));
        }
        QVERIFY(e.hasWarning());
        QVERIFY2(e.reports.first().message.contains("page 1"), qPrintable(e.reports.first().message));
        // The stamp is drawn where it was placed: its red text.
        const QImage shown = render(out, 1);
        int red = 0;
        for (int x = 40; x < 100; ++x)
            for (int y = shown.height() - 34; y < shown.height() - 18; ++y)
                red += qRed(shown.pixel(x, y)) > 150 && qGreen(shown.pixel(x, y)) < 100;
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    // Each standard operator that takes operands, given one too few: poppler
    // stops drawing the source page there (the text after it is not drawn),
    // and the stamped copy shows both the page and the stamp.
    void everyOperatorShortOfOperands_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<int>("operands");
        for (const char* op : {"\"", "'", "BDC", "BMC", "CS", "DP", "Do", "G", "J", "K", "M", "MP", "RG", "TD", "TJ",
                               "TL", "Tc", "Td", "Tf", "Tj", "Tm", "Tr", "Ts", "Tw", "Tz", "c", "cm", "cs", "d", "d0",
                               "d1", "g", "gs", "i", "j", "k", "l", "m", "re", "rg", "ri", "sh", "v", "w", "y"})
            QTest::newRow(op) << QByteArray(op) << ContentScanner::operandsOf(op);
    }
    void everyOperatorShortOfOperands()
    {
        QFETCH(QByteArray, op);
        QFETCH(int, operands);
        QVERIFY(operands >= 1);
        PageSetup setup;
        setup.extraContent = QByteArray("1 ").repeated(operands - 1) + op + "\nBT /VxNone 12 Tf 72 72 Td ET";
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        // Poppler stops at the operator: the end of the source page, a
        // rectangle drawn after it, is not drawn.
        const QString marked = tempPath("marked.pdf");
        setup.extraContent += "\n0 0 1 rg 0 0 40 40 re f";
        QVERIFY(makePdf(marked, 1, setup));
        const QImage source = render(marked, 1);
        QVERIFY2(qBlue(source.pixel(10, source.height() - 10)) > 200 && qRed(source.pixel(10, source.height() - 10)) > 200,
                 "poppler drew past the operator");
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        const QString text = vellox_test::pdfText(out, 1);
        QVERIFY2(text.contains("Sample page 1") && text.contains("STAMP1"), qPrintable(text));
    }

    // A page count that is not a number, or a wrong one, is not copied: the
    // copy's page tree counts the pages it holds. (A count below the pages
    // the tree lists, which readers take each their own way, refuses the
    // file: see WhatReadersShowTest.)
    void damagedPageCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("a string") << QByteArray("(three)") << 3;
        QTest::newRow("too many") << QByteArray("40") << 3;
        QTest::newRow("negative") << QByteArray("-3") << 3;
    }
    void damagedPageCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(int, shown);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::badCount(src, 3, count));
        if (shown < 3)
            QCOMPARE(vellox_test::pdfPageCount(src), shown);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(everyPageKeptAndStamped(out, shown));
    }

    // A page tree that lists the document catalog as a page: the catalog
    // is no page, and QPDF would make it one. The file is refused.
    void catalogListedAsAPage()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 1 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                         rawStream("0 0 1 rg 40 440 8 8 re f")})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QVERIFY2(e.GetErrorMessage().contains("catalog as page 2"), qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // Annotations listed beyond all reason, on a page or over the document,
    // make the source damaged: refused before any time is spent on them.
    void annotationBombs_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QString>("words");
        QTest::newRow("one page listing 100 annotations 1,001 times") << 1 << 100 << 1001 << "page 1 lists";
        QTest::newRow("1,001 pages sharing a list of 1,000") << 1001 << 1000 << 1 << "pages list";
    }
    void annotationBombs()
    {
        QFETCH(int, pages);
        QFETCH(int, distinct);
        QFETCH(int, repeats);
        QFETCH(QString, words);
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::annotated(src, pages, distinct, repeats));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QVERIFY2(e.GetErrorMessage().contains(words) && e.GetErrorMessage().contains("annotations"),
                 qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // An annotation listed several times on a page is drawn there once.
    void repeatedAnnotationFlattenedOnce()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(hostile_pdfs::annotated(src, 2, 3, 4, false));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            QVERIFY(!page.hasKey("/Annots"));
            QCOMPARE(int(page.getKey("/Resources").getKey("/XObject").getKeys().size()), 3);
        }
        for (int page = 1; page <= 2; ++page) {
            QVERIFY(vellox_test::pdfText(out, page).contains(QString("STAMP%1").arg(page)));
            // The first square (x 40..48, y 440..448) is page content now.
            const QImage img = render(out, page);
            QCOMPARE(img.pixelColor(44, img.height() - 444), QColor(Qt::blue));
        }
    }

    // A font entry that is null as readers take it (null itself, or a
    // reference to an object that holds null, to a free object or to one
    // the file lacks) is no font, as if it were left out: the page goes
    // into the copy, stamped or not, without a word. An object the file
    // holds there but that cannot be read is damage, and refused.
    void nullFontEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("refused");
        for (const bool stamped : {true, false}) {
            const char* how = stamped ? "stamped" : "not stamped";
            QTest::addRow("null, %s", how) << QByteArray("null") << stamped << false;
            QTest::addRow("an object holding null, %s", how) << QByteArray("7 0 R") << stamped << false;
            QTest::addRow("a free object, %s", how) << QByteArray("8 0 R") << stamped << false;
            QTest::addRow("a missing object, %s", how) << QByteArray("99 0 R") << stamped << false;
            QTest::addRow("an object that cannot be read, %s", how) << QByteArray("9 0 R") << stamped << true;
        }
    }
    void nullFontEntries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, stamped);
        QFETCH(bool, refused);
        const QByteArray fonts = " /Resources << /Font << /F1 6 0 R /F2 " + entry + " >> >>";
        QByteArray pdf = rawPdf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> >> "
             "/Contents 5 0 R >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]" + fonts + " /Contents 10 0 R >>",
             rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", "null", "null",
             refused ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Enc) Tj ET\nendstream" : "null",
             rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET")});
        // Object 8 is free in the cross-reference table.
        const qsizetype table = pdf.indexOf("xref\n");
        const qsizetype line = table + 10 + 20 * 8;  // "xref\n0 11\n", then 20 bytes an entry
        QVERIFY(pdf.mid(line + 17, 1) == "n");
        pdf[line + 17] = 'f';
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, pdf));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Body 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool written = stampFile(e, src, out, [&](PdfEngine& en, int page) {
            if (stamped || page == 1)
                drawSmallStamp(en, page);
        });
        QCOMPARE(written, !refused);
        if (refused) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            QVERIFY2(e.GetErrorMessage().contains("page 2") && e.GetErrorMessage().contains("font"),
                     qPrintable(e.GetErrorMessage()));
            QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
            return;
        }
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QVERIFY(vellox_test::pdfText(out, 2).contains("Body 2"));
        QCOMPARE(vellox_test::pdfText(out, 2).contains("STAMP2"), stamped);
    }

    // A widget annotation that the form's list of fields does not reach
    // (or with no form at all), or reaches twice, is no damage, nor an
    // entry of the list that is no field: the widget is flattened like
    // any other, without a warning.
    void widgetOutsideTheForm_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("no form") << QByteArray() << QByteArray();
        QTest::newRow("a form that does not list it") << QByteArray(" /AcroForm << /Fields [] >>") << QByteArray();
        QTest::newRow("a form listing it twice and a stream")
            << QByteArray(" /AcroForm << /Fields [5 0 R 5 0 R 4 0 R] >>") << QByteArray();
        // Appearances made anew leave a button with no choice made as it
        // stands: no value is set, nothing is repaired.
        const QByteArray remade = " /AcroForm << /Fields [5 0 R] /NeedAppearances true >>";
        QTest::newRow("appearances made anew, a check box with no value") << remade << QByteArray();
        QTest::newRow("appearances made anew, a radio button with no value") << remade << QByteArray(" /Ff 49152");
    }
    void widgetOutsideTheForm()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, field);
        const QString src = tempPath("src.pdf");
        QByteArray look = rawStream("0 0 1 rg 0 0 8 8 re f");
        look.replace("<< /Length", "<< /Type /XObject /Subtype /Form /BBox [0 0 8 8] /Length");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R" + form + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [5 0 R] >>",
                         rawStream("0 0 0 rg 100 100 8 8 re f"),
                         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (tip) /F 4 /Rect [40 440 48 448] "
                         "/AP << /N 6 0 R >>" + field + " >>",
                         look})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        stampedWithTheButton(e, out);
    }

    // A page whose resources QPDF cannot read (a stray ")"), while poppler
    // shows the page's text, is refused, naming it, whether or not a page
    // of the file has an annotation: flattening, which would give the page
    // empty resources of its own, never runs before the page is judged.
    void damagedPageWithAnnotations_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("no annotation, stamped") << false << true;
        QTest::newRow("no annotation, not stamped") << false << false;
        QTest::newRow("a link on page 1, stamped") << true << true;
        QTest::newRow("a link on page 1, not stamped") << true << false;
    }
    void damagedPageWithAnnotations()
    {
        QFETCH(bool, link);
        QFETCH(bool, stamped);
        const QByteArray annots = link ? " /Annots [<< /Type /Annot /Subtype /Link /Rect [72 390 150 420] "
                                         "/A << /S /URI /URI (https://example.org/) >> >>]"
                                       : "";
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 6 0 R >> "
                         ">> /Contents 5 0 R" + annots + " >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources 7 0 R /Contents 8 0 R >>",
                         rawStream("BT /F1 12 Tf 72 400 Td (Body 1) Tj ET"),
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                         "<< /Font << /F1 6 0 R >> /X [1 2 ) >>", rawStream("BT /F1 12 Tf 72 400 Td (Body 2) Tj ET")})));
        QVERIFY(vellox_test::pdfText(src, 2).contains("Body 2"));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, out, [&](PdfEngine& en, int page) {
            if (stamped || page == 1)
                drawSmallStamp(en, page);
        }));
        QVERIFY(e.hasError(PdfEngine::kErrDamaged));
        QVERIFY2(e.GetErrorMessage().contains("page 2") && e.GetErrorMessage().contains("fonts"),
                 qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf"}), QStringList());
    }

    // An entry of a page's annotations that is no annotation shows
    // nothing, in readers as in the copy: it is left out without a word.
    void entryThatIsNoAnnotation()
    {
        const QString plain = tempPath("plain.pdf");
        QVERIFY(hostile_pdfs::annotated(plain, 1, 2, 1, false));
        const QString src = tempPath("src.pdf");
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(plain).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            page.getKey("/Annots").appendItem(QPDFObjectHandle::parse("(not an annotation)"));
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        stampedWithTheButton(e, out);
    }

    // A disk that fills up while the output is written, even within its last
    // few bytes, is a failure: no output, no temporary file, an error given.
    void writeFailureLeavesNothing_data()
    {
        QTest::addColumn<qint64>("shortBy");
        QTest::newRow("last bytes") << qint64(40);
        QTest::newRow("half") << qint64(-2);
    }
    void writeFailureLeavesNothing()
    {
        QFETCH(qint64, shortBy);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        const QString outDir = tempPath("out");
        QVERIFY(QDir().mkpath(outDir));
        const QString whole = outDir + "/whole.pdf";
        {
            RecordingEngine e;
            QVERIFY(stampFile(e, src, whole, drawSmallStamp));
        }
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(size > 1000);
        QVERIFY(QFile::remove(whole));

        const QString out = outDir + "/out.pdf";
        RecordingEngine e;
        {
            FileSizeLimit limit(rlim_t(shortBy < 0 ? size / -shortBy : size - shortBy));
            QVERIFY(!stampFile(e, src, out, drawSmallStamp));
        }
        QVERIFY(e.hasError(PdfEngine::kErrWriteFailed));
        QCOMPARE(otherFiles(outDir, {}), QStringList());
    }

    // An output whose name is as long as the file system allows is written
    // like any other (the file written first, beside it, must fit too).
    void longestName()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString name = QString(125, QChar(0xE9)) + "x.pdf";
        QCOMPARE(QFile::encodeName(name).size(), 255);
        const QString out = tempPath(name);
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", name}), QStringList());
        QCOMPARE(vellox_test::pdfPageCount(out), 1);
    }

    // Damage that could be repaired is a warning: going on stamps the file,
    // stopping leaves no output.
    void repairedDamage()
    {
        const QString good = tempPath("good.pdf");
        QVERIFY(makePdf(good, 2));
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const qsizetype at = bytes.lastIndexOf("startxref");
        QVERIFY(at > 0);
        bytes = bytes.left(at) + "startxref\n12345\n%%EOF\n";  // wrong cross-reference offset
        const QString src = tempPath("damaged.pdf");
        QFile d(src);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write(bytes);
        d.close();

        const QString out = tempPath("out.pdf");
        RecordingEngine goOn;
        QVERIFY(stampFile(goOn, src, out, drawSmallStamp));
        QVERIFY(goOn.hasWarning());
        QVERIFY(goOn.reports.first().type & PdfEngine::kWarning);
        // The warning names the file and the part QPDF repaired; QPDF's own
        // "file is damaged" note is not repeated in it.
        QVERIFY2(goOn.reports.first().message.startsWith(
                     "The file \"damaged.pdf\" is damaged and was repaired: the cross-reference table ("),
                 qPrintable(goOn.reports.first().message));
        QVERIFY2(!goOn.reports.first().message.contains("file is damaged"), qPrintable(goOn.reports.first().message));
        QVERIFY(vellox_test::pdfText(out, 2).contains("STAMP2"));

        const QString out2 = tempPath("out2.pdf");
        RecordingEngine stop;
        stop.answer = -1;
        QVERIFY(!stampFile(stop, src, out2, drawSmallStamp));
        QCOMPARE(stop.reports.size(), 1);
        QVERIFY(!QFile::exists(out2));
    }

    // A page colour space whose ICC profile cannot be read asks for one; the
    // profile given replaces it in the output.
    void unreadableColourProfile()
    {
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 1));
        const QString src = tempPath("src.pdf");
        {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(plain).constData());
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            QPDFObjectHandle broken = pdf.makeIndirectObject(QPDFObjectHandle::newStream(&pdf, "not a profile"));
            broken.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
            QPDFObjectHandle res = page.getKey("/Resources");
            QPDFObjectHandle spaces = QPDFObjectHandle::newDictionary();
            spaces.replaceKey("/CSx", QPDFObjectHandle::newArray(
                                          std::vector<QPDFObjectHandle>{QPDFObjectHandle::newName("/ICCBased"), broken}));
            res.replaceKey("/ColorSpace", spaces);
            // The writer keeps the name it is given until it is done.
            const QByteArray name = QFile::encodeName(src);
            QPDFWriter w(pdf, name.constData());
            w.write();
        }
        const QString profile = QStringLiteral(VELLOX_SOURCE_DIR "/resources/sRGB.icc");
        QVERIFY(!profile.isEmpty());
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        e.profileFile = profile;
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QCOMPARE(e.profileTypes, QList<int>{1});
        QVERIFY(e.reports.isEmpty());
        QPDF pdf;
        pdf.processFile(QFile::encodeName(out).constData());
        QPDFObjectHandle outPage = pdf.getAllPages().at(0);
        QPDFObjectHandle cs = outPage.getKey("/Resources").getKey("/ColorSpace").getKey("/CSx");
        const std::shared_ptr<Buffer> data = cs.getArrayItem(1).getStreamData();
        QFile f(profile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())), f.readAll());
    }

    // The source is never overwritten, even when asked to, under its own
    // name or another name of the same file.
    void sourceNeverOverwritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same path") << "src.pdf";
        QTest::newRow("symbolic link") << "symlink.pdf";
        QTest::newRow("hard link") << "hardlink.pdf";
    }
    void sourceNeverOverwritten()
    {
        QFETCH(QString, name);
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        QVERIFY(QFile::link(src, tempPath("symlink.pdf")));
        QVERIFY(::link(QFile::encodeName(src).constData(), QFile::encodeName(tempPath("hardlink.pdf")).constData()) == 0);
        QFile f(src);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        RecordingEngine e;
        QVERIFY(!stampFile(e, src, tempPath(name), drawSmallStamp));
        QVERIFY(e.hasError(PdfEngine::kErrSameFile));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(QFileInfo(tempPath("symlink.pdf")).isSymLink());
        QCOMPARE(otherFiles(tempDir(), {"src.pdf", "symlink.pdf", "hardlink.pdf"}), QStringList());
    }

    // A stamp placed at a corner in visible coordinates lands in that corner,
    // upright, whatever the page's rotation, crop box and inheritance.
    void visibleCorners_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<bool>("cropped");
        for (int r : {0, 90, 180, 270}) {
            QTest::addRow("rotate %d", r) << r << false << false;
            QTest::addRow("rotate %d cropped", r) << r << false << true;
            QTest::addRow("rotate %d cropped, inherited", r) << r << true << true;
        }
        QTest::addRow("rotate -90") << -90 << false << true;
        QTest::addRow("rotate 450") << 450 << false << true;
    }
    void visibleCorners()
    {
        QFETCH(int, rotate);
        QFETCH(bool, inherited);
        QFETCH(bool, cropped);
        PageSetup setup;
        setup.media = QRectF(0, 0, 600, 800);
        if (cropped)
            setup.crop = QRectF(50, 70, 450, 600);  // x 50..500, y 70..670
        setup.rotate = rotate;
        setup.inherited = inherited;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        double w = 0, h = 0;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            const int o = en.GetOrientation();
            if (o != 0)
                en.SetOrientationEx(o);
            w = en.GetPageWidth();
            h = en.GetPageHeight();
            en.SetFont("Liberation Sans", 0, 20, true, 2);
            en.SetFillColor(PdfEngine::RGB(0, 0, 0));
            en.WriteAngleText("Lowleft", 0, 25, 25, 0, 0);
            const double tw = en.GetTextWidth("Upright");
            en.WriteAngleText("Upright", 0, w - 25 - tw, h - 25 - 20, 0, 0);
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));

        const QList<Word> ws = vellox_test::pdfWords(out, 1);
        const Word* ll = findWord(ws, "Lowleft");
        const Word* ur = findWord(ws, "Upright");
        QVERIFY(ll && ur);
        QCOMPARE(ll->rotation, 0);
        QCOMPARE(ur->rotation, 0);
        // Boxes in poppler's displayed page, origin top left.
        QVERIFY2(qAbs(ll->box.left() - 25) < 3, qPrintable(QString::number(ll->box.left())));
        QVERIFY2(qAbs((h - ll->box.bottom()) - 25) < 8, qPrintable(QString::number(ll->box.bottom())));
        QVERIFY2(qAbs((w - ur->box.right()) - 25) < 3, qPrintable(QString::number(ur->box.right())));
        QVERIFY2(ur->box.top() > 20 && ur->box.top() < 35, qPrintable(QString::number(ur->box.top())));
        // The page's own text is still there.
        QVERIFY(vellox_test::pdfText(out, 1).contains("Sample page 1"));
    }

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
        QTest::addColumn<QString>("refusedFor");  // a word of the message; empty: the page opens
        const QByteArray font = " /Resources << /Font << /F1 6 0 R >> >>";
        const QByteArray page = "/MediaBox [0 0 595 842]" + font;
        const QByteArray a4 = "/MediaBox [0 0 595 842] ";
        const QByteArray content = " /Contents 4 0 R";
        QTest::newRow("a number readers take as 0") << "/MediaBox [-. 0 595 842]" + font + content << QByteArray()
                                                    << "MediaBox";
        QTest::newRow("a string in the box") << "/MediaBox [0 0 595 (842)]" + font + content << QByteArray()
                                             << "MediaBox";
        QTest::newRow("five numbers") << "/MediaBox [0 0 595 842 1]" + font + content << QByteArray() << "MediaBox";
        QTest::newRow("no width") << "/MediaBox [0 0 0 842]" + font + content << QByteArray() << "MediaBox";
        QTest::newRow("a height too small to show") << "/MediaBox [0 0 842 0.0000001]" + font + content
                                                    << QByteArray() << "MediaBox";
        QTest::newRow("a crop box too small to show") << a4 + "/CropBox [0 0 595 0.5]" + font + content
                                                      << QByteArray() << "CropBox";
        QTest::newRow("a damaged crop box") << a4 + "/CropBox [9.9.9 0 500 800]" + font + content << QByteArray()
                                            << "CropBox";
        QTest::newRow("a whole number beyond 32 bits") << a4 + "/CropBox [30 40 -2147483649 760]" + font + content
                                                       << QByteArray() << "CropBox";
        QTest::newRow("a box damaged up the tree") << font + content << QByteArray("/MediaBox [0 0 595 /A4]")
                                                   << "MediaBox";
        QTest::newRow("a font cut short") << a4 + "/Resources << /Font << /F1 5 0 R >> >>" + content << QByteArray()
                                          << "fonts";
        QTest::newRow("a font up the tree cut short") << a4 + content
                                                      << QByteArray("/Resources << /Font << /F1 5 0 R >> >>")
                                                      << "fonts";
        QTest::newRow("fonts that are not a dictionary") << a4 + "/Resources << /Font [6 0 R] >>" + content
                                                         << QByteArray() << "fonts";
        QTest::newRow("resources that cannot be read") << a4 + "/Resources 5 0 R" + content << QByteArray()
                                                       << "fonts";
        QTest::newRow("resources that QPDF rebuilds") << a4 + "/Resources << /Font << /F1 6 0 R >> 12 >>" + content
                                                      << QByteArray() << "fonts";
        QTest::newRow("an embedded font program that cannot be read")
            << a4 + "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/FontDescriptor << /Type /FontDescriptor /FontName /Helvetica /FontFile 5 0 R >> >> >> >>"
                   + content
            << QByteArray() << "fonts";
        QTest::newRow("a composite font whose descendant cannot be read")
            << a4 + "/Resources << /Font << /F1 << /Type /Font /Subtype /Type0 /BaseFont /Helvetica "
                    "/Encoding /Identity-H /DescendantFonts [5 0 R] >> >> >>" + content
            << QByteArray() << "fonts";
        QTest::newRow("content that is missing") << page + " /Contents 9 0 R" << QByteArray() << "content";
        QTest::newRow("a content list with a missing object") << page + " /Contents [4 0 R 9 0 R]" << QByteArray()
                                                              << "content";
        QTest::newRow("a content list with a number") << page + " /Contents [4 0 R 7]" << QByteArray() << "content";
        QTest::newRow("content that is a dictionary") << page + " /Contents 5 0 R" << QByteArray() << "content";
        QTest::newRow("a box and fonts given up the tree") << content << a4 + font << QString();
        QTest::newRow("no box") << font + content << QByteArray() << QString();
        // Poppler takes a crop box wider than the media box for the media
        // box's width; other readers take the part on the media box.
        QTest::newRow("a crop box wider than the media box, past one side")
            << a4 + "/CropBox [300 0 1000 842]" + font + content << QByteArray() << "CropBox";
        QTest::newRow("a crop box higher than the media box, turned around")
            << a4 + "/CropBox [0 2000 595 100]" + font + content << QByteArray() << "CropBox";
        QTest::newRow("a crop box around the media box") << a4 + "/CropBox [-10 -10 605 852]" + font + content
                                                         << QByteArray() << QString();
        QTest::newRow("a box turned around") << "/MediaBox [595 842 0 0]" + font + content << QByteArray() << QString();
        QTest::newRow("annotations that are not a list") << page + content + " /Annots (none)" << QByteArray()
                                                         << QString();
        QTest::newRow("annotations that are missing") << page + content + " /Annots 9 0 R" << QByteArray()
                                                      << QString();
    }
    void pagesReadersShowTheirOwnWay()
    {
        QFETCH(QByteArray, pageKeys);
        QFETCH(QByteArray, treeKeys);
        QFETCH(QString, refusedFor);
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
        QCOMPARE(e.EditPage(1), refusedFor.isEmpty());
        if (!refusedFor.isEmpty()) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            QVERIFY2(e.GetErrorMessage().contains("page 1") && e.GetErrorMessage().contains(refusedFor),
                     qPrintable(e.GetErrorMessage()));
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
        QTest::addColumn<QStringList>("refusedFor");  // words of the message; empty: the copy is written
        const QStringList content{"page 2", "content"};
        for (const bool stamped : {true, false}) {
            const char* how = stamped ? "stamped" : "not stamped";
            QTest::addRow("content read past its end, %s", how) << QByteArray("6 0 R") << QByteArray("8 0 R") << stamped
                                                                << content;
            QTest::addRow("the end joined to the content, %s", how) << QByteArray("6 0 R") << QByteArray("12 0 R")
                                                                    << stamped << content;
            QTest::addRow("a length past the end, %s", how) << QByteArray("6 0 R") << QByteArray("13 0 R") << stamped
                                                            << content;
            QTest::addRow("the end glued to a word, %s", how) << QByteArray("6 0 R") << QByteArray("14 0 R")
                                                              << stamped << content;
            // Where the table is rebuilt, readers end streams where they
            // found "endstream" in rebuilding it, as QPDF does.
            QTest::addRow("a length past the end, table rebuilt, %s", how)
                << QByteArray("6 0 R") << QByteArray("13 0 R (rebuilt)") << stamped << QStringList();
            QTest::addRow("a font cut short, %s", how) << QByteArray("7 0 R") << QByteArray("11 0 R") << stamped
                                                       << QStringList{"page 2", "fonts"};
            QTest::addRow("a width that QPDF does not read as a number, %s", how)
                << QByteArray("12 0 R") << QByteArray("11 0 R") << stamped
                << QStringList{"object 12 0", "number", "-."};
            QTest::addRow("a width that is a word, %s", how) << QByteArray("13 0 R") << QByteArray("11 0 R") << stamped
                                                             << QStringList{"font", "object 13 0", "w278"};
            // The widths held as an object of their own are checked with
            // the font.
            QTest::addRow("a word in widths of their own, %s", how)
                << QByteArray("15 0 R") << QByteArray("11 0 R") << stamped
                << QStringList{"page 2", "font F1", "object 16 0", "w278"};
            QTest::addRow("a wrong length, its end in place, %s", how) << QByteArray("6 0 R") << QByteArray("10 0 R")
                                                                       << stamped << QStringList();
        }
    }
    void damageReadersTakeOtherwise()
    {
        QFETCH(QByteArray, fontRef);
        QFETCH(QByteArray, contentRef);
        QFETCH(bool, stampPage2);
        const bool tableKept = contentRef == "13 0 R";
        contentRef.replace(" (rebuilt)", "");
        QFETCH(QStringList, refusedFor);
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
        QCOMPARE(ok, refusedFor.isEmpty());
        if (!refusedFor.isEmpty()) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            for (const QString& word : refusedFor)
                QVERIFY2(e.GetErrorMessage().contains(word), qPrintable(e.GetErrorMessage()));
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
        QTest::addColumn<QStringList>("refusedFor");  // words of the message; empty: the copy is written
        QTest::addColumn<bool>("warned");             // a copy written with a warning
        const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
        const QByteArray tree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources ";
        const QByteArray body = "BT /F1 12 Tf 72 400 Td (Body 1) Tj ET";
        const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
        const QList<QByteArray> packed{"<< /Font << /F1 6 0 R >> >>", font};
        for (const bool damaged : {true, false}) {
            const QStringList refused = damaged ? QStringList{"page 1", "object stream"} : QStringList();
            const char* how = damaged ? "damaged" : "sound";
            QTest::addRow("resources in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "5 0 R /Contents 4 0 R >>", rawStream(body)}, packed, damaged)
                << refused << false;
            QTest::addRow("a font in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "<< /Font << /F1 6 0 R >> >> /Contents 4 0 R >>",
                                     rawStream(body)},
                                    packed, damaged)
                << refused << false;
            // Of several objects of a page lost with the stream, the first
            // by number is named, with the part it belongs to.
            QTest::addRow("resources and annotations in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "5 0 R /Annots 6 0 R /Contents 4 0 R >>", rawStream(body)},
                                    {"<< /Font << /F1 7 0 R >> >>", "[]", font}, damaged)
                << (damaged ? QStringList{"Page 1", "object 5 0 (the resources of page 1)", "object stream"}
                            : QStringList())
                << false;
            QTest::addRow("annotations in an object stream, %s", how)
                << withObjectStream({catalog, tree, page + "<< /Font << /F1 5 0 R >> >> /Annots 6 0 R /Contents 4 0 R >>",
                                     rawStream(body), font},
                                    {"[]"}, damaged)
                << (damaged ? QStringList{"Page 1", "object 6 0 (the annotations of page 1)", "object stream"}
                            : QStringList())
                << false;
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
                << (damaged ? QStringList{"page 1", "form X1"} : QStringList()) << true;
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
                << (damaged ? QStringList{"page 1", "form X1"} : QStringList()) << true;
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
                << (damaged ? QStringList{"src.pdf", "page 2 cannot be read"} : QStringList()) << false;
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
                << (damaged ? QStringList{"page 1", "/F1"} : QStringList()) << true;
            QTest::addRow("a font named twice in an object stream, %s", damaged ? "two fonts" : "the same font twice")
                << withObjectStream({catalog, tree, page + "5 0 R /Contents 4 0 R >>", rawStream(body)},
                                    {"<< /Font << /F1 6 0 R /F1 " + QByteArray(damaged ? "7" : "6") + " 0 R >> >>", font,
                                     courier},
                                    false)
                << (damaged ? QStringList{"page 1", "/F1"} : QStringList()) << true;
            const QByteArray untyped = rawPdf(objects);
            QTest::addRow("a page that does not say it is one, %s", how)
                << (damaged ? withoutXref(untyped, untyped.indexOf("\n13 0 obj") + 2) : untyped)
                << (damaged ? QStringList{"src.pdf", "page 1 cannot be read"} : QStringList()) << false;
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
            << withoutXref(numbered, numbered.indexOf("\n13 0 obj") + 2) << QStringList{"src.pdf", "page 1 cannot be read"}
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
            << withoutXref(twice, twice.indexOf("\n13 0 obj") + 2) << QStringList{"src.pdf", "page 1 cannot be read"}
            << false;
        // Outside the fonts, readers take the last value, as QPDF does: told.
        QTest::addRow("a page's content named twice")
            << rawPdf({catalog, tree, page + "<< /Font << /F1 5 0 R >> >> /Contents 6 0 R /Contents 4 0 R >>",
                       rawStream(body), font, rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET")})
            << QStringList() << true;
        // The lost table said to be "5 0 obj" within "15 0 obj": QPDF holds
        // another stream as the page's content, while readers take each
        // object from its own place. At the header's own start stands the
        // object the rebuilt table lists there: a repair.
        const QByteArray twoStreams = rawPdf({catalog, tree, page + "<< /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
                                              font, rawStream(body), "null", "null", "null", "null", "null", "null",
                                              "null", "42", "null", rawStream("BT /F1 12 Tf 72 300 Td (Other) Tj ET")});
        QTest::newRow("another stream read for the content where the lost table was said to be")
            << withoutXref(twoStreams, twoStreams.indexOf("\n15 0 obj") + 2)
            << QStringList{"object 5 0", "cross-reference table"} << false;
        QTest::newRow("the lost table said to be at an object's own header")
            << withoutXref(twoStreams, twoStreams.indexOf("\n13 0 obj") + 1) << QStringList() << true;
    }
    void partsQpdfGivesUpOn()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, refusedFor);
        QFETCH(bool, warned);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(src, source));
        QVERIFY2(vellox_test::pdfText(src, 1).contains("Body 1"), qPrintable(vellox_test::pdfText(src, 1)));
        const int shown = vellox_test::pdfPageCount(src);
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        const bool ok = stampFile(e, src, out, drawSmallStamp);
        QCOMPARE(ok, refusedFor.isEmpty());
        if (!refusedFor.isEmpty()) {
            QVERIFY(e.hasError(PdfEngine::kErrDamaged));
            for (const QString& word : refusedFor)
                QVERIFY2(e.GetErrorMessage().contains(word), qPrintable(e.GetErrorMessage()));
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
        QStringList warnings;
        for (const RecordingEngine::Report& r : e.reports)
            warnings << r.message;
        QVERIFY2(warnings.join('\n').contains("repaired: " + named + " (dictionary has duplicated key /X"),
                 qPrintable(warnings.join('\n')));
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
                QVERIFY2(e.GetErrorMessage() == QString("The fonts of page %1 cannot be read: the file is damaged.").arg(page),
                         qPrintable(e.GetErrorMessage()));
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
        QVERIFY2(e.GetErrorMessage().contains("embedded font") && e.GetErrorMessage().contains("object 7 0"),
                 qPrintable(e.GetErrorMessage()));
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
            told = told || (r.message.contains("page 1") && r.message.contains("cannot be decoded"));
        QVERIFY(told);
    }

    // A page whose content is an empty stream, stored as it is or
    // compressed, takes the stamp like any other page.
    void emptyContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("stored") << QByteArray("<< /Length 0 >>\nstream\n\nendstream");
        QTest::newRow("compressed") << QByteArray("<< /Length 0 /Filter /FlateDecode >>\nstream\n\nendstream");
    }
    void emptyContent()
    {
        QFETCH(QByteArray, content);
        const QString src = tempPath("src.pdf");
        QVERIFY(vellox_test::writeFile(
            src, rawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>", content})));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY2(stampFile(e, src, out, drawSmallStamp), qPrintable(e.GetErrorMessage()));
        QVERIFY(!e.hasWarning());
        QCOMPARE(vellox_test::pdfPageCount(out), 1);
        QCOMPARE(vellox_test::pdfText(out, 1).simplified(), QStringLiteral("STAMP1"));
    }

    // Text is extractable, characters the chosen font lacks come from another
    // installed font, and an empty text draws nothing.
    void textExtraction()
    {
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1));
        const QString out = tempPath("out.pdf");
        const QStringList lines = {QString::fromUtf8("Pièce n° 12 – Société Générale"), QString::fromUtf8("Ωmega"),
                                   QString::fromUtf8("Łódź"), QString::fromUtf8("€"),
                                   QString::fromUtf8("Fallback ⊕ ☈")};
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int) {
            en.SetFont("Liberation Sans", 0, 14, true, 2);
            double y = 700;
            for (const QString& l : lines) {
                en.WriteAngleText(l, 0, 60, y, 0, 0);
                y -= 30;
            }
            QVERIFY(en.WriteAngleText(QString(), 0, 60, 100, 0, 0));
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QString text = vellox_test::pdfText(out, 1);
        for (const QString& l : lines)
            QVERIFY2(text.contains(l), qPrintable(l + " in: " + text));
        const QStringList fonts = fontNames(out);
        QVERIFY2(fonts.filter("+LiberationSans").size() == 1, qPrintable(fonts.join(',')));
        QVERIFY2(fonts.filter("+DejaVu").size() == 1, qPrintable(fonts.join(',')));
        // Subsets: a six-letter tag before the name.
        for (const QString& f : fonts.filter("+"))
            QCOMPARE(f.indexOf('+'), 6);
    }

    // The widths and descent the page uses are those Qt measures on the same
    // font file (design metrics, no kerning), so the preview agrees.
    void metricsMatchQt_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("liberation") << "Liberation Sans" << QString::fromUtf8("Pièce n° 12 – AVATAR");
        QTest::newRow("dejavu serif") << "DejaVu Serif" << QString::fromUtf8("Société Générale 1234");
        QTest::newRow("arial stand-in") << "Arial" << QStringLiteral("Wave To");
    }
    void metricsMatchQt()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        const double size = 17.5;
        const QString file = PdfEngine::FontFilePath(family, 0);
        QVERIFY(QFile::exists(file));
        QRawFont raw(file, size, QFont::PreferNoHinting);
        QVERIFY(raw.isValid());
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        double qtWidth = 0;
        for (const QPointF& a : adv)
            qtWidth += a.x();

        RecordingEngine e;
        QCOMPARE(e.SetFont(family, 0x19000000, size, true, 2), 0);
        QVERIFY(e.fontsAsked.isEmpty());
        // Qt keeps advances in 1/64 units: allow that rounding per glyph.
        QVERIFY2(qAbs(e.GetTextWidth(text) - qtWidth) <= glyphs.size() / 64.0,
                 qPrintable(QString("%1 vs Qt %2").arg(e.GetTextWidth(text)).arg(qtWidth)));
        QVERIFY(qAbs(e.GetDescent() - raw.descent()) < 0.05);
        QVERIFY(e.GetDescent() > 0);
        QCOMPARE(e.GetTextHeight(0, text), size);
        QCOMPARE(e.GetTextWidth(QString()), 0.0);
    }

    // Lines laid out are kept for the next ask, but a text is laid out anew
    // in another face or style (whose fallback fonts may differ): widths
    // measured in turn in one engine are those engines measuring each once
    // find.
    void linesKeptPerFaceAndStyle()
    {
        const QString text = QString::fromUtf8("Pièce ⊕ ☈ 12");
        const QList<QPair<QString, int64_t>> fonts = {
            {"Liberation Sans", 0x19000000},
            {"DejaVu Serif", 0x19000000},
            {"Liberation Sans", PdfEngine::StyleFromWeight(700, false, true)},
        };
        QList<double> alone;
        for (const auto& [family, style] : fonts) {
            RecordingEngine e;
            QVERIFY(e.SetFont(family, style, 12, true, 2) >= 0);
            alone << e.GetTextWidth(text);
        }
        // Each lays the text out differently: a mix-up would show.
        QCOMPARE(QSet<double>(alone.begin(), alone.end()).size(), alone.size());
        RecordingEngine mixed;
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < fonts.size(); ++k) {
                QVERIFY(mixed.SetFont(fonts[k].first, fonts[k].second, 12, true, 2) >= 0);
                QCOMPARE(mixed.GetTextWidth(text), alone[k]);
            }
        }
    }

    // OnFontNotFound is raised for a family no installed font matches closely;
    // the replacement the handler gives is used.
    void fontNotFound()
    {
        RecordingEngine e;
        e.replaceWith = "DejaVu Serif";
        QVERIFY(e.SetFont("No Such Family Anywhere", 0, 12, true, 2) >= 0);
        QCOMPARE(e.fontsAsked, QStringList{"No Such Family Anywhere"});
        QVERIFY(e.reports.isEmpty());
        QVERIFY(e.GetTextWidth("abc") > 0);

        // Without a replacement: an error; going on uses the nearest font.
        RecordingEngine plain;
        QVERIFY(plain.SetFont("No Such Family Anywhere", 0, 12, true, 2) >= 0);
        QVERIFY(plain.hasError(PdfEngine::kErrFontNotFound));
        plain.answer = -1;
        plain.reports.clear();
        QVERIFY(plain.SetFont("Another Missing Family", 0, 12, true, 2) < 0);
        QCOMPARE(plain.GetTextWidth("abc"), 0.0);
    }

    // A font asked for again is the one asked for, whichever font came
    // between: an installed family, another style of it, or a family that
    // is not installed and is replaced (asked about each time).
    void fontAskedAgain()
    {
        const QString text = QString::fromUtf8("Pièce n° 12");
        const auto widthAlone = [&](const QString& family, int64_t style) {
            RecordingEngine e;
            e.replaceWith = "DejaVu Serif";
            e.SetFont(family, style, 12, true, 2);
            return e.GetTextWidth(text);
        };
        const int64_t bold = PdfEngine::StyleFromWeight(700, false, true);
        const double sans = widthAlone("Liberation Sans", 0x19000000);
        const double sansBold = widthAlone("Liberation Sans", bold);
        const double serif = widthAlone("DejaVu Serif", 0x19000000);
        QVERIFY(sans != sansBold && sans != serif);
        RecordingEngine e;
        e.replaceWith = "DejaVu Serif";
        const QList<std::tuple<QString, int64_t, double>> asked = {
            {"Liberation Sans", 0x19000000, sans}, {"No Such Family Anywhere", 0x19000000, serif},
            {"Liberation Sans", 0x19000000, sans}, {"Liberation Sans", bold, sansBold},
            {"Liberation Sans", 0x19000000, sans}, {"No Such Family Anywhere", 0x19000000, serif},
            {"Liberation Sans", 0x19000000, sans}};
        for (const auto& [family, style, width] : asked) {
            QVERIFY(e.SetFont(family, style, 12, true, 2) >= 0);
            QVERIFY2(e.GetTextWidth(text) == width, qPrintable(family));
        }
        QCOMPARE(e.fontsAsked, QStringList({"No Such Family Anywhere", "No Such Family Anywhere"}));
        QVERIFY(e.reports.isEmpty());
    }

    // Circles drawn again in the places of earlier ones, on the same page and
    // on the next, among more circles than a stamp draws, each in its own
    // colour: poppler shows each filled where it was asked for, in its colour.
    void circlesDrawnAgain()
    {
        struct Circle
        {
            double x, y, radius;
            QColor colour;
        };
        const QList<Circle> circles = {{100, 700, 20, QColor(255, 0, 0)},    {200, 700, 20, QColor(0, 128, 0)},
                                       {300, 700, 30, QColor(0, 0, 255)},    {100, 500, 30, QColor(200, 100, 50)},
                                       {200, 500, 25, QColor(1, 254, 127)},  {300, 500, 25, QColor(90, 90, 90)},
                                       {100, 300, 20, QColor(255, 255, 0)}};
        // Page 1 draws each once and the first again; page 2 the same places
        // in another order, two at another radius.
        const QList<QList<int>> order = {{0, 1, 2, 3, 4, 5, 6, 0}, {6, 5, 0, 2, 1, 4, 3}};
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 2));
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, src, out, [&](PdfEngine& en, int page) {
            for (int k : order[page - 1]) {
                const Circle& c = circles[k];
                en.SetFillColor(PdfEngine::RGB(c.colour.red(), c.colour.green(), c.colour.blue()));
                en.DrawCircle(c.x, c.y, page == 2 && k < 2 ? c.radius / 2 : c.radius, 3);
            }
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        for (int page = 1; page <= 2; ++page) {
            const QImage img = render(out, page);
            for (int k = 0; k < circles.size(); ++k) {
                const Circle& c = circles[k];
                const double r = page == 2 && k < 2 ? c.radius / 2 : c.radius;
                const QColor centre = img.pixelColor(int(c.x), img.height() - int(c.y));
                QVERIFY2(std::abs(centre.red() - c.colour.red()) <= 1 && std::abs(centre.green() - c.colour.green()) <= 1 &&
                             std::abs(centre.blue() - c.colour.blue()) <= 1,
                         qPrintable(QString("page %1 circle %2: %3").arg(page).arg(k).arg(centre.name())));
                // Just inside and just outside its edge.
                QCOMPARE(img.pixelColor(int(c.x + r - 3), img.height() - int(c.y)), centre);
                QCOMPARE(img.pixelColor(int(c.x + r + 3), img.height() - int(c.y)), QColor(Qt::white));
            }
        }
    }

private:
    // The copy `out` was made without a word, shows the stamp, and draws
    // the form's button (blue, at 40 440) as its appearance has it.
    void stampedWithTheButton(const RecordingEngine& e, const QString& out)
    {
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        QVERIFY(vellox_test::pdfText(out, 1).contains("STAMP1"));
        const QImage img = render(out, 1);
        QCOMPARE(img.pixelColor(44, img.height() - 444), QColor(Qt::blue));
    }

    // The page with `content` added to its own (in the page's stream or
    // one of its own), a layer that is off given to it with `layerOff`,
    // shows as the plain page, and so does it stamped, pixel for pixel.
    void stampedAsPlainPage(bool layerOff)
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, inPageStream);
        PageSetup setup;
        setup.extraInPageStream = inPageStream;
        const QString plain = tempPath("plain.pdf");
        QVERIFY(makePdf(plain, 1, setup));
        QVERIFY(!layerOff || addLayerOff(plain));
        setup.extraContent = content;
        const QString src = tempPath("src.pdf");
        QVERIFY(makePdf(src, 1, setup));
        QVERIFY(!layerOff || addLayerOff(src));
        QCOMPARE(render(src, 1), render(plain, 1));

        const QString plainOut = tempPath("plain-out.pdf");
        const QString out = tempPath("out.pdf");
        RecordingEngine e;
        QVERIFY(stampFile(e, plain, plainOut, drawSmallStamp));
        QVERIFY(stampFile(e, src, out, drawSmallStamp));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.value(0).message));
        const QImage stamped = render(out, 1);
        const QImage expected = render(plainOut, 1);
        const QString changed = changedOutside(expected, stamped, QRect());
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QVERIFY(!changedOutside(render(src, 1), stamped, QRect()).isEmpty());  // the stamp is there
    }
};

VELLOX_TEST(PdfEngineTest)
#include "test_pdf_engine.moc"
