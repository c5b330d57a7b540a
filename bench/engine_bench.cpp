// Throughput and memory of the PDF engine on a long document (made by
// make_bench_pdf). Built from the engine's own sources and Qt Core only, so
// that its memory is the engine's, not that of the GUI libraries.
//
//   engine_bench stamp <in.pdf> <out.pdf>           stamps every page with its own number
//   engine_bench copy <in.pdf> <out.pdf>            the same without drawing (the engine's own cost)
//   engine_bench split <stamped.pdf> <folder> [n]   splits into n pieces of equal length
//   engine_bench measure <command> [args...]        runs a command, prints "seconds peak-kB cpu-seconds"

#include "pdf/pdf_engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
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
    if (argc >= 4 && QByteArray(argv[1]) == "split")
        return split(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc > 4 ? atoi(argv[4]) : 100);
    std::fprintf(stderr, "usage: engine_bench stamp|copy|split|measure ...\n");
    return 2;
}
