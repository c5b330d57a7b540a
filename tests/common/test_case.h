#pragma once
// Test support every test folder shares, on Qt Core alone. Every test class
// derives from PlainTestCase (a temporary folder per test) or from a case
// built on it for a higher layer (DesktopTestCase, VelloxTestCase,
// MainWindowCase), and registers itself with VELLOX_TEST(Class). The folder's
// executable runs every registered class; pass a class name as the first
// argument to run only that one (the rest goes to QTest). "--list-classes"
// prints the registered names, from which CTest makes one entry per class.

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

class PlainTestCase : public QObject
{
    Q_OBJECT
public:
    // A fresh folder for each test function, removed afterwards.
    QString tempDir() const { return m_tmp ? m_tmp->path() : QString(); }
    QString tempPath(const QString& name) const { return tempDir() + QLatin1Char('/') + name; }

protected slots:
    // Qt Test calls these around every test function of derived classes. A
    // derived class that needs its own init()/cleanup() calls these first.
    void init();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

namespace vellox_test {
using Factory = std::function<QObject*()>;
int registerTest(const char* name, Factory factory);
// Prints the registered classes, one a line, when the arguments are just
// "--list-classes"; says whether it did.
bool listClasses(int argc, char** argv);
// Runs the registered classes, or only the one named as the first argument;
// 0 when every test passed.
int runClasses(QStringList args);
// The whole run, under the application object the test executable needs:
// QApplication with widgets, QGuiApplication with painting, else Qt Core's.
template <class Application>
int runAll(int argc, char** argv)
{
    if (listClasses(argc, argv))
        return 0;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    return runClasses(app.arguments());
}

// Text of a PDF page read by poppler (pdftotext semantics); page from 1.
QString pdfText(const QString& pdfPath, int page = 0);
// Page count read by poppler; -1 when poppler cannot open it.
int pdfPageCount(const QString& pdfPath);
// A word of a page as poppler reads it: its box and one box per character,
// in points of the page as displayed (origin at the top left), and its
// rotation (0 upright, 1 to 3 quarter turns).
struct PdfWord
{
    QString text;
    QRectF box;
    QList<QRectF> chars;
    int rotation = 0;
    QPointF centre() const { return box.center(); }
};
// The words of page `page` (from 1) read by poppler; none when poppler cannot
// open the file. `shownHeight`, when given, receives the page's height as
// displayed.
QList<PdfWord> pdfWords(const QString& pdfPath, int page, double* shownHeight = nullptr);
// The first word of `words` that reads `text`; nullptr when there is none.
const PdfWord* findWord(const QList<PdfWord>& words, const QString& text);
// The bytes of a file; "<unreadable>" when it cannot be read, so that a file
// that is missing never passes for an empty one.
QByteArray readFile(const QString& path);
// Writes `data` as the whole content of `path`, making its folder first.
bool writeFile(const QString& path, const QByteArray& data);
// The lines of a text, each ended by "\n" (no empty line after the last one).
QStringList linesOf(const QByteArray& text);
// The folder of small fixture PDFs kept with the tests.
QString fixture(const QString& name);
// Adds the column "locale" with a row for each language the application
// ships: "English" (en_US, the built-in texts) and "French" (fr_FR).
void addLanguageRows();
// A folder in which no file can be created, also when the tests run as root
// (a read-only folder made inside `scratch`, else a system folder); empty
// when none can be had.
QString unwritableFolder(const QString& scratch);
}  // namespace vellox_test

#define VELLOX_TEST(Class) \
    static const int vellox_registered_##Class = vellox_test::registerTest(#Class, [] { return new Class; });
