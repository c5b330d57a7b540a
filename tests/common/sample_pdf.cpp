/*
 * Paints one line of text, the prefix and the page number, on each A4 page; at 72 dots per inch
 * painter units are PDF points.
 */
#include "sample_pdf.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vellox_test {

bool makeSamplePdf(const QString& path, int pages, const QString& textPrefix)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 1; i <= pages; ++i) {
        // A new page is asked for only from the second page on, because the first already exists
        // once painting begins.
        if (i > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(QPointF(72, 400), QStringLiteral("%1 %2").arg(textPrefix).arg(i));
    }
    return painter.end();
}

}  // namespace vellox_test
