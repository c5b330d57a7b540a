#include "platform/desktop.h"
#include "vellox_test.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

// The real message boxes show file names and library messages exactly as
// they are: a name that looks like markup is never rendered as markup.
class TestDesktop : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void textsArePlain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message box") << 0;
        QTest::newRow("question") << 1;
        QTest::newRow("caution dialog") << 2;
    }
    void textsArePlain()
    {
        QFETCH(int, kind);
        const QString text = QStringLiteral("<b>Contract</b>.pdf");
        const QString explanation = QStringLiteral("/files/<a href=\"https://example.org\">click</a>.pdf");
        QStringList shown;
        QList<Qt::TextFormat> formats;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || !label->pixmap().isNull())
                    continue;
                shown << label->text();
                formats << label->textFormat();
            }
            box->reject();
        });
        QtDesktop desktop;
        if (kind == 0)
            desktop.messageBox(text, explanation);
        else if (kind == 1)
            desktop.questionOkCancel(text, explanation);
        else
            desktop.cautionDialog(text, explanation, QStringLiteral("Continue"), QString());
        QVERIFY(shown.contains(text));
        QVERIFY(shown.contains(explanation));
        QCOMPARE(formats, QList<Qt::TextFormat>(formats.size(), Qt::PlainText));
    }
};

VELLOX_TEST(TestDesktop)
#include "test_desktop.moc"
