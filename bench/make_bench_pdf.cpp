// Makes the documents of the engine benchmark:
//   make_bench_pdf <in.pdf> <stamp.pdf> [pages]
// a document with a different text on every page, as Qt writes it, and a
// one-page stamp (circle, number, four lines) for the comparison with qpdf
// --overlay;
//   make_bench_pdf --tex <in.pdf> [pages]
// a document as pdfTeX writes one: the text of each page in arrays of
// literal strings with kerning, in compressed streams, in a standard font.

#include <QFile>
#include <cstdio>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <string>
#include <vector>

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

// A page's content as TeX sets it: 48 lines of kerned words.
std::string texPage(int page)
{
    std::string s = "BT\n/F1 9.9626 Tf 72 720 Td\n";
    for (int line = 0; line < 48; ++line) {
        s += "[(The)-333(exhibit)-334(te)-1(xt)-333(dif)-1(fers)-333(on)-334(e)-1(v)1(ery)-333(page,)-333(line)-334(";
        s += std::to_string(line + 1) + ")-333(of)-334(" + std::to_string(page) + ".)]TJ\n0 -11.955 Td\n";
    }
    s += "ET\nq 0.4 w 72 60 m 540 60 l S Q\n";
    return s;
}

int makeTex(const QString& path, int pages)
{
    std::vector<std::string> objects;  // object n is objects[n - 1]
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
    for (int i = 1; i <= pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                          "/Contents " + std::to_string(5 + 2 * (i - 1)) + " 0 R >>");
        const std::string text = texPage(i);
        // qCompress gives the length in 4 bytes, then the zlib stream.
        const QByteArray z = qCompress(QByteArray::fromStdString(text), 9).mid(4);
        objects.push_back("<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>\nstream\n" + z.toStdString()
                          + "\nendstream");
    }
    std::string pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    for (size_t n = 0; n < objects.size(); ++n) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref)
           + "\n%%EOF\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(pdf.data(), qint64(pdf.size())) == qint64(pdf.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--tex")
        return makeTex(QString::fromLocal8Bit(argv[2]), argc > 3 ? atoi(argv[3]) : 1000);
    if (argc < 3)
        return 2;
    QGuiApplication app(argc, argv);
    return make(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), argc > 3 ? atoi(argv[3]) : 1000);
}
