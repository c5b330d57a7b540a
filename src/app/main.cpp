#include "app/app.h"
#include "shared/file_types.h"
#include "shared/globals.h"
#include "app/menubar1.h"
#include "shared/translation.h"
#include "dialogs/window_list.h"
#include "main_window/window1.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

int main(int argc, char** argv)
{
    // Globals hold their initial values from load on.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellox"));
    QApplication::setOrganizationName(QStringLiteral("Vellox"));

    // Texts follow the user's language from the first window and menu on.
    Translation::installTables(QLocale());

    // File types: the stamp-data type, then the PDF type.
    setupFileTypes();

    // The application object with the shared menu bar and its two handlers.
    App app;

    // The main window, the application's default window: built and laid out,
    // given the same menu bar, then opened (its opening binds the File commands
    // to the menu bar and makes the list-of-pieces window) and shown.
    QPointer<Window1> window = Window1::instance();
    if (window->menuWidget() != app.menuBar())
        window->setMenuBar(app.menuBar());
    app.setMainWindow(window);
    window->Event_Open();
    window->show();

    const int result = qapp.exec();

    // Windows go before the application object and the QApplication.
    delete Globals::mWindow_List;
    delete window.data();
    return result;
}
