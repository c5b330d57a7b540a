/*
 * Tests the list-of-pieces window (Window_list), which shows Globals::list_pieces read-only. The
 * tests cover its size and texts, the reset button and its confirmation question, refreshing on
 * activation, the geometry of its controls at several sizes, and the clearing of
 * Globals::mWindow_List. The fixture's scripted desktop answers the reset question as each row
 * sets it with desk.expect, and it records the question that was asked.
 */
#include "shared/globals.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "vellox_test.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

class TestWindowList : public VelloxTestCase
{
    Q_OBJECT
private slots:
    void builtHiddenWithTheList()
    {
        Globals::list_pieces = QStringLiteral("Piece 1 - brief\nPiece 2 - annex\n");
        Window_list w;
        QVERIFY(!w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("List of pieces"));
        QCOMPARE(w.size(), QSize(300, 400));
        QCOMPARE(w.minimumSize(), QSize(200, 250));
        QCOMPARE(w.TextArea1()->toPlainText(), Globals::list_pieces);
        QVERIFY(w.TextArea1()->isReadOnly());
        QCOMPARE(w.PushButton1()->text(), QStringLiteral("Reset list..."));
        QVERIFY(!w.PushButton1()->isDefault());

        // Read-only, yet its text can be selected and copied.
        w.TextArea1()->selectAll();
        w.TextArea1()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), Globals::list_pieces);
    }

    void reset_data()
    {
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<int>("answer");  // -1 no question, 0 Cancel, 1 OK
        QTest::addColumn<QString>("after");
        // With nothing listed, no question is asked and nothing changes.
        QTest::newRow("empty list asks nothing") << QString() << -1 << QString();
        QTest::newRow("cancel keeps the list") << QStringLiteral("Piece 1 - a\n") << 0 << QStringLiteral("Piece 1 - a\n");
        QTest::newRow("ok empties the list") << QStringLiteral("Piece 1 - a\nPiece 2 - b\n") << 1 << QString();
    }
    void reset()
    {
        QFETCH(QString, pieces);
        QFETCH(int, answer);
        QFETCH(QString, after);
        Globals::list_pieces = pieces;
        // A file named like a listed piece, to show that resetting clears only the list text.
        const QString file = tempPath(QStringLiteral("Piece 1 - a.pdf"));
        QVERIFY(vellox_test::makeSamplePdf(file, 1));
        Window_list w;
        // Only rows that expect a question script an answer; 1 means OK.
        if (answer >= 0)
            desk.expect(ScriptedDesktop::Question, answer == 1);
        w.PushButton1()->click();
        QCOMPARE(desk.texts(QStringLiteral("question")),
                 answer >= 0 ? QStringList{Translation::dc_MsgRAZList()} : QStringList());
        QCOMPARE(Globals::list_pieces, after);
        QCOMPARE(w.TextArea1()->toPlainText(), after);
        QVERIFY(QFileInfo::exists(file));  // stamped files are never touched
    }

    void activationShowsTheCurrentList()
    {
        Window_list w;
        QCOMPARE(w.TextArea1()->toPlainText(), QString());
        // A run while the window is hidden; the window shows the whole list when activated.
        Globals::list_pieces = QStringLiteral("Piece 1 - a\nPiece 2 - b\n");
        w.show();
        // A WindowActivate event is sent by hand, so the refresh does not depend on the window
        // system activating the window.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        QCOMPARE(w.TextArea1()->toPlainText(), Globals::list_pieces);
    }

    void controlsFollowTheWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("initial") << QSize(300, 400);
        QTest::newRow("minimum") << QSize(200, 250);
        QTest::newRow("large") << QSize(640, 720);
    }
    void controlsFollowTheWindowSize()
    {
        QFETCH(QSize, size);
        Window_list w;
        w.resize(size);
        w.show();
        // The text area keeps a 10-pixel margin and leaves 52 pixels below it. At 300 x 400 it is
        // 280 x 348, and the 100 x 20 button sits at (190, 370).
        QCOMPARE(w.TextArea1()->geometry(), QRect(10, 10, size.width() - 20, size.height() - 52));
        QCOMPARE(w.PushButton1()->geometry(), QRect(size.width() - 110, size.height() - 30, 100, 20));
    }

    void destroyedWindowIsForgotten()
    {
        auto* w = new Window_list;
        Globals::mWindow_List = w;
        auto* other = new Window_list;
        // Deleting a window other than the one registered in Globals::mWindow_List leaves the
        // registration alone; deleting the registered window clears it.
        delete other;
        QCOMPARE(Globals::mWindow_List, w);
        delete w;
        QVERIFY(!Globals::mWindow_List);
    }
};

VELLOX_TEST(TestWindowList)
#include "test_window_list.moc"
