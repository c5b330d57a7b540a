#include "shared/globals.h"
#include "shared/translation.h"
#include "stamping/stamp_data_file.h"
#include "vellox_test.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

using vellox_test::linesOf;
using vellox_test::writeFile;

namespace {

// Every setting the files store, by name.
QVariantMap stored()
{
    using namespace Globals;
    // Integer settings are wrapped as qint64 so the maps compare equal whatever width each global
    // has; the expected maps in the data rows use qint64 as well.
    return {
        {"type_Plomek", qint64(type_Plomek)}, {"NBCouleur", qint64(NBCouleur)},
        {"color_Plomek", color_Plomek}, {"fl_petit_rond_trans", fl_petit_rond_trans},
        {"fl_grand_rond_trans", fl_grand_rond_trans}, {"fl_withFrame", fl_withFrame},
        {"fl_cadre_trans", fl_cadre_trans}, {"myFont", myFont}, {"positionH", qint64(positionH)},
        {"positionV", qint64(positionV)}, {"angleRot", angleRot}, {"fl_allPages", fl_allPages},
        {"fl_Increment", fl_Increment}, {"option_Inc", qint64(option_Inc)}, {"dest_folder", dest_folder},
        {"fl_change_nom", fl_change_nom}, {"composedName", composedName}, {"prefixName", prefixName},
        {"postfixName", postfixName}, {"separName", separName}, {"fl_display_stampedPDF", fl_display_stampedPDF},
    };
}

// The stored settings now, with the windows' values of the tests.
StampData sample()
{
    // Starts from the current Globals and fills the window values only a file carries. The third
    // font size and the second stamp line are empty; the size-check rows rely on that empty line.
    StampData s = StampData::fromGlobals();
    s.stampLines = {"Cabinet Dupré", "", "Avocats", "#p/#n", "x", "ligne 6"};
    s.fontSizes = {"12", "10", "", "9.5", "8", "7", "6"};
    s.listShown = true;
    s.listTop = 120;
    s.listLeft = -15;
    s.listHeight = 300;
    s.listWidth = 250;
    s.mainHeight = 640;
    s.panelOpen = false;
    s.x_LTS = 40;
    s.y_LTS = 50;
    s.h_LTS = 420;
    return s;
}

// A file read as the main window reads it: into the value of the stored
// settings and of the window (its files-to-stamp frame 7, 8, 9, its settings
// panel folded), which the stored settings then take, unless the file was
// refused.
struct Read {
    // What the reader reported: refusal, error, how many font sizes were read and whether the
    // stamp lines were read.
    StampDataReadResult result;
    // The values read, starting from Globals and the marker window values.
    StampData data;
};
Read readFile(const QString& path, bool forPreferences)
{
    // x, y, h of 7, 8, 9 and a folded panel are markers. They let a test tell a window value taken
    // from the file from one left as the reader began.
    Read r{{}, StampData::fromGlobals()};
    r.data.x_LTS = 7;
    r.data.y_LTS = 8;
    r.data.h_LTS = 9;
    r.data.panelOpen = false;
    // Globals are updated only when the file is not refused, so a refused file leaves every stored
    // setting as it was.
    r.result = StampDataFile::read(path, forPreferences, r.data);
    if (!r.result.refused)
        r.data.toGlobals();
    return r;
}

// The values of the file in the line-rule tests.
void fileValues(const QString& folder)
{
    using namespace Globals;
    // Every value here differs from the one currentValues sets, except fl_change_nom, which is
    // false in both.
    prefixName = "File ";
    angleRot = 7.25;
    option_Inc = 1;
    positionV = 0;
    myFont = "File Font";
    fl_display_stampedPDF = true;
    fl_grand_rond_trans = true;
    fl_withFrame = false;
    fl_change_nom = false;
    NBCouleur = 2;
    color_Plomek = QColor(0, 255, 0);
    positionH = 1;
    separName = " + ";
    fl_cadre_trans = false;
    composedName = "R #x";
    postfixName = "-end";
    dest_folder = folder;
}

// Different values in place when the file is read, to tell "kept" from "read".
void currentValues(const QString& folder)
{
    using namespace Globals;
    // Sets the same settings as fileValues but to other values, so after a read each one shows
    // whether its line was read or the current value kept.
    prefixName = "Current ";
    angleRot = 12.5;
    option_Inc = 2;
    positionV = 1;
    myFont = "Current Font";
    fl_display_stampedPDF = false;
    fl_grand_rond_trans = false;
    fl_withFrame = true;
    fl_change_nom = false;
    NBCouleur = 4;
    color_Plomek = QColor(1, 2, 3);
    positionH = -1;
    separName = " = ";
    fl_cadre_trans = true;
    composedName = "Current rule";
    postfixName = "-cur";
    dest_folder = folder;
}

// Every line, the last included, ends in '\n', like the composed files.
QByteArray textOf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + '\n';
    return out;
}

// Preferences numbering of the lines to an index in a file of either kind.
int indexOf(int prefsLine, bool forPreferences)
{
    return (forPreferences || prefsLine <= 26 ? prefsLine : prefsLine - 6) - 1;
}

}  // namespace

class TestStampDataFile : public VelloxTestCase
{
    Q_OBJECT
private:
    // The accented letter makes the destination written and read back carry a non-ASCII character.
    QString folderA() const { return tempPath(QStringLiteral("Dossier é")); }
    QString folderB() const { return tempPath(QStringLiteral("other")); }

    void makeFolders()
    {
        // A destination line is kept only when its folder exists ("missing folder" reads as none),
        // so both folders are made before any file naming them is read.
        QDir().mkpath(folderA());
        QDir().mkpath(folderB());
    }

    // The file of the line-rule tests with line `prefsLine` replaced, read
    // back over the current values.
    Read readWithLine(bool forPreferences, int prefsLine, const QString& text)
    {
        // The file is composed from fileValues over folder A, then Globals switch to currentValues
        // over folder B before reading, so each setting shows whether it came from the file.
        makeFolders();
        fileValues(folderA());
        QStringList lines = linesOf(StampDataFile::compose(forPreferences, sample()));
        // A prefsLine of 0 leaves the composed file unchanged.
        if (prefsLine > 0)
            lines[indexOf(prefsLine, forPreferences)] = text;
        const QString path = tempPath(QStringLiteral("data.vlxdt"));
        writeFile(path, textOf(lines));
        currentValues(folderB());
        return readFile(path, forPreferences);
    }

private slots:
    void roundTrip_data()
    {
        // Ten rows: both kinds of file, at positions −2 to 2. Even positions also write an empty
        // suffix, separator and name rule.
        QTest::addColumn<bool>("forPreferences");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("emptyNames");
        for (bool prefs : {false, true})
            for (int position = -2; position <= 2; ++position)
                QTest::addRow("%s, position %d", prefs ? "preferences" : "stamp data", position)
                    << prefs << position << (position % 2 == 0);
    }
    // Every stored setting comes back as written, in both kinds of file.
    void roundTrip()
    {
        QFETCH(bool, forPreferences);
        QFETCH(int, position);
        QFETCH(bool, emptyNames);
        makeFolders();
        using namespace Globals;
        // Globals are reset before the read, so every setting compared afterwards must have come
        // back from the file.
        type_Plomek = 2;
        NBCouleur = 5;
        color_Plomek = QColor(12, 200, 56);
        // The four flags follow the position, so different rows write different true/false
        // patterns.
        fl_petit_rond_trans = position < 0;
        fl_grand_rond_trans = position > 0;
        fl_withFrame = position != 0;
        fl_cadre_trans = position == 0;
        myFont = "DejaVu Serif Condensed";
        positionH = position;
        positionV = 1;
        // An angle that needs every digit of a double checks that it is written and read without
        // loss.
        angleRot = -33.333333333333336 + position / 7.0;
        fl_allPages = true;
        fl_Increment = position >= 0;
        option_Inc = 2;
        dest_folder = folderA();
        fl_change_nom = false;
        prefixName = "Pièce ";
        postfixName = emptyNames ? "" : " (copie)";
        separName = emptyNames ? "" : " – ";
        composedName = emptyNames ? "" : "Pièce #x – #f";
        fl_display_stampedPDF = false;
        const QVariantMap before = stored();
        const StampData state = sample();

        const QString path = tempPath(QStringLiteral("data.vlxdt"));
        // A false result from write is what the test takes as success.
        QVERIFY(!StampDataFile::write(path, forPreferences, state));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // 42 lines for preferences and 36 for stamp data, ending in '\n', with no '\r' anywhere.
        QCOMPARE(text.count('\n'), forPreferences ? 42 : 36);
        QVERIFY(text.endsWith('\n') && !text.contains('\r'));
        // In a stamp-data file block C follows line 26 directly.
        QCOMPARE(linesOf(text).at(indexOf(33, forPreferences)), QStringLiteral("1"));
        QCOMPARE(linesOf(text).at(13), QStringLiteral("5 &h000CC838"));

        Globals::reset();
        const Read read = readFile(path, forPreferences);
        QVERIFY(!read.result.error);
        // All 7 font sizes and the stamp lines must be reported as read.
        QCOMPARE(read.result.fontSizesRead, 7);
        QVERIFY(read.result.stampLinesRead);
        QCOMPARE(stored(), before);
        const StampData& r = read.data;
        QVERIFY(r.fontSizes == state.fontSizes);
        QVERIFY(r.stampLines == state.stampLines);
        QCOMPARE(r.panelOpen, state.panelOpen);
        QCOMPARE(r.x_LTS, state.x_LTS);
        QCOMPARE(r.y_LTS, state.y_LTS);
        QCOMPARE(r.h_LTS, state.h_LTS);
        // Only preferences store the list and main-window geometry; a stamp-data file brings those
        // back as 0.
        if (forPreferences) {
            QCOMPARE(r.listShown, state.listShown);
            QCOMPARE(r.listTop, state.listTop);
            QCOMPARE(r.listLeft, state.listLeft);
            QCOMPARE(r.listHeight, state.listHeight);
            QCOMPARE(r.listWidth, state.listWidth);
            QCOMPARE(r.mainHeight, state.mainHeight);
        } else {
            QCOMPARE(r.listHeight, 0);
            QCOMPARE(r.mainHeight, 0);
        }
        QCOMPARE(desk.calls.size(), 0);
    }

    // A line end inside a text must not shift the lines after it, and a NUL
    // must not make the file one that is refused.
    void textsStayOnOneLine()
    {
        Globals::prefixName = "two\nlines\r";
        StampData state = sample();
        state.stampLines[0] = "a\r\nb";
        state.stampLines[1] = QStringLiteral("nul") + QChar(0) + QStringLiteral("here");
        const QByteArray text = StampDataFile::compose(false, state);
        const QStringList lines = linesOf(text);
        // Still 36 lines, so no text spilled onto a line of its own.
        QCOMPARE(lines.size(), 36);
        QCOMPARE(lines.at(0), QStringLiteral("a b"));
        QCOMPARE(lines.at(1), QStringLiteral("nul here"));
        QCOMPARE(lines.at(20), QStringLiteral("two lines "));
        const QString path = tempPath(QStringLiteral("data.vlxdt"));
        QVERIFY(writeFile(path, text));
        QVERIFY(!readFile(path, false).result.refused);
    }

    // Every form the reader has always taken is still read: the files this
    // system writes, other line ends, older and shorter files, text in a
    // one-byte encoding (read as before, its letters beyond ASCII replaced).
    void acceptedForms_data()
    {
        QTest::addColumn<bool>("forPreferences");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstLine");
        const QByteArray data = StampDataFile::compose(false, sample());
        const QByteArray prefs = StampDataFile::compose(true, sample());
        const QString firm = QStringLiteral("Cabinet Dupré");
        QByteArray crlf = data;
        crlf.replace("\n", "\r\n");
        QByteArray cr = prefs;
        cr.replace("\n", "\r");
        QByteArray latin1 = data;
        // The firm name's UTF-8 is swapped for bytes that are not valid UTF-8. Each such byte
        // reads as U+FFFD, as the expected first line shows.
        latin1.replace(firm.toUtf8(), QByteArray("Cabinet Dupr\xE9 \x92s\xA0"));
        QByteArray controlInUtf8 = data;
        controlInUtf8.replace(firm.toUtf8(), firm.toUtf8() + "\x1B\x7F");
        // Only the first 26 lines, with the older single-number colour and three-step position.
        QStringList older = linesOf(data).mid(0, 26);
        older[13] = "3";   // one-field colour
        older[14] = "1";   // three-step position
        QTest::newRow("stamp data as written") << false << data << firm;
        QTest::newRow("preferences as written") << true << prefs << firm;
        // A stamp-data file read the way preferences are read at start must also be accepted.
        QTest::newRow("stamp data read at start") << true << data << firm;
        QTest::newRow("CR LF line ends") << false << crlf << firm;
        QTest::newRow("CR line ends") << true << cr << firm;
        QTest::newRow("byte-order mark") << false << QByteArray("\xEF\xBB\xBF") + data << firm;
        QTest::newRow("no line end at the end") << false << data.chopped(1) << firm;
        // 42 blank lines follow a complete preferences file.
        QTest::newRow("blank lines after the end") << true << prefs + QByteArray(42, '\n') << firm;
        QTest::newRow("older 26 lines") << false << textOf(older) << firm;
        QTest::newRow("one-byte encoding") << false << latin1 << QStringLiteral("Cabinet Dupr\uFFFD \uFFFDs\uFFFD");
        QTest::newRow("control characters in UTF-8") << false << controlInUtf8 << firm + QStringLiteral("\x1B\x7F");
        // An empty file is accepted. It still reports all 7 sizes and the stamp lines as read, and
        // its first line is empty.
        QTest::newRow("empty file") << false << QByteArray() << QString();
        // A 512 KiB line is accepted, but it is cut to 64 Ki characters.
        QTest::newRow("a line of 512 KB") << false << QByteArray(512 << 10, 'A') + "\n" << QString(64 * 1024, 'A');
    }
    void acceptedForms()
    {
        QFETCH(bool, forPreferences);
        QFETCH(QByteArray, bytes);
        const QString path = tempPath(QStringLiteral("data.vlxdt"));
        QVERIFY(writeFile(path, bytes));
        const Read r = readFile(path, forPreferences);
        // Every form here must be neither refused nor an error, and must yield all sizes and
        // lines.
        QVERIFY(!r.result.refused);
        QVERIFY(!r.result.error);
        QCOMPARE(r.result.fontSizesRead, 7);
        QVERIFY(r.result.stampLinesRead);
        QTEST(r.data.stampLines[0], "firstLine");
    }

    // A file that is plainly something else is refused before any value is
    // taken from it, in both kinds of file.
    void plainlyNotStampData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray data = StampDataFile::compose(false, sample());
        QByteArray nul = data;
        // A single NUL at byte 3 is enough for refusal.
        nul.insert(3, '\0');
        const QString text = QString::fromUtf8(data);
        QByteArray utf16("\xFF\xFE");
        // The same text as UTF-16, after its byte-order mark.
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QByteArray longText;
        for (int i = 0; i < 500; ++i)
            longText += "Chapter " + QByteArray::number(i) + "\n";
        QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
        QTest::newRow("NUL byte") << nul;
        QTest::newRow("UTF-16") << utf16;
        // kFarTooManyLines + 1 lines, each holding '1'.
        QTest::newRow("one more line than twice the longest file")
            << textOf(QStringList(StampDataFile::kFarTooManyLines + 1, QStringLiteral("1")));
        QTest::newRow("a long text") << longText;
        QTest::newRow("one line larger than any stamp-data file")
            << QByteArray(StampDataFile::kFarTooManyBytes, 'x') + "\n";
        // Control bytes in text that is not valid UTF-8 are refused. acceptedForms takes control
        // characters inside valid UTF-8.
        QTest::newRow("control characters, not UTF-8") << QByteArray("Firm\x01\xFF\n12\n");
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\nxyz");
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0xyz");
        QTest::newRow("zip") << QByteArray("PK\x03\x04xyz");
        QTest::newRow("older office document") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1xyz");
        QTest::newRow("program") << QByteArray("\x7F" "ELF\x02\x01\x01");
    }
    void plainlyNotStampData()
    {
        QFETCH(QByteArray, bytes);
        const QString path = tempPath(QStringLiteral("junk.vlxdt"));
        QVERIFY(writeFile(path, bytes));
        // Both kinds of reading must refuse, leave Globals as before and report no lines read.
        for (bool prefs : {false, true}) {
            currentValues(folderB());
            const QVariantMap before = stored();
            const Read r = readFile(path, prefs);
            QVERIFY(r.result.refused);
            QVERIFY(!r.result.error);
            QCOMPARE(stored(), before);
            QVERIFY(!r.result.stampLinesRead);
            QCOMPARE(r.result.fontSizesRead, 0);
            QVERIFY(!r.data.panelOpen);  // nothing taken, not even the reader's starting values
        }
        QCOMPARE(desk.calls.size(), 0);
        // The longest file this system writes is far from the limit.
        QVERIFY(2 * linesOf(StampDataFile::compose(true, sample())).size() <= StampDataFile::kFarTooManyLines);
    }

    void lineRules_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("expect");
        // The colour currentValues sets, expected whenever the colour text is not understood while
        // the index is still read.
        const QColor kept(1, 2, 3);
        auto colour = [](qint64 index, QColor c) { return QVariantMap{{"NBCouleur", index}, {"color_Plomek", c}}; };
        QTest::newRow("older colour 3") << 14 << "3" << colour(3, QColor(0, 0, 255));
        QTest::newRow("older colour 5 is black") << 14 << "5" << colour(5, QColor(0, 0, 0));
        QTest::newRow("older colour 4") << 14 << "4.9" << colour(4, QColor(122, 122, 122));
        QTest::newRow("older colour 9") << 14 << "9" << colour(9, QColor(0, 0, 0));
        // &h reads hex digits as red, green, blue in either letter case, keeps only the low 32
        // bits and ignores further fields. &c reads six digits and ignores two more. No digits,
        // five digits or two blanks keep the current colour.
        QTest::newRow("&h colour") << 14 << "5 &h00112233" << colour(5, QColor(0x11, 0x22, 0x33));
        QTest::newRow("&h low 32 bits") << 14 << "1 &h100FF0000" << colour(1, QColor(255, 0, 0));
        QTest::newRow("&h any case, more fields") << 14 << "4 &HabCDef x y" << colour(4, QColor(0xab, 0xcd, 0xef));
        QTest::newRow("&c colour") << 14 << "5 &c00FF7F" << colour(5, QColor(0, 255, 127));
        QTest::newRow("&c with alpha") << 14 << "5 &c00FF7F00" << colour(5, QColor(0, 255, 127));
        QTest::newRow("bad colour text") << 14 << "1 red" << colour(1, kept);
        QTest::newRow("&h without digits") << 14 << "1 &h" << colour(1, kept);
        QTest::newRow("&c of 5 digits") << 14 << "1 &c12345" << colour(1, kept);
        QTest::newRow("two blanks") << 14 << "1  &h00FF0000" << colour(1, kept);
        QTest::newRow("older position 1") << 15 << "1" << QVariantMap{{"positionH", qint64(2)}};
        QTest::newRow("older position 0") << 15 << "0" << QVariantMap{{"positionH", qint64(0)}};
        QTest::newRow("older position -1") << 15 << "-1" << QVariantMap{{"positionH", qint64(-2)}};
        QTest::newRow("older position 0.6") << 15 << "0.6" << QVariantMap{{"positionH", qint64(1)}};
        QTest::newRow("position -2-5") << 15 << "-2-5" << QVariantMap{{"positionH", qint64(-2)}};
        QTest::newRow("position out of range") << 15 << "7-5" << QVariantMap{{"positionH", qint64(7)}};
        // A kind that is not a number reads as 0, and a small-circle line other than '1' reads as
        // false.
        QTest::newRow("kind not a number") << 16 << "abc" << QVariantMap{{"type_Plomek", qint64(0)}};
        QTest::newRow("small circle not 1") << 17 << "yes" << QVariantMap{{"fl_petit_rond_trans", false}};
        QTest::newRow("circle and frame 1 0") << 18 << "1 0"
                                              << QVariantMap{{"fl_grand_rond_trans", true}, {"fl_withFrame", false}};
        QTest::newRow("circle and frame single 1") << 18 << "1"
                                                   << QVariantMap{{"fl_grand_rond_trans", false}, {"fl_withFrame", true}};
        // An empty or other rename line reads as true, although both fileValues and currentValues
        // hold false.
        QTest::newRow("rename empty") << 19 << "" << QVariantMap{{"fl_change_nom", true}};
        QTest::newRow("rename other text") << 19 << "no" << QVariantMap{{"fl_change_nom", true}};
        // Empty lines keep the current prefix, angle, option, vertical position, font and display
        // flag. The suffix, separator and name rule take the empty text instead.
        QTest::newRow("empty prefix kept") << 21 << "" << QVariantMap{{"prefixName", "Current "}};
        QTest::newRow("empty angle kept") << 22 << "" << QVariantMap{{"angleRot", 12.5}};
        // The angle keeps its fraction, while the option is cut toward zero, 1.9 to 1.
        QTest::newRow("angle not cut") << 22 << "-0.25" << QVariantMap{{"angleRot", -0.25}};
        QTest::newRow("empty option kept") << 23 << "" << QVariantMap{{"option_Inc", qint64(2)}};
        QTest::newRow("option cut") << 23 << "1.9" << QVariantMap{{"option_Inc", qint64(1)}};
        QTest::newRow("all pages not 1") << 24 << "true" << QVariantMap{{"fl_allPages", false}};
        QTest::newRow("empty suffix taken") << 26 << "" << QVariantMap{{"postfixName", ""}};
        QTest::newRow("empty vertical kept") << 33 << "" << QVariantMap{{"positionV", qint64(1)}};
        QTest::newRow("empty font kept") << 34 << "" << QVariantMap{{"myFont", "Current Font"}};
        QTest::newRow("empty display kept") << 35 << "" << QVariantMap{{"fl_display_stampedPDF", false}};
        QTest::newRow("display 0") << 35 << "0" << QVariantMap{{"fl_display_stampedPDF", false}};
        QTest::newRow("empty separator taken") << 40 << "" << QVariantMap{{"separName", ""}};
        // An empty frame-transparency line reads as true.
        QTest::newRow("frame transparency empty") << 41 << "" << QVariantMap{{"fl_cadre_trans", true}};
        QTest::newRow("empty name rule taken") << 42 << "" << QVariantMap{{"composedName", ""}};
    }
    // One line changed in a file of each kind; the rest is read as written.
    void lineRules()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QVariantMap, expect);
        for (bool prefs : {false, true}) {
            // Each row is tried on both kinds of file, with the line given in preferences
            // numbering.
            const Read r = readWithLine(prefs, line, text);
            QVERIFY(!r.result.error);
            const QVariantMap now = stored();
            for (auto it = expect.cbegin(); it != expect.cend(); ++it)
                QVERIFY2(now.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("%1 in %2: %3").arg(it.key(), prefs ? "prefs" : "data",
                                                                     now.value(it.key()).toString())));
            // A line of the file that was not changed is read as written.
            if (line != 21)
                QCOMPARE(Globals::prefixName, QStringLiteral("File "));
        }
        // No row may show a message.
        QCOMPARE(desk.calls.size(), 0);
    }

    // A stamp-data file whose font sizes in use or angle leave no readable
    // stamp is refused whole, naming the file and the value: nothing is
    // taken from it. A size of 0 is taken (the stamping run refuses it, as
    // it refuses the window's own), and so is an absurd size of a line the
    // stamp does not draw. The preferences, which hold what the window's
    // fields held, are taken as written (the stamping run checks them).
    void valuesWithoutReadableStamp_data()
    {
        QTest::addColumn<QList<int>>("lines");  // numbered as in the preferences file
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("refusal");  // empty: taken
        const QString head = QStringLiteral("The stamp data in \"data.vlxdt\" cannot be used: ");
        const QString tail = QStringLiteral(" Nothing was loaded: every setting stays as it was.");
        const QString sizes = QStringLiteral("(a font size must lie between 1 and 14400 points).");
        QTest::newRow("number size 1e308") << QList<int>{7} << QStringList{"1e308"}
            << head + "the font size of the document number, 1e308, leaves no readable stamp " + sizes + tail;
        QTest::newRow("line size 0.0001") << QList<int>{8} << QStringList{"0.0001"}
            << head + "the font size of line 1, 0.0001, leaves no readable stamp " + sizes + tail;
        QTest::newRow("line size beyond any page") << QList<int>{11} << QStringList{"20000"}
            << head + "the font size of line 4, 20000, leaves no readable stamp " + sizes + tail;
        QTest::newRow("circular ring size of an empty line") << QList<int>{16, 9} << QStringList{"2", "1e308"}
            << head + "the font size of line 2, 1e308, leaves no readable stamp " + sizes + tail;
        QTest::newRow("angle 1e308") << QList<int>{22} << QStringList{"1e308"}
            << head + "the angle 1e308 leaves no readable stamp (an angle must lie between -3600 and 3600 degrees)."
                   + tail;
        // 1e999 is beyond a double, yet the refusal names it as written.
        QTest::newRow("angle beyond a double") << QList<int>{22} << QStringList{"1e999"}
            << head + "the angle 1e999 leaves no readable stamp (an angle must lie between -3600 and 3600 degrees)."
                   + tail;
        QTest::newRow("number size 0 taken") << QList<int>{7} << QStringList{"0"} << QString();
        QTest::newRow("block stamp, empty line's size") << QList<int>{9} << QStringList{"1e308"} << QString();
        // The bounds themselves, 14400 and 1 points and −3600 degrees, are taken.
        QTest::newRow("sizes and angle at their bounds") << QList<int>{7, 8, 22} << QStringList{"14400", "1", "-3600"}
                                                         << QString();
    }
    void valuesWithoutReadableStamp()
    {
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, texts);
        QFETCH(QString, refusal);
        for (bool prefs : {false, true}) {
            makeFolders();
            fileValues(folderA());
            QStringList file = linesOf(StampDataFile::compose(prefs, sample()));
            for (qsizetype i = 0; i < lines.size(); ++i)
                file[indexOf(lines.at(i), prefs)] = texts.at(i);
            const QString path = tempPath(QStringLiteral("data.vlxdt"));
            QVERIFY(writeFile(path, textOf(file)));
            currentValues(folderB());
            const Read r = readFile(path, prefs);
            // Only stamp-data files are refused for these values; the same lines in preferences
            // are taken.
            const bool refused = !prefs && !refusal.isEmpty();
            QCOMPARE(r.result.refused, refused);
            QCOMPARE(r.result.refusal, refused ? refusal : QString());
            // Given the result, refusedText returns the refusal. Without one, it matches the
            // general text for the path.
            QCOMPARE(StampDataFile::refusedText(path, r.result), refused ? refusal : StampDataFile::refusedText(path));
            // Refused: every value stays; taken: the file's values are in.
            QCOMPARE(Globals::prefixName, refused ? QStringLiteral("Current ") : QStringLiteral("File "));
            QCOMPARE(r.data.fontSizes[1], refused ? QStringLiteral("14") : file.at(indexOf(8, prefs)));
        }
        QCOMPARE(desk.calls.size(), 0);
    }

    void windowLines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        // Each row changes one window line of a preferences file; every other window value must
        // read back as sample() wrote it.
        QTest::newRow("list shown other than 1") << 27 << "yes";
        QTest::newRow("empty list top") << 28 << "";
        QTest::newRow("empty main height") << 32 << "";
        QTest::newRow("empty panel") << 36 << "";
        QTest::newRow("panel 0") << 36 << "0";
        QTest::newRow("empty files-to-stamp left") << 37 << "";
    }
    void windowLines()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        const Read read = readWithLine(true, line, text);
        QVERIFY(!read.result.error);
        const StampData& r = read.data;
        QCOMPARE(r.listShown, line == 27 ? false : true);
        QCOMPARE(r.listTop, line == 28 ? 0 : 120);
        QCOMPARE(r.mainHeight, line == 32 ? 0 : 640);
        QCOMPARE(r.panelOpen, line == 36 && text.isEmpty());
        QCOMPARE(r.x_LTS, line == 37 ? 7 : 40);  // an empty line keeps the value in place
    }

    void endOfFile_data()
    {
        QTest::addColumn<bool>("forPreferences");
        QTest::addColumn<int>("lastLine");  // in the numbering of the file's own kind
        QTest::addColumn<QVariantMap>("expect");
        // What currentValues set for the last three settings, expected when the file stops before
        // their lines.
        const QVariantMap keptAll{{"separName", " = "}, {"fl_cadre_trans", true}, {"composedName", "Current rule"}};
        QTest::newRow("after line 41") << true << 41
                                       << QVariantMap{{"separName", " + "}, {"fl_cadre_trans", false},
                                                      {"composedName", "File #x - #f-end"}};
        QTest::newRow("after line 40") << true << 40
                                       << QVariantMap{{"separName", " + "}, {"fl_cadre_trans", true},
                                                      {"composedName", "Current rule"}};
        QTest::newRow("after line 39") << true << 39 << keptAll;
        QTest::newRow("stamp data after its line 35")
            << false << 35
            << QVariantMap{{"separName", " + "}, {"fl_cadre_trans", false}, {"composedName", "File #x - #f-end"}};
        // A 26-line stamp-data file has no block C. Vertical position, font and display keep their
        // current values, while prefix and suffix, on earlier lines, come from the file.
        QVariantMap blockCEmpty = keptAll;
        blockCEmpty.insert({{"positionV", qint64(1)}, {"myFont", "Current Font"}, {"fl_display_stampedPDF", false},
                            {"postfixName", "-end"}, {"prefixName", "File "}});
        QTest::newRow("stamp data of 26 lines") << false << 26 << blockCEmpty;
    }
    void endOfFile()
    {
        QFETCH(bool, forPreferences);
        QFETCH(int, lastLine);
        QFETCH(QVariantMap, expect);
        makeFolders();
        fileValues(folderA());
        // Keeps only the first lastLine lines of the composed file.
        const QStringList lines = linesOf(StampDataFile::compose(forPreferences, sample())).mid(0, lastLine);
        const QString path = tempPath(QStringLiteral("short.vlxdt"));
        QVERIFY(writeFile(path, textOf(lines)));
        currentValues(folderB());
        const Read r = readFile(path, forPreferences);
        QVERIFY(!r.result.error);
        const QVariantMap now = stored();
        for (auto it = expect.cbegin(); it != expect.cend(); ++it)
            QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key() + ": " + now.value(it.key()).toString()));
        if (lastLine == 26) {
            // Block C read as empty lines: the settings panel opens.
            QVERIFY(r.data.panelOpen);
            // The window position keeps the reader's markers 7, 8 and 9.
            QVERIFY(r.data.x_LTS == 7 && r.data.y_LTS == 8 && r.data.h_LTS == 9);
        }
    }

    // A file written with "\r\n" line ends reads like one with "\n".
    void windowsLineEnds()
    {
        makeFolders();
        fileValues(folderA());
        const QVariantMap written = stored();
        QByteArray text = StampDataFile::compose(true, sample());
        text.replace("\n", "\r\n");
        const QString path = tempPath(QStringLiteral("crlf.vlxdt"));
        QVERIFY(writeFile(path, text));
        currentValues(folderB());
        const Read r = readFile(path, true);
        QVERIFY(!r.result.error);
        // Every stored setting and the main height match what the '\n' form gives.
        QCOMPARE(stored(), written);
        QCOMPARE(r.data.mainHeight, 640);
    }

    void destination_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");  // "A", "B" (kept) or "" (none)
        // 'A' and 'B' stand for the two temporary folders; the line text is replaced by a real
        // path below.
        QTest::newRow("writable folder") << "A" << "A";
        QTest::newRow("empty line keeps") << "" << "B";
        // Each unusable destination leaves no folder at all instead of keeping the current one.
        QTest::newRow("no folder saved") << "????" << "";
        QTest::newRow("missing folder") << "gone" << "";
        QTest::newRow("a file") << "file" << "";
        QTest::newRow("relative path") << "relative" << "";
        QTest::newRow("read-only folder") << "read-only" << "";
    }
    void destination()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        makeFolders();
        writeFile(tempPath(QStringLiteral("file")), "x");
        QString text = line;
        if (line == "A")
            text = folderA();
        else if (line == "gone" || line == "file")
            text = tempPath(line);
        else if (line == "relative")
            text = QStringLiteral("other");
        else if (line == "read-only") {
            // An empty result means no folder here can be made to refuse new files, so the row is
            // skipped.
            text = vellox_test::unwritableFolder(tempDir());
            if (text.isEmpty())
                QSKIP("no folder refuses new files here");
            // Only the read-only folder is expected to bring up a message.
            desk.expect(ScriptedDesktop::Message);
        }
        readWithLine(false, 20, text);
        const QString want = expected == "A" ? folderA() : expected == "B" ? folderB() : QString();
        QCOMPARE(Globals::dest_folder, want);
        if (line == "read-only")
            QVERIFY(desk.texts("message").value(0).startsWith(QStringLiteral("Error : ")));
        // No file is left behind by the write test.
        QCOMPARE(QDir(folderA()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unreadableFile()
    {
        currentValues(folderB());
        const QVariantMap before = stored();
        // Reading a folder fails with EISDIR. That is an error, not a refusal, and Globals stay
        // unchanged.
        const Read r = readFile(tempDir(), true);  // a folder
        QVERIFY(r.result.error);
        QCOMPARE(r.result.error->code, EISDIR);
        QCOMPARE(stored(), before);
        // Unlike a refused file, the failed read returns data with the panel open, though readFile
        // started it folded.
        QVERIFY(r.data.panelOpen);
        QVERIFY(!r.result.stampLinesRead);
        QCOMPARE(r.result.fontSizesRead, 0);
    }

    // Cut anywhere, with any line ends: every prefix of a valid file reads
    // without failure, applying what the lines that are there say.
    void truncatedAnywhere()
    {
        makeFolders();
        fileValues(folderA());
        QByteArray text = StampDataFile::compose(true, sample());
        text.replace("\n", "\r\n");
        const QString path = tempPath(QStringLiteral("cut.vlxdt"));
        // Every byte length from 0 to the whole file is tried, so cuts fall inside lines and
        // between '\r' and '\n'.
        for (qsizetype n = 0; n <= text.size(); ++n) {
            QVERIFY(writeFile(path, text.left(n)));
            currentValues(folderB());
            const Read r = readFile(path, true);
            QVERIFY(!r.result.error);
            // Even an empty or one-line prefix reports all 7 sizes and the stamp lines as read.
            QCOMPARE(r.result.fontSizesRead, 7);
            QVERIFY(r.result.stampLinesRead);
        }
        // The last round writes the whole file, so its name rule is read.
        QCOMPARE(Globals::composedName, QStringLiteral("R #x"));
    }

    // The refusals read in French and still name their file.
    void refusalsInFrench()
    {
        const QString path = QStringLiteral("/cases/firm.vlxdt");
        // Both texts are built in English and again in French, and the table is removed at once.
        const QStringList english{StampDataFile::refusedText(path), StampDataFile::refusedPreferencesText(path)};
        QVERIFY(Translation::installTables(QLocale(QStringLiteral("fr_FR"))));
        const QStringList french{StampDataFile::refusedText(path), StampDataFile::refusedPreferencesText(path)};
        Translation::removeTables();
        for (qsizetype i = 0; i < french.size(); ++i) {
            QVERIFY2(french.at(i) != english.at(i) && !french.at(i).contains(QLatin1Char('%')),
                     qPrintable(french.at(i)));
            // The French texts quote with guillemets and no-break spaces. The general refusal
            // names only the file, the preferences refusal the whole path.
            QVERIFY(french.at(i).contains(i == 0 ? QStringLiteral("«\u00a0firm.vlxdt\u00a0»") : QStringLiteral("«\u00a0/cases/firm.vlxdt\u00a0»")));
        }
    }

    // Random bytes and a line of half a megabyte: no crash, bounded values
    // (random bytes are mostly refused whole).
    void junk()
    {
        // A fixed seed makes every run repeat the same 40 rounds of bytes.
        QRandomGenerator rng(20240611);
        const QString path = tempPath(QStringLiteral("junk.vlxdt"));
        for (int round = 0; round < 40; ++round) {
            // Each round writes 1 to 2999 random bytes.
            QByteArray bytes(int(rng.bounded(1, 3000)), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(rng.bounded(256));
            QVERIFY(writeFile(path, bytes));
            for (bool prefs : {false, true}) {
                const Read r = readFile(path, prefs);
                QVERIFY(!r.result.error);
                // Each read is either refused whole or reports all 7 sizes as read.
                QVERIFY(r.result.refused || r.result.fontSizesRead == 7);
            }
            // Messages shown during a round are dropped before the next round.
            desk.calls.clear();
        }
        QByteArray big = QByteArray("line 1\n") + QByteArray(512 * 1024, 'A') + "\n12\n";
        QVERIFY(writeFile(path, big));
        const Read r = readFile(path, false);
        QVERIFY(!r.result.error);
        QVERIFY(r.data.stampLines[1].size() <= 64 * 1024);
        QCOMPARE(r.data.stampLines[2], QStringLiteral("12"));
    }
};

VELLOX_TEST(TestStampDataFile)
#include "test_stamp_data_file.moc"
