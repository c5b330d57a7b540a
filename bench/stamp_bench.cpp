// Developer's tool: the real stamping run, without any window, file by file,
// with its time, the pages it stamped and the process's peak memory.
//
//   stamp_bench --stamp-data FILE.vlxdt --number N [--all-pages] [--increment]
//               [--pages EXPR] [--replace] --out DIR INPUT.pdf...
//
// The stamp-data file is read as the menu command reads it, into the settings
// a main window would hand to the run after loading it; each input is then
// stamped into DIR as a drop of that one file would stamp it, the number
// counting on from file to file as in the window. Dialogs are
// answered by a scripted desktop: messages are printed, the library's error
// dialog is answered "Continue", a stamped file whose name is taken keeps both
// files (or replaces the older one with --replace), nothing is opened. The
// exit status is not 0 when a file could not be stamped (a page list naming
// no page of it included); the message the user would have seen is printed. A stamp-data file that is not one, or
// that cannot be read whole (a folder, a pipe), ends it at once (exit status 1).

#include "shared/globals.h"
#include "shared/translation.h"
#include "pdf/pdf_engine.h"
#include "platform/desktop.h"
#include "platform/file_io.h"
#include "stamping/font_matching.h"
#include "stamping/stamp_data_file.h"
#include "stamping/stamp_run.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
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
    bool clipboardOutlivesApp() override { return true; }
    void messageWithText(const QString& text, const QString&) override { messages << text; }
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The font of the font menu named `name` chosen, as the window's font menu
// chooses it: the installed font the engine draws with follows it.
void chooseFont(const QString& name, Desktop& desktop)
{
    if (!QFontDatabase::families().contains(name))
        return;
    PdfEngine engine;
    QString whyNot;
    if (const std::optional<PdfSysFont> match = FindBestDynaPDFFontForFont(engine, name, &whyNot)) {
        Globals::myFont = name;
        Globals::myDynaPDFFont = match->FamilyName;
        Globals::myDynaPDFStyle = match->Style;
    } else {
        desktop.messageBox(Translation::dc_font_impossible(), whyNot);
    }
}

// The stamp-data file at `path` read into the stored settings, and the run's
// settings a main window shows after loading it; nothing when the file is
// refused (the user was told).
std::optional<stamping::RunSettings> loadStampData(const QString& path, Desktop& desktop)
{
    // The font menu starts on the saved font.
    chooseFont(Globals::myFont, desktop);
    // A new window's values, less what the file gave.
    StampData data = StampData::fromGlobals();
    const StampDataReadResult read = StampDataFile::read(path, false, data);
    if (read.refused) {
        desktop.messageBox(StampDataFile::refusedText(path, read), QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    // Stamping with what a failed reading left would not be the stamp asked for.
    if (read.error) {
        reportIoError(*read.error, QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    data.toGlobals();
    // What the window's controls keep of the stored settings.
    Globals::keepWithinChoices();
    chooseFont(Globals::myFont, desktop);

    stamping::RunSettings settings = stamping::RunSettings::fromGlobals();
    for (size_t i = 0; i < 7; ++i)
        settings.fields.size[i] = stamping::stampSize(data.fontSizes[i]);
    for (size_t i = 1; i <= 6; ++i)
        settings.fields.text[i] = data.stampLines[i - 1];
    return settings;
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
    QGuiApplication app(argc, argv);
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
    // A file that is not stamp data ends the run before anything is written.
    std::optional<stamping::RunSettings> loaded = loadStampData(QFileInfo(stampData).absoluteFilePath(), desktop);
    if (!loaded) {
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
    // The destination is the bench's, whatever the file says; the page choice
    // is the bench's too (a page list turns "all pages" off).
    stamping::RunSettings settings = *loaded;
    settings.dest_folder = QDir(out).absolutePath();
    settings.fl_display_stampedPDF = false;
    settings.pageListOn = !pages.isEmpty();
    settings.fl_allPages = allPages && !settings.pageListOn;
    settings.fl_Increment = increment;
    settings.pageList = pages;
    if (!number.isEmpty())
        settings.setNumber(number);
    for (const QString& message : std::exchange(desktop.messages, {}))
        std::printf("message while loading: %s\n", qPrintable(message));

    int failures = 0;
    double total = 0;
    std::printf("%-40s %10s %7s %9s\n", "file", "seconds", "pages", "peak MB");
    for (const QString& input : inputs) {
        QElapsedTimer timer;
        timer.start();
        const stamping::RunResult result = stamping::stampFile(settings, input);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        total += seconds;

        // The next file takes the next number, as in the window.
        settings.fl_zero = result.fl_zero;
        if (result.nextNumber)
            settings.setNumber(*result.nextNumber);
        const bool stamped = result.stamped;
        const int64_t stampedPages = stamped ? result.file.pages.size() : 0;
        std::printf("%-40s %10.3f %7lld %9.1f\n", qPrintable(QFileInfo(input).fileName()), seconds,
                    static_cast<long long>(stampedPages), peakMegabytes());
        if (!result.note.isEmpty())
            std::printf("  note: %s\n", qPrintable(result.note));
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
