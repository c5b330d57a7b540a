#pragma once
// Helpers of the stamp tests: stamp texts, blank source documents, pages
// stamped through the PDF engine, and what poppler reads back from them.

#include "stamping/my_dynapdf.h"
#include "stamping/run_settings.h"
#include "vellox_test.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

namespace stamp_support {

// The font sizes of a new stamp (stamping::kDefaultSizes).
inline QList<double> defaultSizes()
{
    return QList<double>(stamping::kDefaultSizes.begin(), stamping::kDefaultSizes.end());
}

// Texts of members 0 (number) to 6 and their sizes (the window's defaults
// unless given).
inline stamping::StampFields fields(const QStringList& texts, const QList<double>& sizes = defaultSizes())
{
    stamping::StampFields f;
    for (int i = 0; i < 7; ++i) {
        f.text[size_t(i)] = texts.value(i);
        f.size[size_t(i)] = sizes.value(i);
    }
    return f;
}

// The stored settings with these texts and sizes, taken now.
inline stamping::RunSettings settingsWith(const stamping::StampFields& f)
{
    stamping::RunSettings s = stamping::RunSettings::fromGlobals();
    s.fields = f;
    return s;
}

// `s` as a stamp of `kind` (1 block, 2 circular) in `family`, regular, a
// block stamp framed, at the top of the page in the middle, neither shifted
// nor turned.
inline void plainStampIn(stamping::RunSettings& s, const QString& family, int kind)
{
    s.myDynaPDFFont = family;
    s.myDynaPDFStyle = 0x19000000;
    s.type_Plomek = kind;
    s.fl_withFrame = kind == 1;
    s.positionH = 0;
    s.positionV = 0;
    s.delta_Y = 0;
    s.angleRot = 0;
}

// A document of `pages` empty pages of the given size in points.
inline bool blankPdf(const QString& path, int pages, QSizeF size = QSizeF(595, 842))
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 1; i < pages; ++i)
        writer.newPage();
    return painter.end();
}

// Imports `source` into `out` with the engine `e` and calls `draw` on every
// page opened for editing (engine, page number, page count).
inline bool stampPdf(PdfEngine& e, const QString& source, const QString& out,
                     const std::function<void(PdfEngine&, int, int)>& draw)
{
    if (!e.CreateNewPDF(out))
        return false;
    e.SetUseVisibleCoords(true);
    e.OpenImportFile(source, 0, QString());
    const int n = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    if (n <= 0)
        return false;
    for (int p = 1; p <= n; ++p) {
        e.EditPage(p);
        draw(e, p, n);
        e.EndPage();
    }
    return e.CloseFile();
}

// The same with an engine that handles its events as the stamping run's does.
inline bool stampPdf(const QString& source, const QString& out,
                     const std::function<void(PdfEngine&, int, int)>& draw)
{
    MyDynaPDFMBS e;
    return stampPdf(e, source, out, draw);
}

// A word of a page as poppler reads it, in page points with y upwards
// (origin at the bottom left of the page as displayed).
using Word = vellox_test::PdfWord;
using vellox_test::findWord;

inline QList<Word> words(const QString& pdf, int page = 1)
{
    double height = 0;
    QList<Word> out = vellox_test::pdfWords(pdf, page, &height);
    const auto upwards = [height](QRectF& r) { r.moveTop(height - r.y() - r.height()); };
    for (Word& w : out) {
        upwards(w.box);
        for (QRectF& c : w.chars)
            upwards(c);
    }
    return out;
}

inline QString wordsText(const QList<Word>& list)
{
    QStringList texts;
    for (const Word& w : list)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

// The page rendered by poppler's pdftoppm at `dpi`, greyscale.
inline QImage render(const QString& pdf, const QString& scratchPrefix, int page = 1, int dpi = 288)
{
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-singlefile"), pdf, scratchPrefix});
    return QImage(scratchPrefix + QStringLiteral(".png"));
}

// Bounding box of the dark pixels of `image` (null when there are none).
inline QRect inkBox(const QImage& image, int threshold = 160)
{
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const QImage::Format f = image.format();
        for (int x = 0; x < image.width(); ++x) {
            const int grey = f == QImage::Format_Grayscale8 ? row[x] : qGray(image.pixel(x, y));
            if (grey < threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// An engine that keeps the messages it is told, with their kinds, and goes on.
class ReportingEngine : public MyDynaPDFMBS
{
public:
    QStringList reports;  // the messages, in the order told
    QList<int> kinds;     // each message's kind (PdfEngine::kWarning...)
    int Error(int, const QString& message, int type) override
    {
        reports << message;
        kinds << type;
        return 0;
    }
};

}  // namespace stamp_support
