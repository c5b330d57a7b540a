#pragma once
// Shared test support. Every test class derives from VelloxTestCase (which
// resets Globals, installs a fresh ScriptedDesktop and gives a temporary
// folder per test) and registers itself with VELLOX_TEST(Class). The folder's
// executable runs every registered class; pass a class name as the first
// argument to run only that one (the rest goes to QTest). "--list-classes"
// prints the registered names, from which CTest makes one entry per class.

#include "scripted_desktop.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

class VelloxTestCase : public QObject
{
    Q_OBJECT
public:
    ScriptedDesktop desk;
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
int runAll(int argc, char** argv);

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
// Writes a small PDF made with QPdfWriter (one line of text per page).
bool makeSamplePdf(const QString& path, int pages, const QString& textPrefix = QStringLiteral("Sample page"));
// The bytes of a file; "<unreadable>" when it cannot be read, so that a file
// that is missing never passes for an empty one.
QByteArray readFile(const QString& path);
// Writes `data` as the whole content of `path`, making its folder first.
bool writeFile(const QString& path, const QByteArray& data);
// The lines of a text, each ended by "\n" (no empty line after the last one).
QStringList linesOf(const QByteArray& text);
// The folder of small fixture PDFs kept with the tests.
QString fixture(const QString& name);
// The captions of `window`'s shown labels, check boxes, radio buttons and
// buttons that their control cuts (too narrow, or too short for its lines),
// each as "name "text" needs N, has M"; controls placed at or beyond
// `rightEdge` are never seen and are left out.
QStringList cutCaptions(QWidget* window, int rightEdge = 1 << 20);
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
