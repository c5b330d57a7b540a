// The checks a stamping run makes before it writes anything (font sizes, the
// choice and test of the output file) and the final name of the file it
// wrote, without any window.

#include "vellox_test.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "stamping/output_placing.h"
#include "stamping/run_messages.h"
#include "stamping/stamp_run.h"
#include "stamping/stamped_file.h"

#include <QDir>
#include <memory>
#include <unistd.h>
#include <QFile>

// Each test starts from the pattern and destination that init sets. It calls the stamping
// functions directly and reads the scripted desktop's log instead of showing windows.
class TestOutputFile : public VelloxTestCase
{
    Q_OBJECT

    // The stored settings.
    static stamping::RunSettings settings() { return stamping::RunSettings::fromGlobals(); }
    // A list run that strips `strip` characters.
    static stamping::ListRun stripping(int64_t strip = 2)
    {
        // fl_delete_FXC turns stripping on, and nb_cara_todel is how many leading characters of
        // the source name are dropped. The rows show that stripping applies only when this list is
        // passed in.
        stamping::ListRun list;
        list.strip.fl_delete_FXC = true;
        list.strip.nb_cara_todel = strip;
        return list;
    }
    // Calls createOutputFile for a single file: no list is passed, so nothing is stripped.
    static bool createOutputFile(const QString& source, const QString& number, QString& file, QString& name)
    {
        return stamping::createOutputFile(settings(), source, number, file, name);
    }

    // Writes data to folder/name and returns the path. The default single byte is enough for a
    // source file to exist.
    QString file(const QString& folder, const QString& name, const QByteArray& data = "x")
    {
        const QString path = folder + QLatin1Char('/') + name;
        vellox_test::writeFile(path, data);
        return path;
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        // The pattern has two spaces after Piece, with #x replaced by the number and #f by the
        // source name; the expected names below spell this out.
        Globals::composedName = QStringLiteral("Piece  #x - #f");
        Globals::separName = QStringLiteral(" - ");
        // Each test gets its own destination folder, created now so that createOutputFile's write
        // test can succeed.
        Globals::dest_folder = tempPath(QStringLiteral("out"));
        QDir().mkpath(Globals::dest_folder);
    }

    // unusableSize returns the index of the line whose size cannot be used, or -1 if none.
    void fontSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("lineText");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number size 0") << 1 << 0 << "" << "0" << true;
        QTest::newRow("number size negative") << 1 << 0 << "" << "-5" << true;
        QTest::newRow("number size not a number") << 1 << 0 << "" << "abc" << true;
        QTest::newRow("number size endless") << 1 << 0 << "" << "1e999" << true;
        QTest::newRow("line with text, size 0") << 1 << 3 << "Avocats" << "0" << true;
        QTest::newRow("line of blanks, size -1") << 1 << 2 << "  " << "-1" << true;
        QTest::newRow("empty line, size 0") << 1 << 3 << "" << "0" << false;
        QTest::newRow("line 6 of the block stamp") << 1 << 6 << "x" << "0" << true;
        QTest::newRow("line 5 of the circular stamp") << 2 << 5 << "x" << "0" << false;
        QTest::newRow("good size") << 1 << 3 << "x" << "9.5" << false;
    }
    void fontSizes()
    {
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, lineText);
        QFETCH(QString, size);
        QFETCH(bool, refused);
        stamping::RunSettings s = settings();
        s.type_Plomek = kind;
        for (size_t i = 0; i < 7; ++i) {
            s.fields.text[i] = i ? QString() : QStringLiteral("1");
            s.fields.size[i] = 10;
        }
        s.fields.text[size_t(line)] = lineText.isEmpty() && line == 0 ? QStringLiteral("1") : lineText;
        s.fields.size[size_t(line)] = stamping::stampSize(size);
        QCOMPARE(stamping::unusableSize(s), refused ? line : -1);
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("listRun");
        QTest::addColumn<qint64>("strip");
        QTest::addColumn<QString>("name");
        // Stripping 2 characters turns 01Contract.pdf into Contract.pdf. A strip of 99 on ab.pdf
        // still leaves b.pdf. Each slash in the number becomes an underscore, so 12/../../x stays
        // a single name.
        QTest::newRow("pattern") << "Contract.pdf" << "12" << false << 2ll << "Piece  12 - Contract.pdf";
        QTest::newRow("strip in a list run") << "01Contract.pdf" << "12" << true << 2ll << "Piece  12 - Contract.pdf";
        QTest::newRow("no strip for a single file") << "01Contract.pdf" << "12" << false << 2ll << "Piece  12 - 01Contract.pdf";
        QTest::newRow("slash in the number") << "a.pdf" << "12/../../x" << false << 2ll << "Piece  12_.._.._x - a.pdf";
        QTest::newRow("strip leaves one character") << "ab.pdf" << "1" << true << 99ll << "Piece  1 - b.pdf";
    }
    void outputNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, number);
        QFETCH(bool, listRun);
        QFETCH(qint64, strip);
        QFETCH(QString, name);
        const QString src = file(tempPath(QStringLiteral("in")), source);
        QString outFile, outName;
        const stamping::ListRun list = stripping(strip);
        // The list is passed only for list-run rows; a null pointer means a single-file run.
        QVERIFY(stamping::createOutputFile(settings(), src, number, outFile, outName, listRun ? &list : nullptr));
        QCOMPARE(outName, name);
        QCOMPARE(outFile, QDir(Globals::dest_folder).absoluteFilePath(name));
        // The write test leaves nothing behind.
        QCOMPARE(QDir(Globals::dest_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Whenever the output would land on the source file itself, it gets a different name.
    void theSourceIsNeverTheOutput()
    {
        // Naming off, the source in the destination folder and the pattern
        // naming the output after the source alone.
        Globals::fl_change_nom = false;
        Globals::composedName = QStringLiteral("#f");
        const QString src = file(Globals::dest_folder, QStringLiteral("Contract.pdf"), "source");
        QString outFile, outName;
        QVERIFY(createOutputFile(src, QStringLiteral("1"), outFile, outName));
        // The output would have the source's own name in the source's own folder, so " (2)" is
        // added before the extension.
        QCOMPARE(outName, QStringLiteral("Contract (2).pdf"));

        // Reached through a link in the destination folder.
        const QString elsewhere = file(tempPath(QStringLiteral("in")), QStringLiteral("Deed.pdf"), "source");
        // The link makes dest/Deed.pdf the same file as the source, and this is detected as well,
        // giving Deed (2).pdf.
        QVERIFY(QFile::link(elsewhere, Globals::dest_folder + QStringLiteral("/Deed.pdf")));
        QVERIFY(createOutputFile(elsewhere, QStringLiteral("1"), outFile, outName));
        QCOMPARE(outName, QStringLiteral("Deed (2).pdf"));

        // An older output of the same name is another file: it is the name to
        // write (replaced once the new one is whole), and is not touched here.
        Globals::fl_change_nom = true;
        Globals::composedName = QStringLiteral("Piece #x");
        const QString older = file(Globals::dest_folder, QStringLiteral("Piece 3.pdf"), "older");
        QVERIFY(createOutputFile(elsewhere, QStringLiteral("3"), outFile, outName));
        QCOMPARE(outName, QStringLiteral("Piece 3.pdf"));
        QFile f(older);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("older"));
    }

    // The stamped file, written under the run's work file, takes its final
    // name: the range name, or the name rule's name when that cannot be made.
    // A taken name is replaced only when the user says so.
    void finalNames_data()
    {
        // At 253 characters this written name can still be created, but the last row expects the
        // range name made from it to be refused.
        const QString longName = QString(240, u'x') + QStringLiteral(" - report.pdf");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("listRun");
        QTest::addColumn<int>("answer");  // to a taken name; -1: the name is free
        QTest::addColumn<QString>("final");
        QTest::addColumn<int>("messages");
        // With number 6, n 3 and last 5 set in finalNames, "Piece  3" becomes "Piece  3 to 5". A
        // composed number such as 2.a instead gives the name rule's "Piece  2".
        QTest::newRow("plain") << "Piece  3 - report.pdf" << "6" << false << -1 << "Piece  3 to 5 - report.pdf" << 0;
        QTest::newRow("composed") << "Piece  2.a - 01report.pdf" << "2.d" << false << -1 << "Piece  2 - 01report.pdf" << 0;
        // The source part loses the same characters as in the written name.
        QTest::newRow("composed, strip") << "Piece  2.a - report.pdf" << "2.d" << true << -1 << "Piece  2 - report.pdf" << 0;
        // KeepBoth adds " (2)" to the new file, Replace overwrites the older file, and CancelFile
        // leaves only the older file with placed false.
        QTest::newRow("taken, keep both") << "Piece  3 - report.pdf" << "6" << false << int(Desktop::KeepBoth)
                                          << "Piece  3 to 5 - report (2).pdf" << 0;
        QTest::newRow("taken, replace") << "Piece  3 - report.pdf" << "6" << false << int(Desktop::Replace)
                                        << "Piece  3 to 5 - report.pdf" << 0;
        // Cancel is given in a list run, so the question also offers to apply the answer to the
        // rest of the list.
        QTest::newRow("taken, cancel") << "Piece  3 - report.pdf" << "6" << true << int(Desktop::CancelFile) << "" << 0;
        // A range name too long for the file system: the written name stays.
        QTest::newRow("range name too long") << longName << "6" << false << -1 << longName << 1;
    }
    void finalNames()
    {
        QFETCH(QString, written);
        QFETCH(QString, number);
        QFETCH(bool, listRun);
        QFETCH(int, answer);
        QFETCH(QString, final);
        QFETCH(int, messages);
        Globals::fl_display_stampedPDF = false;
        stamping::RunSettings s = settings();
        s.setNumber(number);
        s.fl_allPages = true;
        s.fl_Increment = true;
        stamping::ListRun list = stripping();
        const QDir dest(Globals::dest_folder);
        const QString rangeName = QStringLiteral("Piece  3 to 5 - report.pdf");
        // A name is made taken by writing an older file under the range name before the run, and
        // the desk is scripted to answer the NameTaken question.
        if (answer >= 0) {
            file(Globals::dest_folder, rangeName, "older");
            desk.expect(ScriptedDesktop::NameTaken, answer);
        }
        // One Message is scripted for each expected message; only the long-name row expects one.
        for (int i = 0; i < messages; ++i)
            desk.expect(ScriptedDesktop::Message);
        StampedFile out;
        out.source = file(tempPath(QStringLiteral("in")), QStringLiteral("01report.pdf"));
        out.outName = written;
        out.number = number;
        out.last = QStringLiteral("5");
        out.n = 3;
        bool placed;
        {
            auto folder = std::make_shared<HeldFolder>();
            // The negated check expects open to report no error for the existing destination
            // folder.
            QVERIFY(!folder->open(Globals::dest_folder));
            output_placing::WorkFile work;
            // The work file is created in the held folder with a name starting with a dot. Seven
            // bytes written through its descriptor let the final file's content be checked
            // afterwards.
            QVERIFY(work.create(folder, written));
            QVERIFY(work.name().startsWith(QLatin1Char('.')));
            QVERIFY(::write(work.descriptor(), "stamped", 7) == 7);
            out.folder = folder;
            out.workName = work.name();
            out.outFile = folder->filePath(work.name());
            // placed() is called only when renameRange succeeded. The listing below expects no
            // work file left once the block ends, whether or not the file was placed.
            placed = stamping::renameRange(out, s, stamping::RunMemory{listRun ? &list : nullptr, nullptr});
            if (placed)
                work.placed();
        }
        QCOMPARE(placed, !final.isEmpty());
        // The expected listing is the final name, plus the older file under the range name for
        // KeepBoth; for CancelFile it is only the older file.
        QStringList expected{final};
        if (answer == int(Desktop::KeepBoth))
            expected << rangeName;
        if (answer == int(Desktop::CancelFile))
            expected = QStringList{rangeName};
        expected.sort();
        // Nothing else is left in the folder: no work file.
        QCOMPARE(dest.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        if (placed) {
            QCOMPARE(out.outName, final);
            QCOMPARE(out.outFile, dest.absoluteFilePath(final));
            QCOMPARE(vellox_test::readFile(out.outFile), QByteArray("stamped"));
        }
        // The older content survives KeepBoth and CancelFile. Replace is checked instead through
        // the new content at the range name.
        if (answer == int(Desktop::KeepBoth) || answer == int(Desktop::CancelFile))
            QCOMPARE(vellox_test::readFile(dest.absoluteFilePath(rangeName)), QByteArray("older"));
        if (answer >= 0) {
            // The question names the taken file; in a list it offers to give
            // the answer for the rest of it.
            QCOMPARE(desk.texts("nameTaken"), QStringList{run_messages::nameTaken(rangeName, out.source, QString(), listRun).text});
            // A single-file question's buttons end with "|", while a list run's buttons go on to
            // the choice covering the rest of the list.
            QCOMPARE(desk.calls.last().buttons.endsWith(QLatin1Char('|')), !listRun);
        }
    }

    void noUsableName()
    {
        // With the pattern #x and the number "..", the run refuses the name, showing one Nil value
        // message and two beeps.
        Globals::composedName = QStringLiteral("#x");
        const QString src = file(tempPath(QStringLiteral("in")), QStringLiteral("a"));
        desk.expect(ScriptedDesktop::Message);
        QString outFile, outName;
        QVERIFY(!createOutputFile(src, QStringLiteral(".."), outFile, outName));
        QCOMPARE(desk.texts("message"), QStringList{QStringLiteral("Error : Nil value")});
        QCOMPARE(desk.count("beep"), 2);
    }

    void destinationThatCannotBeWritten()
    {
        // This folder is never created, so the write test in the destination fails.
        Globals::dest_folder = tempPath(QStringLiteral("gone"));
        const QString src = file(tempPath(QStringLiteral("in")), QStringLiteral("a.pdf"));
        desk.expect(ScriptedDesktop::Message);
        QString outFile, outName;
        QVERIFY(!createOutputFile(src, QStringLiteral("1"), outFile, outName));
        const QStringList messages = desk.texts("message");
        QCOMPARE(messages.size(), 1);
        // What failed and which folder, then the system's reason.
        QCOMPARE(messages.first(), QStringLiteral("Nothing was stamped: no file can be written in the destination "
                                                  "folder \"%1\".")
                                       .arg(QDir::toNativeSeparators(Globals::dest_folder)));
        // The explanation starts with the dc_error prefix, followed by the code 2 and a space.
        QVERIFY2(desk.calls.last().explanation.startsWith(Translation::dc_error() + QStringLiteral("2 ")),
                 qPrintable(desk.calls.last().explanation));
    }
};

VELLOX_TEST(TestOutputFile)
#include "test_output_file.moc"
