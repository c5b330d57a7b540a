// The engine's values, its errors reported, and the failures of the PDF
// library told as the user reads them. What QPDF's warnings about a file
// mean is told in damage_warnings.cpp.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"
#include "pdf/local_file.h"

#include <qpdf/QPDFExc.hh>

using namespace pdf_internal;

// Applies the matrix in PDF's row-vector order: with a=2, d=3, x=10, y=5 and b=c=0, the point (1,
// 1) becomes (12, 8).
void PdfMatrix::Transform(double& px, double& py) const
{
    // Both new coordinates are computed from the old px and py before either is overwritten;
    // assigning px first would make ny use the already moved x.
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
    PdfFinding found;
    found.kind = qpdf_notes::failure(e);
    found.detail = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(e.what()));
    // Defaults for any kind the switch does not change: an internal failure of syntax type.
    int code = kErrInternal;
    int type = kTypeSyntax;
    // x is null when the exception is not a QPDFExc, so QPDF's message detail and error code are
    // used only when they exist.
    const auto* x = dynamic_cast<const QPDFExc*>(&e);
    switch (found.kind) {
    case PdfFinding::Password:
        code = kErrPassword;
        type = kTypePassword;
        break;
    case PdfFinding::CannotOpen:
        code = kErrOpenFailed;
        type = kTypeFile;
        // For a file that cannot be opened, the detail becomes the library's own detail alone (or
        // plain what() otherwise), dropping the "what: " prefix built above.
        found.detail = utf8(x ? x->getMessageDetail() : std::string(e.what()));
        break;
    case PdfFinding::Unreadable:
        // Unreadable data met during a step rather than while reading the file is reported as a
        // failed step, then still goes through the damaged check below.
        if (!file)
            found.kind = PdfFinding::StepFailed;
        [[fallthrough]];
    default:
        // A remaining kind counts as a damaged file when the failure concerns the file, or when
        // QPDF marked the error as a damaged PDF; otherwise kErrInternal of syntax type stands.
        if (file || (x && x->getErrorCode() == qpdf_e_damaged_pdf)) {
            code = kErrDamaged;
            type = kTypeFile;
        }
        break;
    }
    report(code, found, type);
}

QString PdfEngine::Impl::describe(const QString& path) const
{
    // The path goes through encode, fileName and decode, so only the file's name, not its folder,
    // appears in the message.
    return tr("The file \"%1\"").arg(local_file::decode(local_file::fileName(local_file::encode(path))));
}

// --- Public interface -------------------------------------------------------------------

PdfEngine::PdfEngine() : d(std::make_unique<Impl>(this))
{
}

PdfEngine::~PdfEngine() = default;

int64_t PdfEngine::RGB(int r, int g, int b)
{
    // Each channel is masked to its low 8 bits, so a value out of range wraps instead of spilling
    // into its neighbour: RGB(255, 128, 0) is 0xFF8000, RGB(256, 0, 0) is 0.
    return (int64_t(r & 0xFF) << 16) | (int64_t(g & 0xFF) << 8) | int64_t(b & 0xFF);
}

int64_t PdfEngine::WeightFromStyle(int64_t style)
{
    // The weight is the 12 bits from bit 20 up: a style of 0x19000002 gives 0x190, which is 400.
    const int64_t w = (style >> 20) & 0xFFF;
    if (w == 0)
        return (style & 2) ? 700 : 400;
    return w;
}

int64_t PdfEngine::StyleFromWeight(int64_t weight, bool italic, bool bold)
{
    // Weights above 0xFFF lose their high bits; StyleFromWeight(700, true, false) gives
    // 0x2BC00001.
    return ((weight & 0xFFF) << 20) | (italic ? 1 : 0) | (bold ? 2 : 0);
}

QString PdfEngine::GetErrorMessage() const
{
    return d->lastError;
}

const PdfFinding& PdfEngine::GetErrorFinding() const
{
    return d->lastFinding;
}

QString PdfEngine::Impl::logText(const PdfFinding& f)
{
    // Kind, outcome, part and note always appear; the other fields are added only when set, offset
    // only when non-negative so that 0 is a real offset, and the generation only with its object
    // number.
    QString text = QStringLiteral("finding %1 (outcome %2, part %3, note %4)").arg(f.kind).arg(f.outcome).arg(f.part).arg(f.note);
    if (f.page)
        text += QStringLiteral(" page %1").arg(f.page);
    if (!f.resource.isEmpty())
        text += QStringLiteral(" resource %1").arg(f.resource);
    if (f.annotation)
        text += QStringLiteral(" annotation %1").arg(f.annotation);
    if (f.object)
        text += QStringLiteral(" object %1 %2").arg(f.object).arg(f.generation);
    if (f.stream)
        text += QStringLiteral(" object stream %1").arg(f.stream);
    if (f.offset >= 0)
        text += QStringLiteral(" offset %1").arg(f.offset);
    if (f.count || f.limit)
        text += QStringLiteral(" count %1 limit %2").arg(f.count).arg(f.limit);
    if (!f.key.isEmpty())
        text += QStringLiteral(" key %1").arg(f.key);
    if (!f.word.isEmpty())
        text += QStringLiteral(" word \"%1\"").arg(f.word);
    if (!f.detail.isEmpty())
        text += QStringLiteral(": ") + f.detail;
    return text;
}

int PdfEngine::Error(int code, const QString& message, int type)
{
    Q_UNUSED(type);
    // The default handler logs code and message in the lcVellox category, ignores the type and
    // returns 0 so the operation goes on.
    qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
    return 0;
}
