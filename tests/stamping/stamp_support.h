#pragma once
// Helpers of the stamp tests: stamp texts, blank source documents, pages
// stamped through the PDF engine, and what poppler reads back from them.

#include "stamping/my_dynapdf.h"
#include "stamping/stamp_fields.h"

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
#include <poppler-document.h>
#include <poppler-page.h>

namespace stamp_support {

// Texts of members 0 (number) to 6 and their sizes (the window's defaults
// unless given).
inline stamping::StampFields fields(const QStringList& texts,
                                    const QList<double>& sizes = {20, 14, 12, 10, 10, 10, 10})
{
    stamping::StampFields f;
    for (int i = 0; i < 7; ++i) {
        f.text[size_t(i)] = texts.value(i);
        f.size[size_t(i)] = sizes.value(i);
    }
    return f;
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

// Imports `source` into `out` and calls `draw` on every page opened for
// editing (engine, page number, page count).
inline bool stampPdf(const QString& source, const QString& out,
                     const std::function<void(PdfEngine&, int, int)>& draw)
{
    MyDynaPDFMBS e;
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

// One word of a page as poppler reads it, in page points with y upwards
// (origin at the bottom left of the page as displayed).
struct Word
{
    QString text;
    QRectF box;
    QList<QRectF> chars;  // one box per character
    int rotation = 0;
    QPointF centre() const { return box.center(); }
};

inline QList<Word> words(const QString& pdf, int page = 1)
{
    QList<Word> out;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(pdf).toStdString()));
    if (!doc)
        return out;
    std::unique_ptr<poppler::page> p(doc->create_page(page - 1));
    if (!p)
        return out;
    const double height = p->page_rect(poppler::crop_box).height();
    const bool turned = p->orientation() == poppler::page::landscape || p->orientation() == poppler::page::seascape;
    const double shownHeight = turned ? p->page_rect(poppler::crop_box).width() : height;
    for (const poppler::text_box& t : p->text_list()) {
        const poppler::byte_array bytes = t.text().to_utf8();
        const poppler::rectf r = t.bbox();
        Word w;
        w.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        w.box = QRectF(r.x(), shownHeight - r.y() - r.height(), r.width(), r.height());
        w.rotation = t.rotation();
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            const poppler::rectf c = t.char_bbox(size_t(i));
            w.chars << QRectF(c.x(), shownHeight - c.y() - c.height(), c.width(), c.height());
        }
        out << w;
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

inline const Word* find(const QList<Word>& list, const QString& text)
{
    for (const Word& w : list)
        if (w.text == text)
            return &w;
    return nullptr;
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

}  // namespace stamp_support
