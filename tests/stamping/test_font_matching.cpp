// Font matching: the choice among a list of faces, and the names the real
// font menu shows, stamped and read back with poppler.

#include "vellox_test.h"

#include "stamp_support.h"
#include "stamping/font_matching.h"

#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <functional>
#include <map>

namespace {

PdfSysFont face(const QString& family, const QString& full, int64_t weight, bool italic, bool bold,
                const QStringList& families = {})
{
    PdfSysFont f;
    f.FamilyName = family;
    f.FullName = full;
    f.Style = PdfEngine::StyleFromWeight(weight, italic, bold);
    f.FamilyNames = families.isEmpty() ? QStringList{family} : families;
    return f;
}


// What fontconfig's own tool lists of every installed face: its families and
// the characters it has, by PostScript name and by file and face.
struct InstalledFaces
{
    std::map<QString, QStringList> familiesByPsName;
    std::map<QPair<QString, int>, QStringList> familiesByFace;
    std::map<QPair<QString, int>, QString> charsetByFace;  // "20-7e a0-17f ..."

    InstalledFaces()
    {
        QProcess p;
        p.start(QStringLiteral("fc-list"),
                {QStringLiteral("--format=%{file}\t%{index}\t%{postscriptname}\t%{family}\t%{charset}\n")});
        p.waitForFinished(60000);
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() < 5)
                continue;
            familiesByPsName[f[2]] << f[3].split(QLatin1Char(','));
            familiesByFace[qMakePair(f[0], f[1].toInt())] << f[3].split(QLatin1Char(','));
            charsetByFace[qMakePair(f[0], f[1].toInt())] = f[4];
        }
    }

    // A few letters or digits the face has, as typed on its stamp: a French
    // word where it has one, else its first letters and digits.
    QString sample(const PdfSysFont& font) const
    {
        const auto it = charsetByFace.find(qMakePair(font.FilePath, font.FaceIndex));
        if (it == charsetByFace.end())
            return QString();
        QList<QPair<uint, uint>> ranges;
        for (const QString& r : it->second.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ranges << qMakePair(r.section(QLatin1Char('-'), 0, 0).toUInt(nullptr, 16),
                                r.section(QLatin1Char('-'), -1).toUInt(nullptr, 16));
        const auto has = [&](uint cp) {
            return std::any_of(ranges.begin(), ranges.end(), [cp](const auto& r) { return cp >= r.first && cp <= r.second; });
        };
        const QString french = QString::fromUtf8("Pièce 12");
        if (std::all_of(french.begin(), french.end(), [&](QChar c) { return has(c.unicode()); }))
            return french;
        // Letters of its own script first; a face of symbols gives symbols.
        QString out;
        for (bool letters : {true, false}) {
            for (const auto& [from, to] : ranges) {
                for (char32_t cp = std::max(from, 0x21u); cp <= to && out.size() < 12; ++cp) {
                    if (QChar::category(cp) == QChar::Other_PrivateUse)
                        continue;
                    const bool letter = QChar::isLetterOrNumber(cp) && QChar::script(cp) > QChar::Script_Common;
                    if (letters ? letter : (QChar::isPrint(cp) && !QChar::isMark(cp) && !QChar::isSpace(cp)))
                        out += QString::fromUcs4(&cp, 1);
                }
            }
            if (!out.isEmpty())
                break;
        }
        return out;
    }
};

// The characters of `text` in code point order.
QString sortedCharacters(const QString& text)
{
    QList<uint> cps = text.toUcs4();
    std::sort(cps.begin(), cps.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

// The menu's name without the foundry Qt adds in brackets.
QString familyOf(const QString& menuName)
{
    return QString(menuName).remove(QRegularExpression(QStringLiteral(" \\[[^\\]]*\\]$")));
}

// The first four bytes of the face's table directory: "OTTO" for CFF
// outlines, 0 1 0 0 or "true" for TrueType ones.
QByteArray outlinesOf(const PdfSysFont& font)
{
    QFile f(font.FilePath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray tag = f.read(4);
    if (tag == "ttcf") {
        // A collection: the face's directory is at the offset its header lists.
        if (!f.seek(12 + 4 * qint64(font.FaceIndex)))
            return QByteArray();
        const QByteArray at = f.read(4);
        if (at.size() != 4 || !f.seek(qint64(quint32(uchar(at[0])) << 24 | quint32(uchar(at[1])) << 16 |
                                              quint32(uchar(at[2])) << 8 | quint32(uchar(at[3])))))
            return QByteArray();
        tag = f.read(4);
    }
    return tag;
}

// The fonts poppler finds on each page that it finds none on before, with
// the subset tag removed; empty for a font that is not embedded.
std::vector<QStringList> fontsByPage(const QString& pdf)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(pdf).toStdString()));
    std::vector<QStringList> pages(doc ? size_t(doc->pages()) : 0);
    if (!doc)
        return pages;
    std::unique_ptr<poppler::font_iterator> it(doc->create_font_iterator());
    while (it->has_next()) {
        const std::vector<poppler::font_info> fonts = it->next();
        const size_t page = size_t(it->current_page() - 1);
        for (const poppler::font_info& f : fonts) {
            if (page < pages.size())
                pages[page] << (f.is_embedded() ? QString::fromStdString(f.name()).section(QLatin1Char('+'), -1)
                                                : QString());
        }
    }
    return pages;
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
    // A given reason for "Gamma", the real engine's for the others.
    QString WhyFamilyNotUsable(const QString& family) override
    {
        ++asked;
        return family == QLatin1String("Gamma") ? QStringLiteral("it is a variable font")
                                                 : PdfEngine::WhyFamilyNotUsable(family);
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

    // A family listed with faces of several widths under names of their own
    // ("Noto Looped Thai Condensed" before "Noto Looped Thai Regular" in the
    // list's order) gives its face of normal width, as fontconfig orders
    // them; a width named in full still gives that width.
    void normalWidthFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("family") << "Noto Looped Thai" << "Noto Looped Thai Regular";
        QTest::newRow("the condensed family") << "Noto Looped Thai Condensed" << "Noto Looped Thai Condensed";
        QTest::newRow("bold kept behind regular") << "Noto Looped Lao" << "Noto Looped Lao Regular";
    }
    void normalWidthFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto sized = [](const QString& family, const QString& variant, int64_t weight, int width) {
            PdfSysFont f = face(family + QLatin1Char(' ') + variant, family + QLatin1Char(' ') + variant, weight, false,
                                weight >= 600, {family, family + QLatin1Char(' ') + variant});
            f.Width = width;
            return f;
        };
        const std::vector<PdfSysFont> list = {
            sized("Noto Looped Lao", "Condensed Bold", 700, 75),
            sized("Noto Looped Lao", "Condensed", 400, 75),
            sized("Noto Looped Lao", "Bold", 700, 100),
            sized("Noto Looped Lao", "Regular", 400, 100),
            sized("Noto Looped Thai", "Condensed", 400, 75),
            sized("Noto Looped Thai", "Regular", 400, 100),
            sized("Noto Looped Thai", "SemiCondensed", 400, 87),
        };
        const auto best = FontMatcher::choose(list, name);
        QCOMPARE(best ? best->FullName : QString(), expected);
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

    // The names the font menu shows: a family under any name its faces are
    // listed under (the typographic family of Latin Modern's faces, whose
    // own family names the design size), and with the foundry Qt adds in
    // brackets when two foundries provide a family.
    void menuNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");  // full name of the face chosen, empty for none
        QTest::newRow("typographic family") << "Latin Modern Roman" << "LM Roman 10 Regular";
        QTest::newRow("family of the design size") << "LM Roman 12" << "LM Roman 12 Regular";
        QTest::newRow("foundry") << "Nimbus Roman [UKWN]" << "Nimbus Roman Regular";
        QTest::newRow("other foundry") << "Nimbus Roman [urw]" << "Nimbus Roman Regular";
        QTest::newRow("foundry ending in a space") << "Nimbus Roman [URW ]" << "Nimbus Roman Regular";
        QTest::newRow("family named with brackets") << "Odd [x]" << "Odd [x] Regular";
    }
    void menuNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QStringList lm = {"Latin Modern Roman"};
        const std::vector<PdfSysFont> list = {
            face("LM Roman 10", "LM Roman 10 Bold", 700, false, true, lm + QStringList{"LM Roman 10"}),
            face("LM Roman 10", "LM Roman 10 Regular", 400, false, false, lm + QStringList{"LM Roman 10"}),
            face("LM Roman 12", "LM Roman 12 Regular", 400, false, false, lm + QStringList{"LM Roman 12"}),
            face("Nimbus Roman", "Nimbus Roman Italic", 400, true, false),
            face("Nimbus Roman", "Nimbus Roman Regular", 400, false, false),
            face("Odd", "Odd Regular", 400, false, false),
            face("Odd [x]", "Odd [x] Regular", 400, false, false),
        };
        const auto best = FontMatcher::choose(list, name);
        QCOMPARE(best ? best->FullName : QString(), expected);
    }

    void cacheKeepsAnswersAndMisses()
    {
        FontMatcher matcher;
        ListEngine engine;
        engine.fonts = {face("Alpha", "Alpha", 400, false, false)};
        QVERIFY(matcher.find(engine, "Alpha"));
        QVERIFY(!matcher.find(engine, "Beta"));
        QCOMPARE(engine.asked, 3);
        // Installed meanwhile: the miss stays a miss, without a new search.
        engine.fonts.push_back(face("Beta", "Beta", 400, false, false));
        QVERIFY(!matcher.find(engine, "Beta"));
        QCOMPARE(matcher.find(engine, "Alpha")->FamilyName, QString("Alpha"));
        QCOMPARE(engine.asked, 3);
        // A miss keeps its reason, named with the menu's name.
        QString why;
        QVERIFY(!matcher.find(engine, "Gamma [RSMS]", &why));
        QCOMPARE(why, QStringLiteral("\"Gamma [RSMS]\": it is a variable font."));
        QVERIFY(!matcher.find(engine, "Gamma [RSMS]", &why));
        QCOMPARE(why, QStringLiteral("\"Gamma [RSMS]\": it is a variable font."));
        QCOMPARE(engine.asked, 5);
    }

    // Families of the font menu by the names Qt gives them, on this
    // machine's fonts (the install script installs these packages): the face
    // stamped, or why the family is refused.
    void namedFamilies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");  // PostScript name of the face stamped, or the reason of the refusal
        QTest::newRow("two foundries, OpenType one") << "Nimbus Roman [UKWN]" << "NimbusRoman-Regular";
        QTest::newRow("two foundries, Type 1 one") << "Nimbus Roman [urw]" << "NimbusRoman-Regular";
        QTest::newRow("C059") << "C059 [urw]" << "C059-Roman";
        QTest::newRow("symbols") << "D050000L [urw]" << "D050000L";
        QTest::newRow("typographic family, serif") << "Latin Modern Roman" << "LMRoman10-Regular";
        QTest::newRow("typographic family, sans serif") << "Latin Modern Sans" << "LMSans10-Regular";
        QTest::newRow("Noto, short family beside the long one")
            << "Noto Sans Canadian Aboriginal" << "NotoSansCanadianAboriginal-Regular";
        QTest::newRow("variable font") << "Inter" << "\"Inter\": it is a variable font.";
        QTest::newRow("generic name")
            << "Sans Serif"
            << "\"Sans Serif\": it is a generic name, which stands for whichever installed font the system prefers.";
    }
    void namedFamilies()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        QVERIFY2(QFontDatabase::families().contains(name),
                 qPrintable(name + QStringLiteral(" is not in the font menu (fonts-urw-base35, fonts-lmodern, "
                                                  "fonts-noto-core, fonts-inter-variable installed?)")));
        FontMatcher matcher;
        PdfEngine engine;
        QString why;
        const std::optional<PdfSysFont> font = matcher.find(engine, name, &why);
        if (face.startsWith(QLatin1Char('"'))) {
            QVERIFY(!font);
            QCOMPARE(why, face);
            return;
        }
        QVERIFY2(font, qPrintable(why));
        stamp_support::ReportingEngine e;
        const QString source = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(QStringLiteral("named.pdf"));
        const QString text = InstalledFaces().sample(*font);
        QVERIFY(!text.isEmpty());
        QVERIFY(stamp_support::blankPdf(source, 1));
        QVERIFY(stamp_support::stampPdf(e, source, out, [&](PdfEngine& en, int, int) {
            en.SetFont(font->FamilyName, font->Style, 20, true, 2);
            en.WriteAngleText(text, 0, 60, 700, 0, 0);
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.join(QLatin1Char('\n'))));
        QCOMPARE(fontsByPage(out).at(0), QStringList{face});
        QCOMPARE(vellox_test::pdfText(out, 1).trimmed(), text);
    }

    // Every family the font menu lists can be chosen, or is refused because
    // none of its faces can be embedded (variable, pictures, Type 1) or
    // because it is a generic name; the face chosen is one fontconfig lists
    // under that family, with characters to show. A page stamped in each
    // face of a fixed sample of kinds (CFF and TrueType outlines, faces of
    // collections, names with a foundry, design-size families, right-to-left
    // and other scripts) shows its text in a face of that family, embedded:
    // the cost stays the same however many fonts are installed.
    void everyMenuFamily()
    {
        const QRegularExpression reason(
            QStringLiteral("^\"[^\"]+\": ((it is a variable font|its characters are pictures \\(colour or bitmap\\), "
                           "not outlines|it is a Type 1 font, which is not embedded)(; |\\.$))+$|"
                           "^\"[^\"]+\": it is a generic name, which stands for whichever installed font the "
                           "system prefers\\.$"));
        const InstalledFaces installed;
        // The installed fonts, listed once for all the names.
        ListEngine engine;
        engine.fonts = PdfEngine().GetSysFontInfos();
        // The families chosen, by the face chosen.
        std::map<QPair<QString, int>, QPair<PdfSysFont, QStringList>> faces;
        for (const QString& name : QFontDatabase::families()) {
            FontMatcher matcher;
            QString why;
            if (const std::optional<PdfSysFont> font = matcher.find(engine, name, &why)) {
                const auto key = qMakePair(font->FilePath, font->FaceIndex);
                const auto listed = installed.familiesByFace.find(key);
                QVERIFY2(listed != installed.familiesByFace.end() &&
                             listed->second.contains(familyOf(name), Qt::CaseInsensitive),
                         qPrintable(name + QStringLiteral(": ") + font->FilePath));
                QVERIFY2(!installed.sample(*font).isEmpty(), qPrintable(name + QStringLiteral(": ") + font->FilePath));
                auto& face = faces[key];
                face.first = *font;
                face.second << name;
            } else {
                QVERIFY2(reason.match(why).hasMatch(), qPrintable(name + QStringLiteral(": ") + why));
            }
        }

        // The sample: the first two faces of each kind, in the order of
        // their files.
        const auto rightToLeft = [&](const PdfSysFont& font) {
            const QList<uint> cps = installed.sample(font).toUcs4();
            return std::any_of(cps.begin(), cps.end(), [](uint cp) {
                return QChar::direction(cp) == QChar::DirR || QChar::direction(cp) == QChar::DirAL;
            });
        };
        const QRegularExpression latin(QStringLiteral("^[\\p{Latin}\\d ]+$"));
        const std::vector<std::pair<QString, std::function<bool(const PdfSysFont&, const QStringList&)>>> kinds = {
            {QStringLiteral("CFF outlines"), [](const PdfSysFont& f, const QStringList&) { return outlinesOf(f) == "OTTO"; }},
            {QStringLiteral("TrueType outlines"),
             [](const PdfSysFont& f, const QStringList&) { return outlinesOf(f) == QByteArray("\0\1\0\0", 4); }},
            {QStringLiteral("a face of a collection"),
             [](const PdfSysFont& f, const QStringList&) { return f.FilePath.endsWith(QStringLiteral(".ttc")); }},
            {QStringLiteral("a name with its foundry"),
             [](const PdfSysFont&, const QStringList& names) {
                 return std::any_of(names.begin(), names.end(), [](const QString& n) { return n != familyOf(n); });
             }},
            {QStringLiteral("a design-size family"),
             [](const PdfSysFont& f, const QStringList& names) {
                 return f.FamilyName.contains(QRegularExpression(QStringLiteral(" \\d+$"))) &&
                        std::any_of(names.begin(), names.end(), [&](const QString& n) { return familyOf(n) != f.FamilyName; });
             }},
            {QStringLiteral("a right-to-left script"), [&](const PdfSysFont& f, const QStringList&) { return rightToLeft(f); }},
            {QStringLiteral("another script"),
             [&](const PdfSysFont& f, const QStringList&) {
                 return !rightToLeft(f) && !latin.match(installed.sample(f)).hasMatch();
             }},
        };
        std::vector<std::pair<PdfSysFont, QStringList>> list;
        for (const auto& [kind, isOfKind] : kinds) {
            int taken = 0;
            for (const auto& [key, face] : faces) {
                if (taken == 2)
                    break;
                if (!isOfKind(face.first, face.second))
                    continue;
                ++taken;
                if (std::none_of(list.begin(), list.end(), [&](const auto& f) {
                        return f.first.FilePath == face.first.FilePath && f.first.FaceIndex == face.first.FaceIndex;
                    }))
                    list.emplace_back(face.first, face.second);
            }
            QVERIFY2(taken > 0, qPrintable(QStringLiteral("no face in the font menu has ") + kind +
                                           QStringLiteral(" (scripts/install-deps.sh installs some)")));
        }

        stamp_support::ReportingEngine e;
        const QString source = tempPath(QStringLiteral("blank.pdf"));
        const QString out = tempPath(QStringLiteral("every.pdf"));
        QVERIFY(stamp_support::blankPdf(source, int(list.size())));
        QVERIFY(stamp_support::stampPdf(e, source, out, [&](PdfEngine& en, int page, int) {
            const PdfSysFont& font = list[size_t(page - 1)].first;
            en.SetFont(font.FamilyName, font.Style, 20, true, 2);
            en.WriteAngleText(installed.sample(font), 0, 60, 700, 0, 0);
        }));
        QVERIFY2(e.reports.isEmpty(), qPrintable(e.reports.join(QLatin1Char('\n'))));
        const std::vector<QStringList> fonts = fontsByPage(out);
        QCOMPARE(fonts.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& [font, names] = list[i];
            const QString where = names.join(QStringLiteral(", ")) + QStringLiteral(": ") + fonts[i].join(QLatin1Char(' '));
            // The page's face is one of the family the menu names.
            const QString family = familyOf(names.first());
            QVERIFY2(std::any_of(fonts[i].begin(), fonts[i].end(),
                                 [&](const QString& ps) {
                                     const auto it = installed.familiesByPsName.find(ps);
                                     return !ps.isEmpty() && it != installed.familiesByPsName.end() &&
                                            it->second.contains(family, Qt::CaseInsensitive);
                                 }),
                     qPrintable(where));
            QString shown = vellox_test::pdfText(out, int(i) + 1);
            shown.remove(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
            QString typed = installed.sample(font);
            typed.remove(QLatin1Char(' '));
            // Letters of right-to-left scripts are compared as a set: their
            // order when copied is not this test's matter.
            if (rightToLeft(font)) {
                typed = sortedCharacters(typed);
                shown = sortedCharacters(shown);
            }
            QVERIFY2(shown == typed, qPrintable(where + QStringLiteral(" shows ") + shown + QStringLiteral(" for ") + typed));
        }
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
        QCOMPARE(best->Width, 100);
        QCOMPARE(best->Style, int64_t(0x19000000));
        QVERIFY(!best->FilePath.isEmpty());
    }
};

VELLOX_TEST(FontMatchingTest)
#include "test_font_matching.moc"
