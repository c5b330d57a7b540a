/*
 * Builds a fresh main window around each test and gives tests ways to inspect what is on screen.
 * init() runs the base set-up, then beforeWindow(), then makes the window. cleanup() undoes this
 * in reverse: visible files-to-stamp windows, then the main window, then the global list window,
 * and the base clean-up last. openLists() and rowNames() read the files-to-stamp windows, and
 * cutCaptions() compares each caption's needed size with its control's size.
 */
#include "main_window_case.h"

#include "shared/globals.h"
#include "dialogs/list_to_stamp.h"
#include "dialogs/window_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

void MainWindowCase::init()
{
    VelloxTestCase::init();
    beforeWindow();
    w = std::make_unique<Window1>();
}

void MainWindowCase::cleanup()
{
    // openLists() returns only visible windows, so a hidden files-to-stamp window is not deleted
    // here.
    for (List_to_stamp* l : vellox_test::openLists())
        delete l;
    w.reset();
    // Set back to nullptr so that the next test's window never sees the deleted list window.
    delete Globals::mWindow_List;
    Globals::mWindow_List = nullptr;
    VelloxTestCase::cleanup();
}

namespace vellox_test {

QList<List_to_stamp*> openLists()
{
    QList<List_to_stamp*> lists;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // qobject_cast gives null for every other kind of top-level widget, which is skipped.
        if (auto* l = qobject_cast<List_to_stamp*>(w); l && l->isVisible())
            lists << l;
    }
    return lists;
}

QStringList rowNames(List_to_stamp* list)
{
    QStringList names;
    // Only top-level items are read, and only column 0; child rows are left out.
    for (int i = 0; i < list->Listbox1()->topLevelItemCount(); ++i)
        names << list->Listbox1()->topLevelItem(i)->text(0);
    return names;
}

QStringList cutCaptions(QWidget* window, int rightEdge)
{
    QStringList cut;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // The default rightEdge of 1 << 20 keeps every shown control in.
        if (!c->isVisibleTo(window) || c->mapTo(window, QPoint(0, 0)).x() >= rightEdge)
            continue;
        QString text;
        QSize need;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            text = l->text();
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;  // laid out by the rich-text engine, which wraps on its own
            const QMargins m = l->contentsMargins();
            // Width the text never gets: margin() on both sides plus the left and right contents
            // margins.
            const int frame = 2 * l->margin() + m.left() + m.right();
            if (l->wordWrap()) {
                // A wrapping label is checked on height alone; a needed width of 0 never counts as
                // cut.
                need = QSize(0, l->heightForWidth(l->width()));
            } else {
                const QStringList lines = text.split(QLatin1Char('\n'));
                int wide = 0;
                for (const QString& line : lines)
                    wide = std::max(wide, l->fontMetrics().horizontalAdvance(line));
                // Example: two lines, the wider 80 pixels, margin 2, no contents margins and font
                // height 15 give a need of 84x30.
                need = QSize(wide + frame, int(lines.size()) * l->fontMetrics().height());
            }
        } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
            text = static_cast<QAbstractButton*>(c)->text();
            // sizeHint covers the indicator and the caption; the height is not checked.
            need = QSize(c->sizeHint().width(), 0);
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            // A button's frame leaves its caption a few points of the width.
            text = b->text();
            need = QSize(b->fontMetrics().horizontalAdvance(text) + 4, 0);
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        // A needed height of 0 never exceeds the control's, so such controls are judged by width
        // alone; the caption is cut to 40 characters in the message.
        if (need.width() > c->width() || need.height() > c->height())
            cut << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                       .arg(c->objectName(), text.left(40))
                       .arg(need.width())
                       .arg(need.height())
                       .arg(c->width())
                       .arg(c->height());
    }
    return cut;
}

}  // namespace vellox_test
