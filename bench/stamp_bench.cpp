// Developer's tool: the real stamping run on an offscreen main window, file by
// file, with its time, the pages it stamped and the process's peak memory.
//
//   stamp_bench --stamp-data FILE.vlxdt --number N [--all-pages] [--increment]
//               [--pages EXPR] [--replace] --out DIR INPUT.pdf...
//
// The stamp-data file is loaded as the menu command loads it; each input is
// then stamped into DIR as a drop of that one file would stamp it. Dialogs are
// answered by a scripted desktop: messages are printed, the library's error
// dialog is answered "Continue", a stamped file whose name is taken keeps both
// files (or replaces the older one with --replace), nothing is opened. The
// exit status is not 0 when a file could not be stamped (a page list naming
// no page of it included); the message the user would have seen is printed. A stamp-data file that is not one ends it at once (exit status 1).

#include "app/globals.h"
#include "main_window/window1.h"
#include "pdf/pdf_engine.h"
#include "numbering/page_list.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <cstdio>
#include <sys/resource.h>

namespace {

class BenchDesktop : public Desktop
{
public:
    QStringList messages;     // what the user would have read, in order
    bool replace = false;     // the answer to a name already taken: Replace, or Keep both

    void messageBox(const QString& text, const QString& explanation) override
    {
        messages << (explanation.isEmpty() ? text : text + QStringLiteral(" (") + explanation + QLatin1Char(')'));
    }
    bool questionOkCancel(const QString& text, const QString&) override
    {
        messages << text;
        return false;
    }
    CautionAnswer cautionDialog(const QString& message, const QString& explanation, const QString&,
                                const QString&) override
    {
        messages << message + QLatin1Char(' ') + explanation;
        return CautionDefault;
    }
    NameTakenAnswer askNameTaken(const NameTakenQuestion& question, bool* forRest) override
    {
        messages << question.text + QStringLiteral(" -> ") + (replace ? question.replace : question.keepBoth);
        if (forRest)
            *forRest = false;
        return replace ? Replace : KeepBoth;
    }
    QStringList openFiles(const QString&, const QString&, bool) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString chooseFolder(const QString&, const QString&) override { return QString(); }
    void beep() override {}
    bool openFile(const QString&) override { return true; }
    bool openUrl(const QUrl&) override { return true; }
    bool optionKeyDown() override { return false; }
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: stamp_bench --stamp-data FILE.vlxdt --number N [--all-pages] [--increment] "
                 "[--pages EXPR] [--replace] --out DIR INPUT.pdf...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The debug log (one line per number) is not part of the measure.
    QLoggingCategory::setFilterRules(QStringLiteral("vellox.debug=false"));

    QString stampData, number, pages, out;
    bool allPages = false, increment = false, replace = false;
    QStringList inputs;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--stamp-data"))
            stampData = value();
        else if (a == QLatin1String("--number"))
            number = value();
        else if (a == QLatin1String("--pages"))
            pages = value();
        else if (a == QLatin1String("--out"))
            out = value();
        else if (a == QLatin1String("--all-pages"))
            allPages = true;
        else if (a == QLatin1String("--increment"))
            increment = true;
        else if (a == QLatin1String("--replace"))
            replace = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else
            inputs << QFileInfo(a).absoluteFilePath();
    }
    if (stampData.isEmpty() || out.isEmpty() || inputs.isEmpty() || !QFileInfo::exists(stampData))
        return usage();

    BenchDesktop desktop;
    desktop.replace = replace;
    Desktop::setInstance(&desktop);
    Window1 window;
    window.fillFontMenu();
    // A file that is not stamp data ends the run before anything is written.
    if (!window.loadStampDataFile(QFileInfo(stampData).absoluteFilePath())) {
        for (const QString& message : std::exchange(desktop.messages, {}))
            std::fprintf(stderr, "%s\n", qPrintable(message));
        Desktop::setInstance(nullptr);
        return 1;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
        Desktop::setInstance(nullptr);
        return 2;
    }
    // The destination is the bench's, whatever the file says.
    Globals::dest_folder = QDir(out).absolutePath();
    Globals::fl_display_stampedPDF = false;
    window.CB_all_pages->setChecked(allPages);
    window.CB_increment->setChecked(increment);
    window.CB_que_pages->setChecked(!pages.isEmpty());
    if (!number.isEmpty())
        window.DataTF[0]->setText(number);
    for (const QString& message : std::exchange(desktop.messages, {}))
        std::printf("message while loading: %s\n", qPrintable(message));

    int failures = 0;
    double total = 0;
    std::printf("%-40s %10s %7s %9s\n", "file", "seconds", "pages", "peak MB");
    for (const QString& input : inputs) {
        if (!pages.isEmpty())
            window.TextField1->setText(pages);
        const qsizetype listBefore = Globals::list_pieces.size();
        QElapsedTimer timer;
        timer.start();
        DragItem item(input);
        window.Event_DropObject(item);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        total += seconds;

        const bool stamped = Globals::list_pieces.size() > listBefore;
        int64_t pageCount = 0;
        {
            PdfEngine reader;
            if (reader.OpenImportFile(input) >= 0)
                pageCount = reader.GetInPageCount();
        }
        int64_t stampedPages = 0;
        if (stamped) {
            if (!pages.isEmpty())
                stampedPages = numbering::listedPages(window.TextField1->text(), pageCount).size();
            else
                stampedPages = allPages ? pageCount : 1;
        }
        std::printf("%-40s %10.3f %7lld %9.1f\n", qPrintable(QFileInfo(input).fileName()), seconds,
                    static_cast<long long>(stampedPages), peakMegabytes());
        // What the user would have read: with the figures, and on the error
        // output as well when the file was not stamped.
        for (const QString& message : std::exchange(desktop.messages, {})) {
            std::printf("  %s\n", qPrintable(message));
            if (!stamped)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        }
        if (!stamped) {
            ++failures;
            std::fprintf(stderr, "%s was not stamped\n", qPrintable(input));
        }
    }
    std::printf("%-40s %10.3f\n", "total", total);
    std::fflush(stdout);
    Desktop::setInstance(nullptr);
    return failures ? 1 : 0;
}
