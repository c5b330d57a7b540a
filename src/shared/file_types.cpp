/*
 * Builds the two FileType records lazily, on first access, and derives from their extension
 * strings the lists, glob patterns, dialog filters and name matching that the dialogs use.
 */
#include "shared/file_types.h"

#include <QCoreApplication>
#include <memory>

QStringList FileType::extensionList() const
{
    // Empty entries, such as one after a trailing semicolon, are skipped.
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList FileType::patterns() const
{
    QStringList out;
    for (const QString& ext : extensionList()) {
        // Each extension yields a lower-case and an upper-case pattern, and duplicates are
        // dropped: ".vlxdt;.VLXDT" gives four candidates but only "*.vlxdt *.VLXDT".
        for (const QString& form : {ext.toLower(), ext.toUpper()}) {
            const QString pattern = QLatin1Char('*') + form;
            if (!out.contains(pattern))
                out << pattern;
        }
    }
    return out;
}

QString FileType::displayName() const
{
    // The context "FileTypes" matches the one under which setupFileTypes marks the names for
    // translation.
    return QCoreApplication::translate("FileTypes", humanName);
}

QString FileType::dialogFilter() const
{
    return displayName() + QStringLiteral(" (") + patterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString& fileName) const
{
    // The name must be longer than the extension, so a name that is only ".pdf" does not match.
    for (const QString& ext : extensionList())
        if (fileName.size() > ext.size() && fileName.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {
std::unique_ptr<FileType> velloxFile;
std::unique_ptr<FileType> pdf;
}  // namespace

void setupFileTypes()
{
    // Each type is created only when it is missing, so later calls change nothing.
    if (!velloxFile) {
        velloxFile = std::make_unique<FileType>();
        velloxFile->name = QStringLiteral("Vellox data");
        velloxFile->extensions = QStringLiteral(".vlxdt;.VLXDT");
        velloxFile->imported = true;
        velloxFile->humanName = QT_TRANSLATE_NOOP("FileTypes", "Vellox data");
    }
    if (!pdf) {
        pdf = std::make_unique<FileType>();
        pdf->name = QStringLiteral("application/pdf");
        pdf->extensions = QStringLiteral(".pdf");
        pdf->macType = QStringLiteral("PDF ");
        pdf->macCreator = QStringLiteral("prvw");
        pdf->imported = true;
        pdf->conformsTo = QStringLiteral("public.data, public.composite-content");
        pdf->uniformTypeIdentifier = QStringLiteral("com.adobe.pdf");
        pdf->humanName = QT_TRANSLATE_NOOP("FileTypes", "PDF files");
    }
}

const FileType& FileTypeGroup1::VelloxFile()
{
    setupFileTypes();
    return *velloxFile;
}

const FileType& FileTypes1::Pdf()
{
    setupFileTypes();
    return *pdf;
}
