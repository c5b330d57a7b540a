/*
 * Checks the two declared file types, Vellox data and PDF: their fields, their file-dialog filter
 * strings in two languages, and that each filter and the type's own matches() accept the same
 * names. A local helper parses a Qt filter string and applies its wildcard patterns
 * case-sensitively, as a Linux dialog does. Since the compare is case-sensitive, a type must list
 * its extension in both cases to accept upper-case names.
 */
#include "shared/file_types.h"
#include "shared/globals.h"
#include "shared/translation.h"
#include "vellox_test.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// Whether a Qt dialog filter ("Name (*.a *.b)") lets `fileName` through when
// names are compared with regard to case, as file dialogs on Linux do.
bool filterPasses(const QString& filter, const QString& fileName)
{
    // Keeps what lies between the first "(" and the next ")": "PDF files (*.pdf *.PDF)" gives
    // "*.pdf *.PDF".
    const QString inside = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    // Each space-separated pattern becomes an anchored wildcard expression, so "*.pdf" must match
    // the whole name and "brief.pdf.txt" fails.
    for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(fileName).hasMatch())
            return true;
    // Reached when no pattern matches, including a filter without parentheses, whose inside is
    // empty.
    return false;
}
}  // namespace

class TestFileTypes : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void declaredFields()
    {
        const FileType& data = FileTypeGroup1::VelloxFile();
        QCOMPARE(data.name, QStringLiteral("Vellox data"));
        // Both cases are listed, separated by ";", which is what lets "STAMP.VLXDT" pass the
        // case-sensitive filter.
        QCOMPARE(data.extensions, QStringLiteral(".vlxdt;.VLXDT"));
        QVERIFY(data.macType.isEmpty() && data.macCreator.isEmpty() && data.mimeType.isEmpty());
        QVERIFY(data.imported);
        // Comparing addresses shows both accessors return one shared object, not two equal copies.
        QCOMPARE(&FileTypes1::VelloxFile(), &data);

        const FileType& pdf = FileTypes1::Pdf();
        QCOMPARE(pdf.name, QStringLiteral("application/pdf"));
        QCOMPARE(pdf.extensions, QStringLiteral(".pdf"));
        QCOMPARE(pdf.macType, QStringLiteral("PDF "));
        QCOMPARE(pdf.macCreator, QStringLiteral("prvw"));
        QCOMPARE(pdf.conformsTo, QStringLiteral("public.data, public.composite-content"));
        QCOMPARE(pdf.uniformTypeIdentifier, QStringLiteral("com.adobe.pdf"));
        QVERIFY(pdf.imported);
    }

    void dialogFilters_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("passes");
        QTest::newRow("data lower") << false << "stamp.vlxdt" << true;
        QTest::newRow("data upper") << false << "STAMP.VLXDT" << true;
        QTest::newRow("data other") << false << "stamp.txt" << false;
        QTest::newRow("data as pdf") << false << "stamp.pdf" << false;
        QTest::newRow("pdf lower") << true << "brief.pdf" << true;
        QTest::newRow("pdf upper") << true << "SCAN.PDF" << true;
        QTest::newRow("pdf in name only") << true << "brief.pdf.txt" << false;
        QTest::newRow("pdf as data") << true << "stamp.vlxdt" << false;
    }
    void dialogFilters()
    {
        QFETCH(bool, pdf);
        QFETCH(QString, fileName);
        QFETCH(bool, passes);
        const FileType& type = pdf ? FileTypes1::Pdf() : FileTypeGroup1::VelloxFile();
        // The dialog filter and matches() must give the same verdict for every row.
        QCOMPARE(filterPasses(type.dialogFilter(), fileName), passes);
        QCOMPARE(type.matches(fileName), passes);
    }

    // The dialogs name each type for people, in the user's language, with the
    // same patterns.
    void filterText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("data");
        QTest::newRow("English") << "en_US" << "PDF files (*.pdf *.PDF)" << "Vellox data (*.vlxdt *.VLXDT)";
        QTest::newRow("French") << "fr_FR" << "Fichiers PDF (*.pdf *.PDF)" << "Données Vellox (*.vlxdt *.VLXDT)";
    }
    void filterText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pdf);
        QFETCH(QString, data);
        // The tables are installed before the filters are built and removed before any comparison
        // can fail, so later tests see untranslated texts.
        Translation::installTables(QLocale(locale));
        const QString pdfFilter = FileTypes1::Pdf().dialogFilter();
        const QString dataFilter = FileTypeGroup1::VelloxFile().dialogFilter();
        Translation::removeTables();
        QCOMPARE(pdfFilter, pdf);
        QCOMPARE(dataFilter, data);
        QVERIFY(!FileTypes1::Pdf().matches(QStringLiteral(".pdf")));  // a bare extension is no file name
    }
};

VELLOX_TEST(TestFileTypes)
#include "test_file_types.moc"
