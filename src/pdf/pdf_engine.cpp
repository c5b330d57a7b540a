// The engine's values, its errors reported, and the failures of the PDF
// library told as the user reads them. What QPDF's warnings about a file
// mean is told in damage_warnings.cpp.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"
#include "pdf/local_file.h"

#include <qpdf/QPDFExc.hh>

using namespace pdf_internal;

void PdfMatrix::Transform(double& px, double& py) const
{
    const double nx = a * px + c * py + x;
    const double ny = b * px + d * py + y;
    px = nx;
    py = ny;
}

// Reports an exception thrown inside the PDF library while working on
// `what`: a file, or (`file` false) a step of the work, which damage in
// the document made fail.
void PdfEngine::Impl::fail(const std::exception& e, const QString& what, bool file)
{
    int code = kErrInternal;
    int type = kTypeSyntax;
    QString message = QStringLiteral("%1: %2").arg(what, tr(e.what()));
    if (auto* x = dynamic_cast<const QPDFExc*>(&e)) {
        switch (x->getErrorCode()) {
        case qpdf_e_password:
            code = kErrPassword;
            type = kTypePassword;
            message = tr("%1 is protected by a password and cannot be stamped. "
                                     "Remove the password first.")
                          .arg(what);
            break;
        case qpdf_e_system:
            code = kErrOpenFailed;
            type = kTypeFile;
            break;
        case qpdf_e_damaged_pdf:
            code = kErrDamaged;
            type = kTypeFile;
            message = file ? tr("%1 is damaged or is not a PDF document: %2").arg(what, utf8(x->getMessageDetail()))
                           : tr("%1: the document is damaged (%2)").arg(what, utf8(x->getMessageDetail()));
            break;
        default:
            break;
        }
    }
    report(code, message, type);
}

QString PdfEngine::Impl::describe(const QString& path) const
{
    return tr("The file \"%1\"").arg(local_file::decode(local_file::fileName(local_file::encode(path))));
}

// --- Public interface -------------------------------------------------------------------

PdfEngine::PdfEngine() : d(std::make_unique<Impl>(this))
{
}

PdfEngine::~PdfEngine() = default;

int64_t PdfEngine::RGB(int r, int g, int b)
{
    return (int64_t(r & 0xFF) << 16) | (int64_t(g & 0xFF) << 8) | int64_t(b & 0xFF);
}

int64_t PdfEngine::WeightFromStyle(int64_t style)
{
    const int64_t w = (style >> 20) & 0xFFF;
    if (w == 0)
        return (style & 2) ? 700 : 400;
    return w;
}

int64_t PdfEngine::StyleFromWeight(int64_t weight, bool italic, bool bold)
{
    return ((weight & 0xFFF) << 20) | (italic ? 1 : 0) | (bold ? 2 : 0);
}

QString PdfEngine::GetErrorMessage() const
{
    return d->lastError;
}

int PdfEngine::Error(int code, const QString& message, int type)
{
    Q_UNUSED(type);
    qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
    return 0;
}
