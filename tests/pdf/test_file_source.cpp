#include "test_case.h"

#include "pdf/file_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <qpdf/FileInputSource.hh>

class FileSourceTest : public PlainTestCase
{
    Q_OBJECT
private slots:
    // Lines are found as the PDF library's own file input finds them: the
    // end returned, the position after the ends of line that follow, from
    // anywhere in the file, whatever the length of the line.
    void linesAsTheLibraryReadsThem_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("short lines") << QByteArray("%PDF-1.4\n1 0 obj\r\n<< >>\rendobj\n\n\rstream\r\nxy");
        QTest::newRow("long lines") << QByteArray(300, 'a') + "\r\n" + QByteArray(5000, 'b') + "\n\r\n" + QByteArray(700, 'c');
        QTest::newRow("end of line where a piece ends") << QByteArray(255, 'x') + "\n" + QByteArray(256, 'y') + "\r\r";
        QTest::newRow("no end of line") << QByteArray(1000, 'z');
        QTest::newRow("ends of line only") << QByteArray("\n\r\n\r\r\n\n");
    }
    void linesAsTheLibraryReadsThem()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("lines.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
        f.close();
        const std::string name = QFile::encodeName(path).toStdString();
        FileSource ours(::open(name.c_str(), O_RDONLY | O_CLOEXEC), name);
        FileInputSource library(name.c_str());
        for (qsizetype at = 0; at <= content.size(); ++at) {
            ours.seek(at, SEEK_SET);
            library.seek(at, SEEK_SET);
            const qpdf_offset_t found = ours.findAndSkipNextEOL();
            QCOMPARE(found, library.findAndSkipNextEOL());
            QVERIFY2(ours.tell() == library.tell(), qPrintable(QString("from %1").arg(at)));
        }
    }
};

VELLOX_TEST(FileSourceTest)
#include "test_file_source.moc"
