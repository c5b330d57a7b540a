// Throughput and memory of the PDF engine on a long document (made by
// make_bench_pdf). Built from the engine's own sources and Qt Core only, so
// that its memory is the engine's, not that of the GUI libraries.
//
//   engine_bench stamp <in.pdf> <out.pdf>           stamps every page with its own number
//   engine_bench copy <in.pdf> <out.pdf>            the same without drawing (the engine's own cost)
//   engine_bench split <stamped.pdf> <folder> [n]   splits into n pieces of equal length
//   engine_bench measure <command> [args...]        runs a command, prints "seconds peak-kB cpu-seconds"
//   engine_bench scan <in.pdf> [rounds]             how fast page content is scanned before a stamp is added (MB/s):
//                                                   the document's own pages, and text set as literal strings
//                                                   with kerning (as TeX writes it)

// Use QPDF's std::shared_ptr interfaces only.
#define POINTERHOLDER_TRANSITION 4

#include "pdf/content_scan.h"
#include "pdf/pdf_engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The block stamp as the stamping run draws it: circle, number, four lines.
void drawStamp(PdfEngine& e, int page)
{
    const int o = e.GetOrientation();
    if (o != 0)
        e.SetOrientationEx(o);
    const double w = e.GetPageWidth();
    const double h = e.GetPageHeight();
    const int64_t colour = PdfEngine::RGB(200, 0, 0);
    const QString number = QString::number(page);
    e.SetFont(QStringLiteral("Arial"), 0x19000000, 14, true, 2);
    const double r = std::max(e.GetTextHeight(0, number), e.GetTextWidth(number) / 2 + 5);
    const double d = e.GetDescent();
    const double x = w / 2;
    double y = h - 25 - r;
    e.SetFillColor(PdfEngine::RGB(255, 255, 255));
    e.SetStrokeColor(colour);
    e.DrawCircle(x, y, r, 5);
    e.SetFillColor(colour);
    y -= (r - d) / 2;
    e.WriteAngleText(number, 0, x - int(e.GetTextWidth(number)) / 2, y, 0, 0);
    y -= (r + d) / 2 + 2;
    e.SetLineWidth(1);
    const char* lines[] = {"Cabinet Martin & Associés", "Pièce n° %1", "Affaire Dupont c/ Durand", "RG 24/01234"};
    for (const char* l : lines) {
        QString text = QString::fromUtf8(l);
        if (text.contains(QLatin1String("%1")))
            text = text.arg(page);
        e.SetFont(QStringLiteral("Arial"), 0x19000000, 10, true, 2);
        y -= 12;
        e.WriteAngleText(text, 0, x - int(e.GetTextWidth(text)) / 2, y, 0, 0);
    }
}

int stamp(const QString& in, const QString& out, bool draw = true)
{
    PdfEngine e;
    if (!e.CreateNewPDF(out))
        return 1;
    e.SetDocInfo(PdfEngine::diProducer, QStringLiteral("Vellox"));
    e.SetUseVisibleCoords(true);
    e.SetImportFlags(PdfEngine::kImportAll);
    e.OpenImportFile(in, 0, QString());
    const int n = e.ImportPDFFile(1, 1.0, 1.0);
    e.CloseImportFile();
    if (n < 0)
        return 1;
    if (e.GetAnnotCount() > 0)
        e.FlattenAnnots(0);
    for (int i = 1; i <= n; ++i) {
        e.EditPage(i);
        if (draw)
            drawStamp(e, i);
        e.EndPage();
    }
    const bool ok = e.CloseFile();
    return ok ? 0 : 1;
}

int split(const QString& in, const QString& folder, int pieces)
{
    QDir().mkpath(folder);
    PdfEngine e;
    e.SetImportFlags(PdfEngine::kImportAll);
    e.SetUseGlobalImpFiles(true);
    e.OpenImportFile(in, 0, QString());
    const int count = e.GetInPageCount();
    if (count <= 0)
        return 1;
    const int per = std::max(1, count / pieces);
    for (int first = 1, k = 1; first <= count; first += per, ++k) {
        e.CreateNewPDF(QDir(folder).filePath(QStringLiteral("Piece %1.pdf").arg(k)));
        e.ImportPDFPage(first, 1.0, 1.0);
        for (int q = first + 1; q < first + per && q <= count; ++q) {
            e.Append();
            e.ImportPageEx(q, 1.0, 1.0);
            e.EndPage();
        }
        if (!e.CloseFile())
            return 1;
    }
    return 0;
}

// The page content scan over every page, `rounds` times; the best round's
// speed in MB/s (of decoded content).
double scanSpeed(const std::vector<std::string>& pages, int rounds)
{
    size_t bytes = 0;
    for (const std::string& p : pages)
        bytes += p.size();
    double best = 0;
    long long sink = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (const std::string& p : pages) {
            ContentScanner scanner;
            scanner.feed(p);
            scanner.finish();
            sink += scanner.finalDepth() + scanner.fault();
        }
        const double seconds = std::max<qint64>(t.nsecsElapsed(), 1) / 1e9;
        best = std::max(best, bytes / seconds / 1e6);
    }
    if (sink == 42)
        std::fputc(' ', stderr);  // keeps the scans from being left out
    return best;
}

// Text set line by line in literal strings with kerning, as TeX writes it:
// most of the bytes are in strings and numbers between them.
std::vector<std::string> texPages(int count)
{
    std::vector<std::string> pages;
    for (int i = 0; i < count; ++i) {
        std::string s = "BT\n/F1 9.9626 Tf 72 720 Td\n";
        for (int line = 0; line < 48; ++line) {
            s += "[(The)-333(exhibit)-334(te)-1(xt)-333(dif)-1(fers)-333(on)-334(e)-1(v)1(ery)-333(page,)-333(line)-334(";
            s += std::to_string(line + 1) + ")-333(of)-334(" + std::to_string(i + 1) + ".)]TJ\n0 -11.955 Td\n";
        }
        s += "ET\nq 0.4 w 72 60 m 540 60 l S Q\n";
        pages.push_back(std::move(s));
    }
    return pages;
}

int scan(const QString& in, int rounds)
{
    QPDF pdf;
    pdf.processFile(in.toLocal8Bit().constData());
    std::vector<std::string> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("page");
        page.pipeContents(&buffer);
        const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
        pages.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    std::printf("page content of %s (%zu pages): %.0f MB/s\n", qPrintable(in), pages.size(), scanSpeed(pages, rounds));
    std::printf("text in literal strings with kerning (1000 pages): %.0f MB/s\n", scanSpeed(texPages(1000), rounds));
    return 0;
}

int measure(char** argv)
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = t.nsecsElapsed() / 1e9;
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    const double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::printf("%.3f %ld %.3f\n", seconds, ru.ru_maxrss, cpu);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "measure")
        return measure(argv + 2);
    // No application object: the engine needs none, and the benchmark
    // measures the engine, not the toolkit's start-up.
    if (argc >= 4 && QByteArray(argv[1]) == "stamp")
        return stamp(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 4 && QByteArray(argv[1]) == "copy")
        return stamp(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), false);
    if (argc >= 3 && QByteArray(argv[1]) == "scan")
        return scan(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::max(1, atoi(argv[3])) : 20);
    if (argc >= 4 && QByteArray(argv[1]) == "split")
        return split(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc > 4 ? atoi(argv[4]) : 100);
    std::fprintf(stderr, "usage: engine_bench stamp|copy|split|scan|measure ...\n");
    return 2;
}
