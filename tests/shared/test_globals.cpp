/*
 * Checks Globals: that reset() puts every stamping setting back to its fresh-start value, and the
 * order in which FindFileFrom searches folders, starting from an executable's folder laid out like
 * an application bundle. Files are created empty by a helper under the test's temporary folder,
 * and found paths are compared in canonical form.
 */
#include "shared/globals.h"
#include "vellox_test.h"

#include <QDir>
#include <QFile>

class TestGlobals : public VelloxTestCase
{
    Q_OBJECT
private:
    // Creates the parent folders, then an empty file. A failed QVERIFY here returns only from
    // touch; the test is marked failed but the caller goes on.
    void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void freshStartDefaults()
    {
        // Two settings are set to non-default values first, so reset() is shown to overwrite them,
        // not only to leave defaults alone.
        Globals::type_Plomek = 2;
        Globals::list_pieces = QStringLiteral("Piece 1\n");
        Globals::reset();
        QCOMPARE(Globals::type_Plomek, 1);
        QCOMPARE(Globals::color_Plomek, QColor(0, 0, 0));
        QCOMPARE(Globals::positionH, 0);
        QCOMPARE(Globals::positionV, 0);
        QCOMPARE(Globals::angleRot, 0.0);
        QVERIFY(Globals::fl_grand_rond_trans);
        QVERIFY(Globals::fl_cadre_trans);
        QVERIFY(!Globals::fl_petit_rond_trans);
        QVERIFY(!Globals::fl_withFrame);
        QCOMPARE(Globals::myFont, QStringLiteral("Arial"));
        QVERIFY(!Globals::fl_allPages);
        QVERIFY(!Globals::fl_Increment);
        QVERIFY(Globals::fl_change_nom);
        QVERIFY(Globals::fl_display_stampedPDF);
        QVERIFY(Globals::list_pieces.isEmpty());
        QVERIFY(Globals::dest_folder.isEmpty());
    }

    // A bundle: <tmp>/Vellox.app/Contents/MacOS/vellox
    void findFileSearchOrder()
    {
        const QString bundle = tempPath(QStringLiteral("Vellox.app"));
        const QString exeDir = bundle + QStringLiteral("/Contents/MacOS");
        QDir().mkpath(exeDir);
        touch(bundle + QStringLiteral("/Contents/Resources/sRGB.icc"));
        // Results are compared with canonical paths, so FindFileFrom must resolve the path it
        // finds.
        QCOMPARE(Globals::FindFileFrom(exeDir, QStringLiteral("sRGB.icc")),
                 QFileInfo(bundle + QStringLiteral("/Contents/Resources/sRGB.icc")).canonicalFilePath());
        // A copy next to the executable wins.
        touch(exeDir + QStringLiteral("/sRGB.icc"));
        QCOMPARE(Globals::FindFileFrom(exeDir, QStringLiteral("sRGB.icc")),
                 QFileInfo(exeDir + QStringLiteral("/sRGB.icc")).canonicalFilePath());
        // "Contents" itself is searched after its Resources child, then the folders above.
        touch(bundle + QStringLiteral("/Contents/info.txt"));
        touch(tempPath(QStringLiteral("beside.txt")));
        // Only the end of the path is checked, which is enough to tell which of the candidate
        // folders was chosen.
        QVERIFY(Globals::FindFileFrom(exeDir, QStringLiteral("info.txt")).endsWith(QStringLiteral("/Contents/info.txt")));
        QVERIFY(Globals::FindFileFrom(exeDir, QStringLiteral("beside.txt")).endsWith(QStringLiteral("/beside.txt")));
    }

    void findFileOnlyFirstContentsTurns()
    {
        // <tmp>/Contents/a/Contents/bin: only the lower "Contents" turns.
        const QString exeDir = tempPath(QStringLiteral("Contents/a/Contents/bin"));
        QDir().mkpath(exeDir);
        // The file under the upper Contents/Resources is not the answer, because the search turns
        // into Resources only at the lower "Contents"; the upper Contents is met as an ordinary
        // folder above.
        touch(tempPath(QStringLiteral("Contents/Resources/upper.txt")));
        touch(tempPath(QStringLiteral("Contents/upper.txt")));
        QCOMPARE(Globals::FindFileFrom(exeDir, QStringLiteral("upper.txt")),
                 QFileInfo(tempPath(QStringLiteral("Contents/upper.txt"))).canonicalFilePath());
    }

    void findFileMissingGivesNone()
    {
        // An empty string is the not-found result, for both a given starting folder and FindFile's
        // own.
        QVERIFY(Globals::FindFileFrom(tempDir(), QStringLiteral("no-such-file-vellox-4711.icc")).isEmpty());
        QVERIFY(Globals::FindFile(QStringLiteral("no-such-file-vellox.icc")).isEmpty());
    }

};

VELLOX_TEST(TestGlobals)
#include "test_globals.moc"
