/*
 * Drives the Qt desktop dialogs through their real modal message boxes and checks what a user
 * would see and what each answer returns. Each test arms a zero-delay single-shot timer before
 * calling a blocking dialog method. When the modal loop runs, the timer's lambda finds the active
 * modal box and records its labels, buttons, geometry or text area into locals captured by
 * reference. It then closes or answers the box, so the call returns and the assertions run on what
 * was recorded. If no modal box is active when the timer fires, the lambda does nothing and the
 * records stay empty.
 */
#include "platform/desktop.h"
#include "desktop_test_case.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

// The real message boxes show file names and library messages exactly as
// they are: a name that looks like markup is never rendered as markup.
class TestDesktop : public DesktopTestCase
{
    Q_OBJECT
private slots:
    // The integer picks the dialog method in the if/else chain of the test: 0, 1 and 2 each name
    // one method, and 3 or any higher value goes to askNameTaken.
    void textsArePlain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message box") << 0;
        QTest::newRow("question") << 1;
        QTest::newRow("caution dialog") << 2;
        QTest::newRow("name taken") << 3;
    }
    void textsArePlain()
    {
        QFETCH(int, kind);
        // Both strings hold markup, bold tags and a link, that a rich-text label would render and
        // strip. Finding them verbatim in a label shows they were shown as plain text.
        const QString text = QStringLiteral("<b>Contract</b>.pdf");
        const QString explanation = QStringLiteral("/files/<a href=\"https://example.org\">click</a>.pdf");
        QStringList shown;
        QList<Qt::TextFormat> formats;
        // A zero-delay timer fires only once events are processed, which first happens inside the
        // dialog's own modal loop, so the lambda sees the box that is open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // Skips empty labels and the icon label, which holds a pixmap, so that only labels
                // carrying text are recorded and format-checked.
                if (label->text().isEmpty() || !label->pixmap().isNull())
                    continue;
                // Places where a long name may wrap (or not) are not seen.
                shown << label->text().remove(QChar(0x200B)).remove(QChar(0x2060));
                formats << label->textFormat();
            }
            // Rejecting closes the box so the blocking call returns; the answer it gives is not
            // checked here.
            box->reject();
        });
        QtDesktop desktop;
        if (kind == 0)
            desktop.messageBox(text, explanation);
        else if (kind == 1)
            desktop.questionOkCancel(text, explanation);
        else if (kind == 2)
            desktop.cautionDialog(text, explanation, QStringLiteral("Continue"), QString());
        else
            desktop.askNameTaken({text, explanation, "Replace", "Keep both", "Cancel", QString()}, nullptr);
        // contains rather than a fixed index, because which label carries which string is not
        // checked.
        QVERIFY(shown.contains(text));
        QVERIFY(shown.contains(explanation));
        // Builds a list of the same length holding only PlainText, so any recorded label set to
        // rich or automatic format fails the comparison.
        QCOMPARE(formats, QList<Qt::TextFormat>(formats.size(), Qt::PlainText));
    }

    // The question about a taken name: Keep both is the default (Return),
    // Escape cancels, and the check box for the rest of a list is read back.
    void nameTakenAnswers_data()
    {
        QTest::addColumn<QString>("press");  // "return", "escape", or a button's caption
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("answer");
        // Return picks Keep both with the box unchecked; Escape gives CancelFile even though the
        // box is checked, and forRest must still read back true.
        QTest::newRow("default") << "return" << false << int(Desktop::KeepBoth);
        QTest::newRow("escape") << "escape" << true << int(Desktop::CancelFile);
        QTest::newRow("replace, for the rest") << "Replace" << true << int(Desktop::Replace);
        QTest::newRow("keep both") << "Keep both" << false << int(Desktop::KeepBoth);
    }
    void nameTakenAnswers()
    {
        QFETCH(QString, press);
        QFETCH(bool, check);
        QFETCH(int, answer);
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            // The check box caption joins the button captions, then its state is set before any
            // key or click, so the answer reads back the chosen state.
            if (box->checkBox()) {
                captions << box->checkBox()->text();
                box->checkBox()->setChecked(check);
            }
            if (press == QLatin1String("return"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == press)
                        b->click();
        });
        QtDesktop desktop;
        // forRest starts as the opposite of the expected value, so the comparison below proves
        // askNameTaken wrote it rather than left it.
        bool forRest = !check;
        const Desktop::NameTakenAnswer given = desktop.askNameTaken(
            {"A file named \"Piece 1.pdf\" already exists.", "", "Replace", "Keep both", "Cancel", "For the rest"},
            &forRest);
        QCOMPARE(int(given), answer);
        QCOMPARE(forRest, check);
        // Sorting removes any dependence on button order; the exact four-item list proves each of
        // the three buttons and the check box appear once.
        captions.sort();
        QCOMPARE(captions, (QStringList{"Cancel", "For the rest", "Keep both", "Replace"}));
    }

    // A very long file name or path wraps: the whole box stays on the screen
    // and every character of the name is still shown.
    void longNamesKeepTheBoxOnScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("explanation");
        // The name is 236 characters with no spaces (8 + 220 + 8), so the label can only fit by
        // breaking inside it.
        const QString name = QStringLiteral("Exhibit_") + QString(220, QLatin1Char('x')) + QStringLiteral("_end.pdf");
        QTest::newRow("long name in the text") << QStringLiteral("The file \"%1\" cannot be found.").arg(name)
                                               << QString();
        QTest::newRow("long path below") << QStringLiteral("The stamp data could not be saved.")
                                         << QStringLiteral("/home/office/") + name;
        // Twelve copies of 20 "d" plus "/" after "/srv/" give a 257-character path made only of
        // short folder names.
        QTest::newRow("long folders") << QStringLiteral("Error : 13 Permission denied")
                                      << QStringLiteral("/srv/") + QString(20, QLatin1Char('d')).append(QLatin1Char('/')).repeated(12);
    }
    void longNamesKeepTheBoxOnScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, explanation);
        QRect frame;
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // frameGeometry includes the window frame, so the width check covers the whole box as
            // placed on the screen.
            frame = box->frameGeometry();
            for (QLabel* label : box->findChildren<QLabel*>())
                shown << label->text().remove(QChar(0x200B)).remove(QChar(0x2060));
            box->accept();
        });
        QtDesktop().messageBox(text, explanation);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        // The box must be no wider than the smaller of the available screen width and 640 pixels;
        // on failure the message shows the measured width.
        QVERIFY2(frame.width() <= std::min(screen.width(), 640), qPrintable(QString::number(frame.width())));
        QVERIFY(shown.contains(text));
        // The first row has no explanation, so only the main text is required there.
        if (!explanation.isEmpty())
            QVERIFY(shown.contains(explanation));
    }

    // A message that shows a text to keep (the list of stamped pieces at
    // quit): the text is there whole, read-only, selected and focused so
    // that the copy key takes it, and Return closes the box.
    void messageWithTextShowsItToCopy()
    {
        // The bold tags and the trailing newline must both come back unchanged, showing the text
        // area keeps the list as plain text, whole.
        const QString list = QStringLiteral("Piece 1 - <b>brief</b>\nPiece 2 - annex\n");
        QString shown;
        QString selected;
        bool readOnly = false;
        bool focused = false;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            auto* area = box ? box->findChild<QPlainTextEdit*>() : nullptr;
            if (!area)
                return;
            shown = area->toPlainText();
            // selectedText marks line breaks with the paragraph separator; turning them back into
            // newlines lets the selection compare equal to the list.
            selected = area->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            readOnly = area->isReadOnly();
            focused = box->focusWidget() == area;
            QTest::keyClick(box, Qt::Key_Return);
            // The key click is delivered synchronously, so the box is already hidden when this
            // reads its visibility inside the lambda.
            closed = !box->isVisible();
        });
        QtDesktop().messageWithText(QStringLiteral("Nothing keeps the clipboard."), list);
        QCOMPARE(shown, list);
        QCOMPARE(selected, list);
        QVERIFY(readOnly);
        QVERIFY(focused);
        QVERIFY(closed);
    }

    // A long path is broken before a "/": each "/" stays with the name that
    // follows it, and no line of the box ends with one.
    void pathsBreakBeforeTheirSlashes()
    {
        // Twelve folder names of 20 letters, then an accented file name, so the path is long
        // enough to wrap and ends in non-ASCII text.
        const QString path = QStringLiteral("/srv/") + QString(20, QLatin1Char('d')).append(QLatin1Char('/')).repeated(12)
                             + QStringLiteral("Pi\u00e8ce_12-contrat.pdf");
        QStringList lines;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Only the label with this object name, which QMessageBox uses for its informative
            // text, holds the explanation, so only the path is laid out.
            for (QLabel* label : box->findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                // Re-lays out the label's text with its font at its contents width to find where
                // the lines break, since a QLabel does not expose its own lines.
                QTextLayout layout(label->text(), label->font());
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                    line.setLineWidth(label->contentsRect().width());
                layout.endLayout();
                for (int i = 0; i < layout.lineCount(); ++i) {
                    const QTextLine line = layout.lineAt(i);
                    // Each line is cut from the label text by its start and length, then the
                    // invisible break marks and the spaces at the break are dropped.
                    lines << label->text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B))
                                 .remove(QChar(0x2060)).trimmed();
                }
            }
            box->accept();
        });
        QtDesktop().messageBox(QStringLiteral("Le dossier de destination est introuvable."), path);
        // More than one line is required, otherwise the check that no line ends with "/" would
        // hold trivially.
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
        // The lines joined back must equal the path, so the wrapping neither lost nor added a
        // visible character.
        QCOMPARE(lines.join(QString()), path);
        for (const QString& line : std::as_const(lines))
            QVERIFY2(!line.endsWith(QLatin1Char('/')), qPrintable(lines.join(QLatin1Char('|'))));
    }


    // Escape or the close box of the library-error dialog count as its cancel
    // button: the operation stops rather than going on after an error.
    void cautionDialogClosedIsCancel_data()
    {
        // true closes with the Escape key, false with close(), which sends the same close event as
        // the title bar's close box.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }
    void cautionDialogClosedIsCancel()
    {
        QFETCH(bool, escape);
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        const Desktop::CautionAnswer answer = QtDesktop().cautionDialog(
            QStringLiteral("An error occurred while processing your PDF code."), QStringLiteral("1: damaged"),
            QStringLiteral("Continue"), QStringLiteral("Ignore warnings"));
        // Either way of closing must give CautionCancel, not the answer of the Continue button.
        QCOMPARE(answer, Desktop::CautionCancel);
    }
};

VELLOX_TEST(TestDesktop)
#include "test_desktop.moc"
