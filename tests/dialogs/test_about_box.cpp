#include "shared/translation.h"
#include "dialogs/about_box.h"
#include "vellox_test.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTranslator>

namespace {
// A translator with no loaded file that still answers one lookup: the "dc_About" source in the
// "Translation" context. Every other lookup gets an empty string, which Qt treats as untranslated.
// isEmpty is overridden to false because the default reports an unloaded translator as empty.
class AboutTitleTable : public QTranslator
{
public:
    // The text returned for the about title; the product-page test sets it per row.
    QString title;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) == QLatin1String("Translation") && QLatin1String(source) == QLatin1String("dc_About"))
            return title;
        return {};
    }
};

AboutSettings sample()
{
    return {QUrl(QStringLiteral("https://maker.example/en/vellox")), QUrl(QStringLiteral("https://maker.example/fr/vellox")),
            QStringLiteral("support@maker.example"), QStringLiteral("© 2024 Maker")};
}

// Runs pending deleteLater calls now; a closed box is deleted only when its DeferredDelete event
// is delivered.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

class TestAboutBox : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void contents()
    {
        WAbout box(sample());
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(box.size(), QSize(412, 229));
        // There is no title-bar close button, so the box closes only through OK and the inputs
        // listed in closing.
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(box.Label3()->text(), QStringLiteral("Version 2.75"));
        QCOMPARE(box.Label2()->text(), QStringLiteral("© 2024 Maker"));
        QCOMPARE(box.BevelButton1()->text(), QStringLiteral("support@maker.example"));
        QCOMPARE(box.BevelButton2()->text(), QStringLiteral("Vellox"));
        // The credit names the libraries really used.
        QCOMPARE(box.Label4()->text(), QStringLiteral("uses Qt, QPDF, HarfBuzz, FriBidi, fontconfig and zlib"));
        QCOMPARE(box.PushButton2()->text(), QStringLiteral("OK"));
        // Default button, so Return presses OK.
        QVERIFY(box.PushButton2()->isDefault());
    }

    // The default contributors line follows the user's language; a line set
    // in the settings is shown as it is.
    void contributorsLineInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        QTest::newRow("English") << "en_US" << "© The Vellox contributors";
        QTest::newRow("French") << "fr_FR" << "© Les contributeurs de Vellox";
    }
    void contributorsLineInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        // Installed before the defaults and both boxes are built, so they read the translated
        // default line.
        Translation::installTables(QLocale(locale));
        const AboutSettings defaults = AboutSettings::defaults();
        WAbout box(defaults);
        // Read while the tables are still installed.
        const QString shown = box.Label2()->text();
        AboutSettings set = defaults;
        set.copyright = QStringLiteral("© 2024 Maker");
        WAbout other(set);
        // Removed before comparing, because a failed QCOMPARE returns at once and would leave the
        // tables installed for later tests.
        Translation::removeTables();
        QCOMPARE(shown, line);
        QCOMPARE(other.Label2()->text(), QStringLiteral("© 2024 Maker"));
    }


    void productPageByLanguage_data()
    {
        QTest::addColumn<QString>("title");  // empty: no table
        QTest::addColumn<QString>("page");
        QTest::newRow("English") << QString() << "https://maker.example/en/vellox";
        QTest::newRow("French") << QStringLiteral("À propos") << "https://maker.example/fr/vellox";
        // A title that differs from "About" only in case still selects the French page; only the
        // untranslated row gets the English page.
        QTest::newRow("other case") << QStringLiteral("ABOUT") << "https://maker.example/fr/vellox";
    }
    void productPageByLanguage()
    {
        QFETCH(QString, title);
        QFETCH(QString, page);
        AboutTitleTable table;
        table.title = title;
        // Installed only for rows that have a title, so the English row runs with no translation
        // at all.
        if (!title.isEmpty())
            QCoreApplication::installTranslator(&table);
        WAbout box(sample());
        box.BevelButton2()->click();
        QCoreApplication::removeTranslator(&table);
        // Exactly one openUrl call is recorded, and it carries the chosen page.
        QCOMPARE(desk.texts(QStringLiteral("openUrl")), QStringList{page});
    }

    void mailLink_data()
    {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QByteArray>("link");
        QTest::newRow("plain") << "support@maker.example" << QByteArray("mailto:support@maker.example?subject=Vellox%202.75");
        // ?, # and % in the address would otherwise start a query, start a fragment or begin an
        // escape, so they are percent-encoded. The subject keeps its space as %20.
        QTest::newRow("delimiters in the address") << "a?b#c%d@maker.example"
                                                   << QByteArray("mailto:a%3Fb%23c%25d@maker.example?subject=Vellox%202.75");
    }
    void mailLink()
    {
        QFETCH(QString, contact);
        QFETCH(QByteArray, link);
        AboutSettings settings = sample();
        settings.contact = contact;
        WAbout box(settings);
        QCOMPARE(box.mailUrl().toEncoded(), link);
        // Once decoded, the path gives back the address exactly as set.
        QCOMPARE(box.mailUrl().path(), contact);
        box.BevelButton1()->click();
        // The click makes exactly one desktop call, and its text parses back to the same encoded
        // link.
        QCOMPARE(desk.calls.size(), 1);
        QCOMPARE(QUrl(desk.calls.first().text).toEncoded(), link);
    }

    // Each value that fails its check falls back to its default alone, while the values that pass
    // are kept.
    void settingsWithFallbacks()
    {
        QSettings file(tempPath(QStringLiteral("vellox.ini")), QSettings::IniFormat);
        file.setValue(QStringLiteral("about/englishPage"), QStringLiteral("https://stamps.example/en"));
        file.setValue(QStringLiteral("about/frenchPage"), QStringLiteral("http://stamps.example/fr"));
        file.setValue(QStringLiteral("about/contact"), QStringLiteral("not an address"));
        file.setValue(QStringLiteral("about/copyright"), QStringLiteral("© Stamps"));
        const AboutSettings loaded = AboutSettings::load(file);
        const AboutSettings defaults = AboutSettings::defaults();
        QCOMPARE(loaded.englishPage, QUrl(QStringLiteral("https://stamps.example/en")));
        QCOMPARE(loaded.frenchPage, defaults.frenchPage);  // not https
        // The contact text fails the check and is replaced by the default contact.
        QCOMPARE(loaded.contact, defaults.contact);
        QCOMPARE(loaded.copyright, QStringLiteral("© Stamps"));
        // The defaults themselves meet the https rule that loaded pages are held to.
        QCOMPARE(defaults.englishPage.scheme(), QStringLiteral("https"));
        QCOMPARE(defaults.frenchPage.scheme(), QStringLiteral("https"));

        // A file that has none of the keys yields the defaults.
        QSettings empty(tempPath(QStringLiteral("none.ini")), QSettings::IniFormat);
        const AboutSettings none = AboutSettings::load(empty);
        QCOMPARE(none.englishPage, defaults.englishPage);
        QCOMPARE(none.copyright, defaults.copyright);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("any key") << "key" << true;
        // A modifier pressed alone does not count as a key that closes the box.
        QTest::newRow("Shift alone") << "shift" << false;
        // A click on the box's background closes it, just as a key does.
        QTest::newRow("background click") << "background" << true;
        // A click on the mail button opens the mail link and leaves the box open.
        QTest::newRow("mail button click") << "button" << false;
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        // Created on the heap and watched by a QPointer, because a box that closes deletes itself.
        QPointer<WAbout> box = new WAbout(sample());
        box->show();
        if (how == QLatin1String("ok"))
            box->PushButton2()->click();
        else if (how == QLatin1String("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == QLatin1String("key"))
            QTest::keyClick(box, Qt::Key_X);
        else if (how == QLatin1String("shift"))
            QTest::keyClick(box, Qt::Key_Shift);
        else if (how == QLatin1String("background"))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 220));
        else
            QTest::mouseClick(box->BevelButton1(), Qt::LeftButton);
        // Checked before flushing: a closing box is hidden at once but still exists until the
        // deferred delete.
        QCOMPARE(box->isVisible(), !closes);
        QCOMPARE(desk.count(QStringLiteral("openUrl")), how == QLatin1String("button") ? 1 : 0);
        flushDeletes();
        QCOMPARE(box.isNull(), closes);
        // After a close, data() is null and delete does nothing; this frees only a box that stayed
        // open.
        delete box.data();
    }

    void freshBoxAfterClose()
    {
        // instance() returns the same live box until it is closed. After the deferred delete, it
        // makes a new one.
        QPointer<WAbout> first = WAbout::instance();
        QCOMPARE(WAbout::instance(), first.data());
        first->close();
        flushDeletes();
        QVERIFY(first.isNull());
        QPointer<WAbout> second = WAbout::instance();
        QVERIFY(second);
        delete second.data();
    }
};

VELLOX_TEST(TestAboutBox)
#include "test_about_box.moc"
