// Every caption of the main window is shown whole, in English and in French,
// and no message text shows at the window's right edge.

#include "main_window_case.h"

#include "shared/translation.h"
#include "main_window/window1.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

class TestWindow1TextsFit : public VelloxTestCase
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Translation::removeTables();
        VelloxTestCase::cleanup();
    }

    void captionsAreWhole_data() { vellox_test::addLanguageRows(); }
    void captionsAreWhole()
    {
        QFETCH(QString, locale);
        Translation::installTables(QLocale(locale));
        Window1 w;
        w.updateUI();
        const QStringList cut = vellox_test::cutCaptions(&w, 800);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QVERIFY(!w.Label14->geometry().intersects(w.Dest_Label->geometry()));
    }

    // Each "?" carries the name of the help window it opens, in the user's
    // language; the one of the numbering keeps its own.
    void helpButtonsNamedAfterTheirWindows_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pageList");
        QTest::addColumn<QString>("fileNames");
        QTest::newRow("English") << "en_US" << "Page numbering options" << "File name composition";
        QTest::newRow("French") << "fr_FR" << "Options de numérotation des pages"
                                << "Composition des noms de fichiers";
    }
    void helpButtonsNamedAfterTheirWindows()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pageList);
        QFETCH(QString, fileNames);
        Translation::installTables(QLocale(locale));
        Window1 w;
        QCOMPARE(w.BevelButton1->toolTip(), Translation::dc_help_inc_Options());
        const QList<QPair<QToolButton*, QString>> buttons{{w.BevelButton2, pageList}, {w.BevelButton3, fileNames}};
        for (const auto& [button, name] : buttons) {
            QCOMPARE(button->toolTip(), name);
            QString title;
            QTimer::singleShot(0, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    title = dialog->windowTitle();
                    dialog->reject();
                }
            });
            button->click();
            QCOMPARE(title, name);
        }
    }

    // The message label lies beyond the right edge; the preview shows its
    // text. A long line (the French instructions, a long file name) must not
    // show at the window's edge, beside the preview.
    void messageTextStaysOutOfSight_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("French instructions") << QStringLiteral("fr_FR") << QString();
        QTest::newRow("long file name") << QStringLiteral("en_US")
                                        << QStringLiteral("Pdf file(s) created : \nPiece 12 to 48 - Minutes of the "
                                                          "meeting of the board of the firm on the sale of a flat in "
                                                          "the city.pdf");
    }
    void messageTextStaysOutOfSight()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        Translation::installTables(QLocale(locale));
        Window1 w;
        w.updateUI();
        if (!message.isEmpty())
            w.Label10->setText(message);
        w.resize(800, 700);
        const QImage shot = w.centralWidget()->grab().toImage();
        // The strip between the preview's right edge (780) and the window's.
        const QRgb background = shot.pixel(795, 320);
        int marks = 0;
        for (int y = 330; y < std::min(shot.height(), 640); ++y) {
            for (int x = 782; x < std::min(shot.width(), 800); ++x)
                marks += shot.pixel(x, y) != background;
        }
        QCOMPARE(marks, 0);
    }
};

VELLOX_TEST(TestWindow1TextsFit)
#include "test_window1_texts_fit.moc"
