// Files dropped on the main window: the drop is answered at once and the
// stamping starts after it, so the application the files came from is not
// kept waiting; a drop while a file is being stamped is refused.

#include "main_window_case.h"

#include "shared/globals.h"
#include "dialogs/list_to_stamp.h"
#include "main_window/window1.h"
#include "stamping/run_guard.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

class TestWindow1Drop : public MainWindowCase
{
    Q_OBJECT

    QString out;

    // Sends a drop of `paths` to the window as the toolkit does; true when
    // the window took the drop.
    bool dropOn(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(400, 500), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(400, 500), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(w.get(), &drop);
        return drop.isAccepted();
    }
    QStringList outputs() const { return QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden); }

    void beforeWindow() override
    {
        out = tempPath(QStringLiteral("out"));
        QDir().mkpath(out);
        Globals::dest_folder = out;
        Globals::composedName = QStringLiteral("Piece #x - #f");
        Globals::fl_display_stampedPDF = false;
    }

private slots:
    void init()
    {
        MainWindowCase::init();
        w->updateUI();
        w->setAcceptDrops(true);
        w->DataTF[0]->setText(QStringLiteral("7"));
    }
    void cleanup() { MainWindowCase::cleanup(); }

    void stampingStartsAfterTheDrop()
    {
        const QString src = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 1));
        QVERIFY(dropOn({src}));
        QVERIFY(outputs().isEmpty());  // nothing done inside the drop itself
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("7"));

        QTRY_COMPARE(outputs(), QStringList{QStringLiteral("Piece 7 - Deed.pdf")});
        QVERIFY(vellox_test::pdfText(out + QStringLiteral("/Piece 7 - Deed.pdf"), 1).contains(QStringLiteral("7")));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("8"));
    }

    // During a run (a dialog of the run lets events through) a drop is not
    // taken; a drop taken just before a run started does nothing either.
    void refusedWhileAFileIsStamped()
    {
        const QString src = tempPath(QStringLiteral("Deed.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(src, 1));
        {
            const RunGuard run;
            QVERIFY(!dropOn({src}));
            QCOMPARE(desk.count(QStringLiteral("beep")), 1);
        }
        QVERIFY(dropOn({src}));
        {
            const RunGuard run;
            QCoreApplication::processEvents();
            QCOMPARE(desk.count(QStringLiteral("beep")), 2);
        }
        QCoreApplication::processEvents();
        QVERIFY(outputs().isEmpty());
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("7"));
    }

    // A PDF dropped with a file of another type: both are listed in the
    // drop's order; stamping the list tells that the other file is not a PDF
    // when its row comes, and the rows after it are stamped.
    void mixedDropListsEveryFile()
    {
        const QString first = tempPath(QStringLiteral("Deed.pdf"));
        const QString text = tempPath(QStringLiteral("notes.txt"));
        const QString last = tempPath(QStringLiteral("Will.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(first, 1));
        QVERIFY(vellox_test::writeFile(text, "notes"));
        QVERIFY(vellox_test::makeSamplePdf(last, 1));
        QVERIFY(dropOn({first, text, last}));
        QTRY_COMPARE(vellox_test::openLists().size(), 1);
        List_to_stamp* list = vellox_test::openLists().first();
        QCOMPARE(vellox_test::rowNames(list), (QStringList{"Deed.pdf", "notes.txt", "Will.pdf"}));
        QVERIFY(outputs().isEmpty());

        desk.expect(ScriptedDesktop::Message);
        list->PushButton2()->click();
        QCOMPARE(desk.texts(QStringLiteral("message")),
                 QStringList{QStringLiteral("The file \"notes.txt\" is not a PDF file. It was not stamped.")});
        QCOMPARE(outputs(), (QStringList{"Piece 7 - Deed.pdf", "Piece 8 - Will.pdf"}));
        QVERIFY(vellox_test::pdfText(out + QStringLiteral("/Piece 8 - Will.pdf"), 1).contains(QStringLiteral("8")));
        QCOMPARE(w->DataTF[0]->text(), QStringLiteral("9"));
    }

    void onlyPdfFilesAreTaken()
    {
        const QString text = tempPath(QStringLiteral("notes.txt"));
        QFile(text).open(QIODevice::WriteOnly);
        QVERIFY(!dropOn({text}));
        QCoreApplication::processEvents();
        QVERIFY(outputs().isEmpty());
        QCOMPARE(desk.calls.size(), 0);
    }
};

VELLOX_TEST(TestWindow1Drop)
#include "test_window1_drop.moc"
