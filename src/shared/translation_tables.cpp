/*
 * Loads Qt translator objects for a locale, installs them into the application and keeps pointers
 * to them so removeTables can take them out again. The program's own table comes from the l10n
 * folder, and Qt's qtbase table is tried only when that load succeeded.
 */
#include "shared/globals.h"
#include "base/log.h"
#include "shared/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace Translation {

namespace {
// QPointer turns null if a translator is deleted elsewhere, for example along with its parent
// application, so removeTables skips it.
QList<QPointer<QTranslator>> installedTables;

bool install(const QLocale& locale, const QString& baseName, const QString& folder)
{
    // Parenting to the application frees the table with it if it is never removed.
    auto* table = new QTranslator(QCoreApplication::instance());
    // Tries <base>_fr_FR.qm, <base>_fr.qm ... for each of the locale's UI languages.
    if (folder.isEmpty() || !table->load(locale, baseName, QStringLiteral("_"), folder, QStringLiteral(".qm"))
        || table->isEmpty() || !QCoreApplication::installTranslator(table)) {
        delete table;
        return false;
    }
    installedTables.append(table);
    return true;
}
}  // namespace

bool installTables(const QLocale& locale)
{
    if (!QCoreApplication::instance())
        return false;
    const bool installed = install(locale, QStringLiteral("vellox"), Globals::FindFile(QStringLiteral("l10n")));
    qCDebug(lcVellox) << "localisation table for" << locale.name() << (installed ? "installed" : "not found");
    // The toolkit's own texts (OK, Cancel, the file dialogs) follow the same language.
    if (installed)
        install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed;
}

void removeTables()
{
    for (const QPointer<QTranslator>& table : std::as_const(installedTables)) {
        if (table) {
            QCoreApplication::removeTranslator(table);
            delete table;
        }
    }
    installedTables.clear();
}

}  // namespace Translation
