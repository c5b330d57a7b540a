#include "main_window_case.h"

#include "shared/globals.h"
#include "dialogs/list_to_stamp.h"
#include "dialogs/window_list.h"

#include <QApplication>
#include <QTreeWidget>

void MainWindowCase::init()
{
    VelloxTestCase::init();
    beforeWindow();
    w = std::make_unique<Window1>();
}

void MainWindowCase::cleanup()
{
    for (List_to_stamp* l : vellox_test::openLists())
        delete l;
    w.reset();
    delete Globals::mWindow_List;
    Globals::mWindow_List = nullptr;
    VelloxTestCase::cleanup();
}

namespace vellox_test {

QList<List_to_stamp*> openLists()
{
    QList<List_to_stamp*> lists;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* l = qobject_cast<List_to_stamp*>(w); l && l->isVisible())
            lists << l;
    }
    return lists;
}

QStringList rowNames(List_to_stamp* list)
{
    QStringList names;
    for (int i = 0; i < list->Listbox1()->topLevelItemCount(); ++i)
        names << list->Listbox1()->topLevelItem(i)->text(0);
    return names;
}

}  // namespace vellox_test
