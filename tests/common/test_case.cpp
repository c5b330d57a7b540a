/*
 * Registers test classes during static initialisation, runs them through QTest, and reads PDFs
 * back with poppler's C++ interface for checks. registerTest() fills a function-local static
 * registry, so registrations from any file find it built whatever their order. runClasses() makes
 * each class with its factory, runs it and destroys it before the next. The remaining helpers read
 * and write files, name fixtures, find a folder where nothing can be created, and add language
 * rows for data-driven tests.
 */
#include "test_case.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <cstdio>
#include <vector>

void PlainTestCase::init()
{
    // A new folder for each test function; resetting it in cleanup() removes the folder with
    // whatever the test left there.
    m_tmp = std::make_unique<QTemporaryDir>();
}

void PlainTestCase::cleanup()
{
    m_tmp.reset();
}

namespace vellox_test {

namespace {
std::vector<std::pair<QString, Factory>>& registry()
{
    static std::vector<std::pair<QString, Factory>> r;
    return r;
}
}  // namespace

int registerTest(const char* name, Factory factory)
{
    registry().emplace_back(QString::fromLatin1(name), std::move(factory));
    // The count only gives the static variable the macro declares something to hold.
    return int(registry().size());
}

bool listClasses(int argc, char** argv)
{
    if (argc != 2 || qstrcmp(argv[1], "--list-classes") != 0)
        return false;
    for (const auto& entry : registry())
        std::printf("%s\n", qPrintable(entry.first));
    return true;
}

int runClasses(QStringList args)
{
    // Test mode sends QStandardPaths to test locations, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QString only;
    // A first argument not starting with "-" is taken out as the class name, so QTest gets only
    // its options. For example, "prog SomeCase -v2" runs SomeCase with -v2.
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        only = args.takeAt(1);
    }
    int failures = 0;
    for (auto& [name, factory] : registry()) {
        // A name that matches no class runs nothing, and the run returns 0.
        if (!only.isEmpty() && only != name)
            continue;
        std::unique_ptr<QObject> test(factory());
        // qExec returns the number of failed tests, summed over the classes.
        failures += QTest::qExec(test.get(), args);
    }
    return failures == 0 ? 0 : 1;
}

QString pdfText(const QString& pdfPath, int page)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(pdfPath).toStdString()));
    // A locked document gives empty text, the same as one that cannot be opened.
    if (!doc || doc->is_locked())
        return QString();
    QString out;
    const int n = doc->pages();
    for (int i = 0; i < n; ++i) {
        // A page of 0 or less reads every page; a page past the end reads none. Each page's text
        // ends with a newline.
        if (page > 0 && i != page - 1)
            continue;
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        if (!p)
            continue;
        const poppler::byte_array bytes = p->text().to_utf8();
        out += QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        out += QLatin1Char('\n');
    }
    return out;
}

int pdfPageCount(const QString& pdfPath)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(pdfPath).toStdString()));
    if (!doc || doc->is_locked())
        return -1;
    return doc->pages();
}

QList<PdfWord> pdfWords(const QString& pdfPath, int page, double* shownHeight)
{
    QList<PdfWord> out;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(pdfPath).toStdString()));
    if (!doc || doc->is_locked())
        return out;
    // Pages are counted from 1 here but from 0 in poppler.
    std::unique_ptr<poppler::page> p(doc->create_page(page - 1));
    if (!p)
        return out;
    if (shownHeight) {
        const poppler::rectf crop = p->page_rect(poppler::crop_box);
        const bool turned = p->orientation() == poppler::page::landscape || p->orientation() == poppler::page::seascape;
        *shownHeight = turned ? crop.width() : crop.height();
    }
    for (const poppler::text_box& t : p->text_list()) {
        const poppler::byte_array bytes = t.text().to_utf8();
        const poppler::rectf r = t.bbox();
        PdfWord w;
        w.text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        w.box = QRectF(r.x(), r.y(), r.width(), r.height());
        w.rotation = t.rotation();
        // One box per UTF-16 unit of the text, asked of poppler by the same index.
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            const poppler::rectf c = t.char_bbox(size_t(i));
            w.chars << QRectF(c.x(), c.y(), c.width(), c.height());
        }
        out << w;
    }
    return out;
}

const PdfWord* findWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QStringList linesOf(const QByteArray& text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // Only one trailing empty piece is dropped: "a\nb\n" gives a and b, while "a\n\n" gives a and
    // an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString fixture(const QString& name)
{
    // VELLOX_FIXTURES_DIR is a string literal joined to "/" at compile time.
    return QStringLiteral(VELLOX_FIXTURES_DIR "/") + name;
}

namespace {
bool canCreateIn(const QString& folder)
{
    // The probe file is removed again once it has been created.
    QFile probe(folder + QStringLiteral("/.probe-can-create"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
}  // namespace

QString unwritableFolder(const QString& scratch)
{
    const QString folder = scratch + QStringLiteral("/read-only");
    QDir().mkpath(folder);
    // The owner may only read and enter the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!canCreateIn(folder))
        return folder;
    // Root ignores permissions; /sys refuses new files to everyone.
    if (QFileInfo(QStringLiteral("/sys")).isDir() && !canCreateIn(QStringLiteral("/sys")))
        return QStringLiteral("/sys");
    // Empty when neither folder refuses new files.
    return QString();
}

void addLanguageRows()
{
    QTest::addColumn<QString>("locale");
    // Row names are the languages; the data is the locale each one loads.
    QTest::newRow("English") << QStringLiteral("en_US");
    QTest::newRow("French") << QStringLiteral("fr_FR");
}

}  // namespace vellox_test
