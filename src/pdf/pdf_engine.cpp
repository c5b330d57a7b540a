#include "pdf/pdf_engine.h"

#include "app/log.h"
#include "pdf/font_files.h"

void PdfMatrix::Transform(double& px, double& py) const
{
    const double nx = a * px + c * py + x;
    const double ny = b * px + d * py + y;
    px = nx;
    py = ny;
}

struct PdfEngine::Impl
{
    QString lastError;
};

PdfEngine::PdfEngine() : d(std::make_unique<Impl>()) {}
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

bool PdfEngine::CreateNewPDF(const QString&) { return false; }
QString PdfEngine::GetErrorMessage() const { return d->lastError; }
bool PdfEngine::SetDocInfo(int, const QString&) { return false; }
bool PdfEngine::SetUseVisibleCoords(bool) { return true; }
int64_t PdfEngine::SetImportFlags(int64_t) { return 0; }
bool PdfEngine::CloseFile() { return false; }
int PdfEngine::OpenImportFile(const QString&, int, const QString&) { return -1; }
int PdfEngine::ImportPDFFile(int, double, double) { return -1; }
bool PdfEngine::CloseImportFile() { return true; }
int PdfEngine::GetAnnotCount() { return 0; }
bool PdfEngine::FlattenAnnots(int64_t) { return false; }
bool PdfEngine::SetUseGlobalImpFiles(bool) { return true; }
int PdfEngine::GetInPageCount() { return -1; }
int PdfEngine::ImportPDFPage(int, double, double) { return -1; }
bool PdfEngine::Append() { return false; }
int PdfEngine::ImportPageEx(int, double, double) { return -1; }
bool PdfEngine::EditPage(int) { return false; }
bool PdfEngine::EndPage() { return false; }
int PdfEngine::GetOrientation() { return 0; }
bool PdfEngine::SetOrientationEx(int) { return false; }
double PdfEngine::GetPageWidth() { return 0; }
double PdfEngine::GetPageHeight() { return 0; }
bool PdfEngine::SetFillColor(int64_t) { return false; }
bool PdfEngine::SetStrokeColor(int64_t) { return false; }
bool PdfEngine::SetLineWidth(double) { return false; }
bool PdfEngine::DrawCircle(double, double, double, int) { return false; }
bool PdfEngine::Rectangle(double, double, double, double, int) { return false; }
bool PdfEngine::SaveGraphicState() { return false; }
bool PdfEngine::RotateCoords(double, double, double) { return false; }
bool PdfEngine::RestoreGraphicState() { return false; }
bool PdfEngine::WriteAngleText(const QString&, double, double, double, double, double) { return false; }
int PdfEngine::SetFont(const QString&, int64_t, double, bool, int) { return -1; }
double PdfEngine::GetTextWidth(const QString&) { return 0; }
double PdfEngine::GetTextHeight(int, const QString&) { return 0; }
double PdfEngine::GetDescent() { return 0; }
std::vector<PdfSysFont> PdfEngine::GetSysFontInfos() { return font_files::installedFonts(); }
int PdfEngine::ReplaceFont(int, const QString&, int64_t, bool) { return -1; }
int PdfEngine::ReplaceICCProfile(int, const QString&) { return -1; }
QString PdfEngine::FontFilePath(const QString& family, int64_t style, int* faceIndex)
{
    const auto f = font_files::matchFamily(family, style);
    if (!f)
        return QString();
    if (faceIndex)
        *faceIndex = f->FaceIndex;
    return f->FilePath;
}

int PdfEngine::Error(int code, const QString& message, int type)
{
    Q_UNUSED(type);
    qCDebug(lcVellox).noquote() << QString::number(code) + QStringLiteral(": ") + message;
    return 0;
}

int PdfEngine::OnFontNotFound(int, const QString&, int64_t, int, bool) { return -1; }
int PdfEngine::OnReplaceICCProfile(int, int) { return -1; }
