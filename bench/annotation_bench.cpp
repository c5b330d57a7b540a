// Flattening annotations: a page holding 20,000 of them, and a document whose
// 9,999 pages list the same 1,000 (a "bomb", about 10 million listings).
// Built from the engine's own sources and Qt Core only.
//
//   annotation_bench make <folder>                  writes many.pdf and bomb.pdf there
//   annotation_bench stamp <in.pdf> <out.pdf> [all] the engine's run: flatten, stamp page 1 (or all), write
//   annotation_bench library <in.pdf> <out.pdf>     the PDF library's own flattening, as the engine
//                                                   called it before, then write
// Exit status: 0 written, 3 refused (the engine's message on stderr), 1 other failure.

#define POINTERHOLDER_TRANSITION 4
#include "hostile_pdfs.h"
#include "pdf/pdf_engine.h"

#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

class QuietEngine : public PdfEngine
{
public:
    int Error(int code, const QString& message, int type) override
    {
        if (!(type & kWarning))
            std::fprintf(stderr, "%d: %s\n", code, qPrintable(message));
        return 0;
    }
};

int stamp(const QString& in, const QString& out, bool all)
{
    QuietEngine e;
    if (!e.CreateNewPDF(out))
        return 1;
    e.SetUseVisibleCoords(true);
    e.OpenImportFile(in, 0, QString());
    const int n = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    if (n < 0)
        return 3;
    if (e.GetAnnotCount() > 0)
        e.FlattenAnnots(0);
    for (int i = 1; i <= (all ? n : 1); ++i) {
        e.EditPage(i);
        e.SetFont(QStringLiteral("Arial"), 0x19000000, 14, true, 2);
        e.WriteAngleText(QString::number(i), 0, 40, 40, 0, 0);
        e.EndPage();
    }
    return e.CloseFile() ? 0 : 1;
}

int library(const char* in, const char* out)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(in);
    QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
    QPDFPageDocumentHelper(pdf).flattenAnnotations(0, an_invisible | an_hidden | an_no_view);
    QPDFWriter w(pdf, out);
    w.setObjectStreamMode(qpdf_o_generate);
    w.write();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "make" && argc >= 3) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        const bool ok = hostile_pdfs::annotated(dir.filePath(QStringLiteral("many.pdf")), 1, 20000, 1)
            && hostile_pdfs::annotated(dir.filePath(QStringLiteral("bomb.pdf")), 9999, 1000, 1);
        return ok ? 0 : 1;
    }
    if (mode == "stamp" && argc >= 4)
        return stamp(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     argc > 4 && QByteArray(argv[4]) == "all");
    if (mode == "library" && argc >= 4)
        return library(argv[2], argv[3]);
    std::fprintf(stderr, "usage: annotation_bench make|stamp|library ...\n");
    return 2;
}
