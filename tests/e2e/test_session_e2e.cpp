// Two working sessions of a user: the stamp is set up with the window's own
// controls, a file is stamped, the window is closed; the next session opens
// with the same settings and stamps the same stamp.

#include "vellox_test.h"

#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "main_window/controls.h"
#include "main_window/version_check.h"
#include "main_window/window1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <memory>

namespace {

// The first page as poppler's pdftoppm renders it, in colour.
QImage rendered(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                                   QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestSessionE2E : public VelloxTestCase
{
    Q_OBJECT

    QByteArray savedHome;
    QString source;

    // One session: the window opened as at start, `work` done in it, the
    // window closed (which writes the preferences).
    void session(const std::function<void(Window1&)>& work)
    {
        {
            Window1 w;
            w.Event_Open();
            work(w);
            w.Event_Close();
        }
        delete Globals::mWindow_List;
        Globals::mWindow_List = nullptr;
        Globals::reset();
    }
    // Stamps `source` as number 5 and answers the created file.
    QString stamp(Window1& w)
    {
        w.DataTF[0]->setText(QStringLiteral("5"));
        DragItem item(source);
        w.Event_DropObject(item);
        return QDir(Globals::dest_folder).absoluteFilePath(QStringLiteral("Exhibit 5 - Deed.pdf"));
    }

private slots:
    void init()
    {
        VelloxTestCase::init();
        savedHome = qgetenv("HOME");
        const QString home = tempPath(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/Desktop"));
        qputenv("HOME", QFile::encodeName(home));
        QTcpServer probe;  // nothing listens there: the version request fails at once
        probe.listen(QHostAddress::LocalHost, 0);
        VersionCheck::setServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort())));
        source = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(source, 1, QStringLiteral("Deed")));
    }
    void cleanup()
    {
        VersionCheck::setServer(QUrl());
        qputenv("HOME", savedHome);
        VelloxTestCase::cleanup();
    }

    void settingsOfOneSessionStampTheSameInTheNext()
    {
        const QString firstOut = tempPath(QStringLiteral("first"));
        const QString secondOut = tempPath(QStringLiteral("second"));
        QDir().mkpath(firstOut);
        QDir().mkpath(secondOut);
        const QString font = QStringLiteral("DejaVu Serif");

        QString first;
        desk.expect(ScriptedDesktop::Message);  // first use
        session([&](Window1& w) {
            desk.expect(ScriptedDesktop::ChooseFolder, firstOut);
            w.DestinationButton->click();
            w.Canvas3_MouseUp(10, 10);  // the circular stamp
            w.SegmentedControl1->press(2);  // green
            w.SegmentedControl2->press(4);  // right
            w.SegmentedControl3->press(1);  // bottom
            w.TextField4->setText(QStringLiteral("30"));  // angle
            w.CB_petit_rond->click();
            const int row = w.PopupMenuFont->findText(font);
            QVERIFY(row >= 0);
            w.PopupMenuFont->setCurrentIndex(row);
            w.TextField2->setText(QStringLiteral("Exhibit #x - #f"));
            w.DataTF[1]->setText(QStringLiteral("HARTLEY & MOREAU"));
            w.DataTF[2]->setText(QStringLiteral("Lawyers"));
            w.DataTF[3]->setText(QStringLiteral("Exhibit"));
            w.SizeTF[3]->setText(QStringLiteral("9"));
            w.CB_display_stampedPDF->click();  // off
            first = stamp(w);
            QVERIFY(QFileInfo::exists(first));
        });
        QCOMPARE(desk.calls.size(), 2);

        session([&](Window1& w) {
            QCOMPARE(Globals::dest_folder, firstOut);
            QCOMPARE(Globals::type_Plomek, int64_t(2));
            QCOMPARE(w.SegmentedControl1->selectedSegment(), 2);
            QCOMPARE(w.SegmentedControl2->selectedSegment(), 4);
            QCOMPARE(w.SegmentedControl3->selectedSegment(), 1);
            QCOMPARE(w.TextField4->text(), QStringLiteral("30"));
            QCOMPARE(w.PopupMenuFont->currentText(), font);
            QCOMPARE(Globals::myDynaPDFFont, font);
            QCOMPARE(w.TextField2->text(), QStringLiteral("Exhibit #x - #f"));
            QVERIFY(!w.CB_display_stampedPDF->isChecked());
            Globals::dest_folder = secondOut;
            const QString second = stamp(w);
            QVERIFY(QFileInfo::exists(second));
            const QImage a = rendered(first);
            const QImage b = rendered(second);
            QVERIFY(!a.isNull());
            QCOMPARE(b, a);
            // The stamp is green, on the right half of the page, in its lower half.
            bool green = false;
            for (int y = a.height() / 2; y < a.height() && !green; ++y)
                for (int x = a.width() / 2; x < a.width() && !green; ++x)
                    green = qGreen(a.pixel(x, y)) > 100 && qRed(a.pixel(x, y)) < 60 && qBlue(a.pixel(x, y)) < 60;
            QVERIFY(green);
        });
        QCOMPARE(desk.calls.size(), 2);  // no alert the second time, no viewer
    }
};

VELLOX_TEST(TestSessionE2E)
#include "test_session_e2e.moc"
