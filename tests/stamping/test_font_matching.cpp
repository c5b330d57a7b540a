#include "vellox_test.h"

#include "stamping/font_matching.h"

namespace {

PdfSysFont face(const QString& family, const QString& full, int64_t weight, bool italic, bool bold)
{
    PdfSysFont f;
    f.FamilyName = family;
    f.FullName = full;
    f.Style = PdfEngine::StyleFromWeight(weight, italic, bold);
    return f;
}

// An engine whose installed fonts are a given list, counting the requests.
class ListEngine : public PdfEngine
{
public:
    std::vector<PdfSysFont> fonts;
    int asked = 0;
    std::vector<PdfSysFont> GetSysFontInfos() override
    {
        ++asked;
        return fonts;
    }
};

}  // namespace

class FontMatchingTest : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("expected");
        // 0 regular, 1 bold, 2 italic, 3 bold italic of one family.
        QTest::newRow("regular first") << QList<int>{0, 1, 2, 3} << "Fam Regular";
        QTest::newRow("regular last") << QList<int>{3, 2, 1, 0} << "Fam Regular";
        QTest::newRow("regular in the middle") << QList<int>{1, 3, 0, 2} << "Fam Regular";
        QTest::newRow("italic then bold") << QList<int>{2, 1} << "Fam Bold";
        QTest::newRow("bold then italic") << QList<int>{1, 2} << "Fam Italic";
    }
    void choice()
    {
        QFETCH(QList<int>, order);
        QFETCH(QString, expected);
        const std::vector<PdfSysFont> faces = {
            face("Fam", "Fam Regular", 400, false, false),
            face("Fam", "Fam Bold", 700, false, true),
            face("Fam", "Fam Italic", 400, true, false),
            face("Fam", "Fam Bold Italic", 700, true, true),
        };
        std::vector<PdfSysFont> list;
        for (int i : order)
            list.push_back(faces[size_t(i)]);
        list.push_back(face("Other", "Other Regular", 400, false, false));
        const auto best = FontMatcher::choose(list, "Fam");
        QVERIFY(best);
        QCOMPARE(best->FullName, expected);
    }

    void passes()
    {
        const std::vector<PdfSysFont> list = {
            face("Liberation Sans", "Liberation Sans Bold", 700, false, true),
            face("Liberation Sans Narrow", "Liberation Sans Narrow", 400, false, false),
            face("Liberation Serif", "Liberation Serif", 400, false, false),
        };
        // A full face name matches in the first pass.
        QCOMPARE(FontMatcher::choose(list, "Liberation Sans Narrow")->FullName, QString("Liberation Sans Narrow"));
        QCOMPARE(FontMatcher::choose(list, "Liberation Sans Bold")->FullName, QString("Liberation Sans Bold"));
        // An exact family beats a longer family that merely begins with the name.
        QCOMPARE(FontMatcher::choose(list, "Liberation Sans")->FullName, QString("Liberation Sans Bold"));
        // Second pass: families that begin with the name, regular preferred.
        QCOMPARE(FontMatcher::choose(list, "Liberation")->FullName, QString("Liberation Sans Narrow"));
        QVERIFY(!FontMatcher::choose(list, "Helvetica"));
        QVERIFY(!FontMatcher::choose({}, "Liberation Sans"));
    }

    void cacheKeepsAnswersAndMisses()
    {
        FontMatcher matcher;
        ListEngine engine;
        engine.fonts = {face("Alpha", "Alpha", 400, false, false)};
        QVERIFY(matcher.find(engine, "Alpha"));
        QVERIFY(!matcher.find(engine, "Beta"));
        QCOMPARE(engine.asked, 2);
        // Installed meanwhile: the miss stays a miss, without a new search.
        engine.fonts.push_back(face("Beta", "Beta", 400, false, false));
        QVERIFY(!matcher.find(engine, "Beta"));
        QCOMPARE(matcher.find(engine, "Alpha")->FamilyName, QString("Alpha"));
        QCOMPARE(engine.asked, 2);
    }

    void installedFontsHaveStyles()
    {
        // The real engine lists the fonts on this machine with the style
        // convention the matching relies on.
        PdfEngine engine;
        const auto fonts = engine.GetSysFontInfos();
        QVERIFY(!fonts.empty());
        const auto best = FontMatcher::choose(fonts, "DejaVu Sans");
        QVERIFY(best);
        QCOMPARE(best->FamilyName, QString("DejaVu Sans"));
        QCOMPARE(best->Style, int64_t(0x19000000));
        QVERIFY(!best->FilePath.isEmpty());
    }
};

VELLOX_TEST(FontMatchingTest)
#include "test_font_matching.moc"
