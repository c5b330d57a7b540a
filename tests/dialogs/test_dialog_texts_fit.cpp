// The captions of the secondary windows are shown whole, in English and in
// French.

#include "main_window_case.h"

#include "shared/translation.h"
#include "dialogs/about_box.h"
#include "dialogs/list_to_stamp.h"
#include "dialogs/options_inc.h"
#include "dialogs/options_namefiles.h"
#include "dialogs/options_pages.h"
#include "dialogs/window_list.h"

#include <QLocale>
#include <functional>
#include <memory>

class TestDialogTextsFit : public VelloxTestCase
{
    Q_OBJECT

private slots:
    // The tables are removed here rather than in the test, so they go even when a check fails
    // midway. The shared cleanup runs after that.
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    // One row per language, in the locale column, built by the shared helper.
    void captionsAreWhole_data() { vellox_test::addLanguageRows(); }
    void captionsAreWhole()
    {
        QFETCH(QString, locale);
        Translation::installTables(QLocale(locale));
        // Factories rather than objects, so each window is built after this row's tables are
        // installed and is deleted before the next one is built. The class keyword is needed where
        // a function of the same name hides the class.
        const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows{
            {"files to stamp", [] { return new List_to_stamp; }},
            {"list of pieces", [] { return new Window_list; }},
            {"about", [] { return new WAbout(AboutSettings()); }},
            {"incrementing", [] { return new class Options_Inc; }},
            {"page list", [] { return new class Options_Pages; }},
            {"file names", [] { return new class Options_NameFiles; }},
        };
        QStringList cut;
        for (const auto& [name, make] : windows) {
            std::unique_ptr<QWidget> window(make());
            for (const QString& c : vellox_test::cutCaptions(window.get()))
                cut << QLatin1String(name) + QStringLiteral(": ") + c;
        }
        // Every cut caption is gathered first, so a single failure lists every window and caption
        // at once.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

VELLOX_TEST(TestDialogTextsFit)
#include "test_dialog_texts_fit.moc"
