// Draws the pictures of the two stamp kinds (resources/type1.png, type2.png),
// their French versions (type1_fr.png, type2_fr.png, which the French table
// names in place of the English ones) and the application icon
// (resources/vellox.png). Run once when the pictures change:
//   g++ -std=c++20 -fPIC scripts/draw_stamp_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw resources
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtMath>

namespace {
const QColor ink(31, 58, 147);

// The words of a picture, in one language.
struct Words
{
    QString firm = QStringLiteral("HARTLEY & MOREAU");
    QString firmLine = QStringLiteral("Associated Lawyers");
    QString piece = QStringLiteral("Piece n°");
    QString rim = QStringLiteral("LAWYERS");
};

Words frenchWords()
{
    Words w;
    w.firmLine = QStringLiteral("Avocats associés");
    w.piece = QStringLiteral("Pièce n°");
    w.rim = QStringLiteral("AVOCATS");
    return w;
}

QFont font(double pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qRound(pixels));
    f.setBold(bold);
    return f;
}

void centredText(QPainter& p, const QString& text, double cx, double baseline, const QFont& f)
{
    p.setFont(f);
    const double w = QFontMetricsF(f).horizontalAdvance(text);
    p.drawText(QPointF(cx - w / 2, baseline), text);
}

// Text set along an arc of a circle, centred on the angle `middle` (degrees,
// 90 = top); on the top arc the letters stand on the arc, on the bottom arc
// they hang from it, so both read from left to right.
void arcText(QPainter& p, const QString& text, QPointF c, double r, double middle, const QFont& f, bool top)
{
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double total = fm.horizontalAdvance(text);
    double run = -total / 2;
    for (const QChar ch : text) {
        const double w = fm.horizontalAdvance(ch);
        const double along = run + w / 2;
        const double angle = middle + (top ? -1 : 1) * qRadiansToDegrees(along / r);
        const double rad = qDegreesToRadians(angle);
        const QPointF at(c.x() + r * std::cos(rad), c.y() - r * std::sin(rad));
        p.save();
        p.translate(at);
        p.rotate(top ? 90 - angle : 270 - angle);
        p.drawText(QPointF(-w / 2, top ? 0 : fm.ascent() * 0.8), QString(ch));
        p.restore();
        run += w;
    }
}

QImage transparentImage(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QImage blockStamp(QSize size, const Words& words = {})
{
    QImage img = transparentImage(size);
    QPainter p(&img);
    smooth(p);
    const double w = size.width(), h = size.height();
    p.setPen(QPen(ink, 3));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(4, 4, w - 8, h - 8), 8, 8);
    p.setPen(ink);
    centredText(p, words.firm, w / 2, 34, font(19, true));
    centredText(p, words.firmLine, w / 2, 58, font(15));
    // "Piece n°" and the number in its small circle.
    const QFont pieceFont = font(20, true);
    p.setFont(pieceFont);
    const QString piece = words.piece;
    const double pw = QFontMetricsF(pieceFont).horizontalAdvance(piece);
    const double r = 19;
    const double left = w / 2 - (pw + 8 + 2 * r) / 2;
    p.drawText(QPointF(left, 100), piece);
    const QPointF c(left + pw + 8 + r, 93);
    p.setPen(QPen(ink, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.setPen(ink);
    centredText(p, QStringLiteral("12"), c.x(), c.y() + 8, font(21, true));
    centredText(p, QStringLiteral("contact@hartley-moreau.example"), w / 2, 138, font(12));
    return img;
}

QImage circularStamp(QSize size, const Words& words = {}, bool withWords = true)
{
    QImage img = transparentImage(size);
    QPainter p(&img);
    smooth(p);
    const double w = size.width(), h = size.height();
    const QPointF c(w / 2, h / 2);
    const double R = std::min(w, h) / 2 - 3;
    p.setPen(QPen(ink, std::max(2.0, R / 25)));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(c, R, R);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, std::max(1.0, R / 50)));
    p.drawEllipse(c, R * 0.72, R * 0.72);
    const double r = R * 0.36;
    p.setPen(QPen(ink, std::max(2.0, R / 30)));
    p.drawEllipse(c, r, r);
    p.setPen(ink);
    centredText(p, QStringLiteral("12"), c.x(), c.y() + r * 0.38, font(r * 1.05, true));
    if (withWords) {
        const QFont f = font(R * 0.17, true);
        arcText(p, words.firm, c, R * 0.80, 90, f, true);
        arcText(p, words.rim, c, R * 0.80, 270, f, false);
    }
    return img;
}
}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Twice the 118 x 79 points of the canvases that show them.
    bool ok = blockStamp(QSize(236, 158)).save(out + QStringLiteral("/type1.png"));
    ok = circularStamp(QSize(236, 158)).save(out + QStringLiteral("/type2.png")) && ok;
    ok = blockStamp(QSize(236, 158), frenchWords()).save(out + QStringLiteral("/type1_fr.png")) && ok;
    ok = circularStamp(QSize(236, 158), frenchWords()).save(out + QStringLiteral("/type2_fr.png")) && ok;
    ok = circularStamp(QSize(128, 128)).save(out + QStringLiteral("/vellox.png")) && ok;
    return ok ? 0 : 1;
}
