/*
 * Tests how MyDynaPDFMBS answers the engine's callbacks, using the scripted desktop so that
 * dialogs are recorded instead of shown. Error turns warnings and errors into caution dialogs and
 * return codes, and its IgnoreWarnings flag belongs to one engine instance only. OnFontNotFound
 * and OnReplaceICCProfile pass their choices on through ReplaceFont and ReplaceICCProfile, which
 * ProbeEngine overrides to record the arguments. Before each call that should raise a dialog,
 * desk.expect is primed with the answer the dialog will give, and desk's call log is checked
 * afterwards.
 */
#include "vellox_test.h"

#include "shared/globals.h"
#include "stamping/my_dynapdf.h"

namespace {

// Records the answers the handlers give to the engine.
class ProbeEngine : public MyDynaPDFMBS
{
public:
    // Each entry is the name and style the handler asked ReplaceFont for, in call order.
    QList<QPair<QString, int64_t>> fontReplacements;
    QList<QPair<int, QString>> profiles;

    // Hands back the handle it was given, so the handler's return value can be compared with the
    // handle passed in (3 in fontNotFound).
    int ReplaceFont(int font, const QString& name, int64_t style, bool) override
    {
        fontReplacements.append({name, style});
        return font;
    }
    // Reports success with 0, so a handler that forwards this result can be checked for 0 while
    // the colour space and path are kept.
    int ReplaceICCProfile(int colorSpace, const QString& file) override
    {
        profiles.append({colorSpace, file});
        return 0;
    }
};

// The flags Error receives for a warning about a file; the warning rows below use this
// combination.
const int kWarn = PdfEngine::kWarning | PdfEngine::kTypeFile;

}  // namespace

class MyDynaPDFTest : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void warningsCanBeIgnored()
    {
        MyDynaPDFMBS e;
        QVERIFY(!e.IgnoreWarnings);
        // CautionAlternate is the second button, "Ignore warnings": it sets IgnoreWarnings and
        // still returns 0, so processing continues.
        desk.expect(ScriptedDesktop::Caution, Desktop::CautionAlternate);
        QCOMPARE(e.Error(-2, "repaired", kWarn), 0);
        QVERIFY(e.IgnoreWarnings);
        QCOMPARE(desk.count("caution"), 1);
        QCOMPARE(desk.calls.first().text, QString("A warning occurred while processing your PDF code."));
        QCOMPARE(desk.calls.first().explanation, QString("-2: repaired"));
        QCOMPARE(desk.calls.first().buttons, QString("Continue|Ignore warnings"));

        // Second warning: logged, no dialog.
        QCOMPARE(e.Error(-2, "again", kWarn), 0);
        QCOMPARE(desk.count("caution"), 1);

        // An error always asks, even with warnings ignored.
        desk.expect(ScriptedDesktop::Caution, Desktop::CautionCancel);
        // kTypePassword without kWarning counts as an error, so a dialog is shown despite
        // IgnoreWarnings, and Cancel gives -1; its buttons no longer offer to ignore warnings.
        QCOMPARE(e.Error(-3, "locked", PdfEngine::kTypePassword), -1);
        QCOMPARE(desk.calls.last().text, QString("An error occurred while processing your PDF code."));
        QCOMPARE(desk.calls.last().buttons, QString("Continue"));

        // The next file's engine asks about warnings again.
        MyDynaPDFMBS next;
        desk.expect(ScriptedDesktop::Caution, Desktop::CautionDefault);
        QCOMPARE(next.Error(-2, "repaired", kWarn), 0);
        // Three cautions in all: the first warning, the error and this one from the new engine,
        // which starts with IgnoreWarnings false.
        QCOMPARE(desk.count("caution"), 3);
    }

    // Only the alternate button sets IgnoreWarnings; for both warnings and errors, Default maps to
    // 0 and Cancel to -1.
    void dialogAnswers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("ignoring");
        QTest::newRow("warning, continue") << kWarn << int(Desktop::CautionDefault) << 0 << false;
        QTest::newRow("warning, cancel") << kWarn << int(Desktop::CautionCancel) << -1 << false;
        QTest::newRow("error, continue") << int(PdfEngine::kTypeFile) << int(Desktop::CautionDefault) << 0 << false;
        QTest::newRow("error, cancel") << int(PdfEngine::kTypeFile) << int(Desktop::CautionCancel) << -1 << false;
    }
    void dialogAnswers()
    {
        QFETCH(int, type);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, ignoring);
        MyDynaPDFMBS e;
        desk.expect(ScriptedDesktop::Caution, answer);
        QCOMPARE(e.Error(7, "m", type), result);
        QCOMPARE(e.IgnoreWarnings, ignoring);
    }

    // Each row pairs the style the engine reports with the style expected in the ReplaceFont call.
    // Weight 300, or no weight bits at all, is expected as the fixed value 0x19000001, while
    // weights 500 and 700 pass through unchanged.
    void fontNotFound_data()
    {
        QTest::addColumn<qint64>("style");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("light italic raised to regular") << qint64(PdfEngine::StyleFromWeight(300, true, false))
                                                        << qint64(0x19000001);
        QTest::newRow("bold kept") << qint64(PdfEngine::StyleFromWeight(700, false, true))
                                   << qint64(PdfEngine::StyleFromWeight(700, false, true));
        QTest::newRow("medium 500 kept") << qint64(PdfEngine::StyleFromWeight(500, true, false))
                                         << qint64(PdfEngine::StyleFromWeight(500, true, false));
        QTest::newRow("no weight bits counts as regular") << qint64(1) << qint64(0x19000001);
    }
    void fontNotFound()
    {
        QFETCH(qint64, style);
        QFETCH(qint64, expected);
        ProbeEngine e;
        // In every row the handler substitutes Arial and returns the handle that ReplaceFont gave
        // back, which is the same 3.
        QCOMPARE(e.OnFontNotFound(3, "Missing", style, 0, false), 3);
        QCOMPARE(e.fontReplacements.size(), 1);
        QCOMPARE(e.fontReplacements.first().first, QString("Arial"));
        QCOMPARE(qint64(e.fontReplacements.first().second), expected);
    }

    // Types outside 0 to 3 give -1 before ReplaceICCProfile is reached. Within range, the result
    // depends on whether Globals::FindFile locates the profile, so the loop holds both with and
    // without the profile files installed.
    void colourProfiles()
    {
        ProbeEngine e;
        QCOMPARE(e.OnReplaceICCProfile(4, 0), -1);
        QCOMPARE(e.OnReplaceICCProfile(-1, 0), -1);
        QVERIFY(e.profiles.isEmpty());
        for (int type = 0; type <= 3; ++type) {
            const QString name = MyDynaPDFMBS::ProfileNameForType(type);
            const QString file = Globals::FindFile(name);
            const int r = e.OnReplaceICCProfile(type, 9);
            if (file.isEmpty()) {
                QCOMPARE(r, -1);
            } else {
                QCOMPARE(r, 0);
                // The colour space passed on is the handler's second argument, 9, not the type.
                QCOMPARE(e.profiles.last(), qMakePair(9, file));
            }
        }
        QCOMPARE(MyDynaPDFMBS::ProfileNameForType(1), QString("sRGB.icc"));
    }

    // The whole road: a missing font on a real engine ends with Arial.
    void missingFontBecomesArial()
    {
        MyDynaPDFMBS e;
        // This uses a real engine, so the handler runs inside SetFont. Success, a positive Arial
        // width and no caution together show that the substitution went through without asking the
        // user.
        QVERIFY(e.SetFont("Font That Is Not Installed", PdfEngine::StyleFromWeight(300, false, false), 12, true, 2) >= 0);
        QVERIFY(e.GetTextWidth("Arial") > 0);
        QCOMPARE(desk.count("caution"), 0);
    }
};

VELLOX_TEST(MyDynaPDFTest)
#include "test_my_dynapdf.moc"
