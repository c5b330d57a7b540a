// Makes the documents of the engine benchmark:
//   make_bench_pdf <in.pdf> <stamp.pdf> [pages]
// a document with a different text on every page, and a one-page stamp
// (circle, number, four lines) for the comparison with qpdf --overlay.

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

namespace {

int make(const QString& in, const QString& stamp, int pages)
{
    {
        QPdfWriter w(in);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(72);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                w.newPage();
            for (int line = 0; line < 40; ++line)
                p.drawText(QPointF(60, 80 + line * 17),
                           QStringLiteral("Page %1, line %2: the exhibit text differs on every page (%3).")
                               .arg(i)
                               .arg(line + 1)
                               .arg(i * 7919 % 10007));
            p.drawRect(QRectF(50, 60, 495, 700));
        }
    }
    QPdfWriter w(stamp);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(297, 60), 20, 20);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    p.drawText(QPointF(287, 65), QStringLiteral("12"));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    const char* lines[] = {"Cabinet Martin & Associés", "Pièce n° 12", "Affaire Dupont c/ Durand", "RG 24/01234"};
    for (int i = 0; i < 4; ++i)
        p.drawText(QPointF(240, 100 + i * 12), QString::fromUtf8(lines[i]));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    QGuiApplication app(argc, argv);
    return make(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), argc > 3 ? atoi(argv[3]) : 1000);
}
