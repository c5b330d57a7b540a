// Builds the PDFs the engine tests start from and reads back what they produce. makePdf has the
// sample maker write a plain PDF beside `path`, reopens it with QPDF, reshapes every page as the
// PageSetup asks, writes the result to `path` and deletes the plain file. addLinkAndField edits an
// existing file and swaps it in through a temporary file. The rest run poppler or the qpdf,
// pdfinfo and pdffonts tools on a finished file and report what they show.
#define POINTERHOLDER_TRANSITION 4
#include "pdf_fixtures.h"

#include "sample_pdf.h"
#include "test_case.h"

#include <QFile>
#include <QProcess>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdf_fixtures {

namespace {
// Qt's left/top/right/bottom become PDF's llx/lly/urx/ury, so QRectF(0, 0, 595, 842) gives [0 0
// 595 842].
QPDFObjectHandle rect(const QRectF& r)
{
    return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
}

// Null when poppler cannot load the file; the caller owns the document.
std::unique_ptr<poppler::document> open(const QString& path)
{
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
}
}  // namespace

bool makePdf(const QString& path, int pages, const PageSetup& setup, const QString& text)
{
    const QString plain = path + QStringLiteral(".plain.pdf");
    // The plain file is removed only on success, so it stays behind when QPDF throws.
    if (!vellox_test::makeSamplePdf(plain, pages, text))
        return false;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(plain).constData());
        // Copies attributes the page tree gives onto every page, so each page holds its own
        // /MediaBox, /Resources and so on before the loop moves or removes them.
        pdf.pushInheritedAttributesToPage();
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle firstPage = pdf.getAllPages().at(0);
        // Taken before the loop changes any page, so with `sharedContent` every page, page 1
        // included, ends up with page 1's content as it was before `extraContent`.
        const QPDFObjectHandle firstContent = firstPage.getKey("/Contents");
        for (QPDFObjectHandle p : pdf.getAllPages()) {
            // With `inherited` the root node is set once per page, each time to the same values.
            QPDFObjectHandle target = setup.inherited ? root : p;
            if (setup.inherited) {
                p.removeKey("/MediaBox");
                p.removeKey("/CropBox");
                p.removeKey("/Rotate");
            }
            target.replaceKey("/MediaBox", rect(setup.media));
            if (!setup.crop.isEmpty())
                target.replaceKey("/CropBox", rect(setup.crop));
            if (!setup.rotateValue.isEmpty())
                target.replaceKey("/Rotate", QPDFObjectHandle::parse(setup.rotateValue.toStdString()));
            else if (setup.rotate >= 0)
                target.replaceKey("/Rotate", QPDFObjectHandle::newInteger(setup.rotate));
            // Each page's resources are merged into the node's shared dictionary before being
            // removed, so the pages keep what they use by inheriting it.
            if (setup.inheritedResources) {
                if (!root.hasKey("/Resources"))
                    root.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
                QPDFObjectHandle shared = root.getKey("/Resources");
                shared.mergeResources(p.getKey("/Resources"));
                p.removeKey("/Resources");
            }
            if (setup.parentLink == "none") {
                p.removeKey("/Parent");
            } else if (setup.parentLink == "elsewhere") {
                p.replaceKey("/Parent", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                            "<< /Type /Pages /Count 1 /MediaBox [0 0 612 792] /Rotate 0"
                                            " /Resources << /Font << >> >> >>")));
            }
            // Joins the page's decoded content streams, a newline after each, adds `extraContent`,
            // and puts the whole in one new stream in place of /Contents.
            if (setup.extraInPageStream) {
                std::string all;
                for (QPDFObjectHandle s : QPDFPageObjectHelper(p).getPageContents()) {
                    const std::shared_ptr<Buffer> b = s.getStreamData();
                    all.append(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
                    all += '\n';
                }
                all += setup.extraContent.toStdString();
                p.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, all));
            } else if (!setup.extraContent.isEmpty()) {
                // Passing false appends the stream after the page's existing content.
                QPDFPageObjectHelper(p).addPageContents(
                    QPDFObjectHandle::newStream(&pdf, setup.extraContent.toStdString()), false);
            }
            if (setup.sharedContent)
                p.replaceKey("/Contents", firstContent);
        }
        // The writer keeps the name it is given until it is done.
        const QByteArray name = QFile::encodeName(path);
        QPDFWriter w(pdf, name.constData());
        // Streams made with newStream hold unfiltered data; with no decoding and no compression
        // they are written as they are.
        if (setup.uncompressed) {
            w.setDecodeLevel(qpdf_dl_none);
            w.setCompressStreams(false);
        }
        w.write();
    } catch (const std::exception& e) {
        qWarning("fixture: %s", e.what());
        return false;
    }
    QFile::remove(plain);
    return true;
}

bool addLinkAndField(const QString& path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle page = pdf.getAllPages().at(0);
        QPDFObjectHandle link = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Rect [100 100 200 120] /Border [0 0 0]"
            " /A << /S /URI /URI (https://example.org/) >> >>"));
        // Appearance of the field: a blue 150 by 20 rectangle, the size of its /BBox and of the
        // field's /Rect (100..250, 200..220).
        QPDFObjectHandle ap = pdf.makeIndirectObject(QPDFObjectHandle::newStream(&pdf, "0 0 1 rg 0 0 150 20 re f"));
        ap.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        ap.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        ap.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 150 20]"));
        QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (client) /V (ACME) /F 4 /Rect [100 200 250 220] >>"));
        field.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
        field.getKey("/AP").replaceKey("/N", ap);
        field.replaceKey("/P", page);
        // Any /Annots page 1 had is replaced, not added to.
        page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{link, field}));
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{field}));
        pdf.getRoot().replaceKey("/AcroForm", form);
        // QPDF may still read objects from `path` while writing, so the output goes to a side file
        // that replaces `path` only after the write ends; the result is false when the rename
        // fails.
        const QString tmp = path + QStringLiteral(".tmp");
        // The writer keeps the name it is given until it is done.
        const QByteArray name = QFile::encodeName(tmp);
        QPDFWriter w(pdf, name.constData());
        w.write();
        QFile::remove(path);
        return QFile::rename(tmp, path);
    } catch (const std::exception& e) {
        qWarning("fixture: %s", e.what());
        return false;
    }
}

bool qpdfTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), args);
    // False when qpdf does not start or does not finish within 60 seconds.
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || p.exitCode() == 3);
}

QImage render(const QString& path, int page, double dpi)
{
    auto doc = open(path);
    if (!doc)
        return QImage();
    // `page` counts from 1; poppler counts from 0.
    std::unique_ptr<poppler::page> p(doc->create_page(page - 1));
    if (!p)
        return QImage();
    poppler::page_renderer r;
    // No hints, so poppler renders without antialiasing.
    r.set_render_hints(0);
    const poppler::image img = r.render_page(p.get(), dpi, dpi);
    if (!img.is_valid())
        return QImage();
    // The QImage only borrows poppler's buffer; copy() gives it its own before `img` is destroyed.
    QImage q(reinterpret_cast<const uchar*>(img.const_data()), img.width(), img.height(), img.bytes_per_row(),
             QImage::Format_ARGB32);
    return q.copy();
}

QString pdfinfoValue(const QString& path, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    // The wait's result is not checked; whatever output arrived is searched, and an empty string
    // comes back when no line starts with "key:".
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

QStringList fontNames(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {path});
    p.waitForFinished(60000);
    QStringList names;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines are pdffonts' column header and dashed rule; each later line's first
    // space-separated field is taken as the font name.
    for (int i = 2; i < lines.size(); ++i) {
        const QString n = lines.at(i).section(QLatin1Char(' '), 0, 0);
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

}  // namespace pdf_fixtures
