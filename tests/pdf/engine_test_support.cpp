/*
 * Helpers for the PDF engine tests. They drive a PdfEngine through import and stamping, inspect
 * the output with qpdf, compare renders pixel by pixel, and build small PDF files by hand.
 * stampFile imports a source into a new output and hands each page to a Drawer between EditPage
 * and EndPage. drawSmallStamp is one such drawer, and everyPageKeptAndStamped checks the text it
 * leaves. rawPdf and withObjectStream set /Root to object 1, so the first body must be the
 * catalog.
 */
#include "engine_test_support.h"

#include "test_case.h"

#include <QDir>
#include <QFile>
#include <zlib.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace engine_test {

bool importedWhole(PdfEngine& e, const QString& src, const QString& out, int pages)
{
    // Fails if the output cannot be created or the source cannot be opened. Otherwise the import
    // file is closed, and success means exactly the expected number of pages were imported.
    if (!e.CreateNewPDF(out) || e.OpenImportFile(src, 0, QString()) < 0)
        return false;
    const int imported = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    return imported == pages;
}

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
    // Any annotations are flattened before pages are edited, and a flattening failure returns
    // false.
    if (e.GetAnnotCount() > 0 && !e.FlattenAnnots(0))
        return false;
    for (int i = 1; i <= n; ++i) {
        e.EditPage(i);
        draw(e, i);
        e.EndPage();
    }
    return e.CloseFile();
}

Structure structureOf(const QString& path)
{
    Structure st;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int n = 0;
    // Each annotation is listed as "page:Subtype", with pages counted from 1, for example
    // "2:Link". A page whose /Annots is absent or not an array adds nothing.
    for (QPDFObjectHandle p : pdf.getAllPages()) {
        ++n;
        QPDFObjectHandle annots = p.getKey("/Annots");
        if (!annots.isArray())
            continue;
        for (QPDFObjectHandle a : annots.getArrayAsVector())
            st.annots << QString("%1:%2").arg(n).arg(QString::fromStdString(a.getKey("/Subtype").getName()));
    }
    QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
    // A missing /AcroForm gives a null here, so no fields are listed. Only the top-level /Fields
    // entries are named, by their /T text.
    QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle::newNull();
    if (fields.isArray())
        for (QPDFObjectHandle f : fields.getArrayAsVector())
            st.fields << QString::fromStdString(f.getKey("/T").getUTF8Value());
    return st;
}

bool addLayerOff(const QString& path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    // The group is listed both in /OCGs and in the default configuration's /OFF array, so it
    // starts hidden.
    QPDFObjectHandle layer = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Hidden) >>"));
    QPDFObjectHandle layers = QPDFObjectHandle::newArray({layer});
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    config.replaceKey("/OFF", layers);
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", layers);
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        // The true argument makes qpdf copy shared or inherited resources onto the page, so the
        // edit stays on that page. Any existing /Properties is replaced, and /Off then names the
        // group for page content.
        QPDFObjectHandle res = QPDFPageObjectHelper(page).getAttribute("/Resources", true);
        res.replaceKey("/Properties", QPDFObjectHandle::parse("<< >>"));
        res.getKey("/Properties").replaceKey("/Off", layer);
    }
    const QByteArray name = QFile::encodeName(path) + ".layer";  // the writer keeps the name until it is done
    QPDFWriter w(pdf, name.constData());
    w.write();
    // The rewritten file is written under a side name and replaces the original only afterwards.
    // The result is false if either the remove or the rename fails.
    return QFile::remove(path) && QFile::rename(path + ".layer", path);
}

QStringList otherFiles(const QString& dir, const QStringList& known)
{
    QStringList out;
    // Returns names, not paths. QDir::Files leaves out subdirectories, and hidden files are
    // included.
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
    // Saving and restoring the state limits the rotation to the rectangle, so the text after it is
    // not rotated.
    en.SaveGraphicState();
    en.RotateCoords(-15, 140, 60);
    en.Rectangle(-40, -12, 80, 24, 4);
    en.RestoreGraphicState();
    en.SetFont("Liberation Sans", 0, 12, true, 2);
    en.SetFillColor(PdfEngine::RGB(200, 0, 0));
    en.WriteAngleText(QString("STAMP%1").arg(page), 0, 40, 20, 0, 0);
}

bool everyPageKeptAndStamped(const QString& out, int pages)
{
    const int shown = vellox_test::pdfPageCount(out);
    if (shown != pages) {
        qWarning("%d pages shown, %d expected", shown, pages);
        return false;
    }
    for (int page = 1; page <= pages; ++page) {
        const QString text = vellox_test::pdfText(out, page);
        // Each page must carry its own "Body N" text and the "STAMP" text that drawSmallStamp
        // writes.
        if (!text.contains(QString("Body %1").arg(page)) || !text.contains(QString("STAMP%1").arg(page))) {
            qWarning("page %d reads: %s", page, qPrintable(text));
            return false;
        }
    }
    return true;
}

// Returns an empty string when every changed pixel lies inside the stamp rectangle, otherwise the
// reason. The inside count is written only on that path, and only through a non-null pointer.
QString changedOutside(const QImage& before, const QImage& after, const QRect& stamp, int* changedInside)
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

QByteArray rawPdf(const QList<QByteArray>& bodies)
{
    // Objects are numbered 1..n in body order. Each offset is taken before its object is appended,
    // so the first is 9, the length of the header line.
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

QByteArray withoutXref(QByteArray pdf, qsizetype offset)
{
    // Replaces the number that follows the last "startxref" line, 10 characters on, with the given
    // offset, so readers look for the table there.
    const qsizetype at = pdf.lastIndexOf("startxref\n") + 10;
    return pdf.replace(at, pdf.indexOf('\n', at) - at, QByteArray::number(offset));
}

QByteArray zlibReachingBack(const QByteArray& data, const QByteArray& before)
{
    z_stream z{};
    // Negative window bits give raw deflate, with no header or check value; both are added by hand
    // below.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // Presetting before lets matches reach back into it. The two header bytes written below do not
    // set the zlib preset-dictionary flag, so an inflater cannot resolve those matches. With an
    // empty before, the stream is ordinary.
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

QByteArray withObjectStream(const QList<QByteArray>& plain, const QList<QByteArray>& packed, bool damaged,
                            const QByteArray& listedAgain)
{
    QByteArray numbers;
    QByteArray objects;
    for (qsizetype i = 0; i < packed.size(); ++i) {
        // Header pairs give each packed object's number, counting on from the last plain object,
        // and its offset from /First.
        numbers += QByteArray::number(plain.size() + 1 + i) + ' ' + QByteArray::number(objects.size()) + ' ';
        objects += packed.at(i) + '\n';
    }
    if (!listedAgain.isEmpty())
        numbers += listedAgain + ' ';
    const QByteArray lost = "% zqxjkvw zqxjkvw zqxjkvw\n";
    // When damaged is set, the trailing lost line is compressed as a match into the dictionary
    // that holds the same text, so the stream cannot be inflated to its end.
    const QByteArray data = zlibReachingBack(numbers + objects + lost, damaged ? lost : QByteArray());
    QByteArray pdf = "%PDF-1.5\n";
    QByteArray table;
    // Each cross-reference entry follows /W [1 4 2]: one type byte, a 4-byte big-endian field, and
    // a 2-byte index or generation.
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
    // The object stream is numbered after all plain and packed objects, and the cross-reference
    // stream comes right after it, so /Size counts entries 0 through stream + 1.
    const qsizetype stream = plain.size() + packed.size() + 1;
    // Type 2 entries give the object stream's number and the object's index within it.
    for (qsizetype i = 0; i < packed.size(); ++i)
        entry(2, stream, int(i));
    entry(1, pdf.size(), 0);
    pdf += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(packed.size() + (listedAgain.isEmpty() ? 0 : 1))
        + " /First " + QByteArray::number(numbers.size()) + " /Filter /FlateDecode /Length "
        + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    const qsizetype xref = pdf.size();
    // The cross-reference stream lists its own offset, taken before it is appended.
    entry(1, xref, 0);
    pdf += QByteArray::number(stream + 1) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(stream + 2)
        + " /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(table.size()) + " >>\nstream\n" + table
        + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace engine_test
