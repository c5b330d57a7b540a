#pragma once
// The two file types the application declares: its own stamp-data files and
// PDF files. The dialogs filter on them; the PDF type's name is also the type
// by which dropped and chosen files are recognised as PDF.

#include <QString>
#include <QStringList>

struct FileType
{
    QString name;
    QString extensions;        // entries joined by ";", each with its dot: ".vlxdt;.VLXDT"
    QString macType;           // four characters, or empty
    QString macCreator;        // four characters, or empty
    QString mimeType;
    bool imported = true;      // a type the application uses but does not own
    QString conformsTo;
    QString uniformTypeIdentifier;
    // The type's name for people ("PDF files"), in English; file dialogs show
    // it in the user's language.
    const char* humanName = "";

    // The extensions as a list (".pdf").
    QStringList extensionList() const;
    // Glob patterns for a file dialog, every extension in lower and upper case
    // ("*.vlxdt *.VLXDT"): file dialogs on Linux compare names with case.
    QStringList patterns() const;
    // The human name in the user's language ("PDF files", "Fichiers PDF").
    QString displayName() const;
    // The Qt dialog filter: "Vellox data (*.vlxdt *.VLXDT)", "PDF files (*.pdf *.PDF)".
    QString dialogFilter() const;
    // Whether a file name carries one of the extensions, whatever its case.
    bool matches(const QString& fileName) const;
};

// Sets up both types, the stamp-data type first, then the PDF type. Safe to call
// again; the accessors set the types up themselves on first use.
void setupFileTypes();

namespace FileTypeGroup1 {
// The stamp-data type "Vellox data", extensions .vlxdt and .VLXDT.
const FileType& VelloxFile();
}  // namespace FileTypeGroup1

namespace FileTypes1 {
// The PDF type "application/pdf", extension .pdf.
const FileType& Pdf();
// The stamp-data type, also reachable from here.
inline const FileType& VelloxFile() { return FileTypeGroup1::VelloxFile(); }
}  // namespace FileTypes1
