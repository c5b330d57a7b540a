#pragma once
// What one stamping run knows about the file it wrote, handed from the page
// loop to the finishing step (range name or pieces) and to the report.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct StampedFile {
    QString source;        // the stamped PDF (absolute path)
    QString outFile;       // the written file (absolute path)
    QString outName;       // its name in the destination folder
    QString number;        // the document number after the page loop
    QString last;          // the number of the last stamped page
    int64_t n = 0;         // pages the run covered
    QStringList numbers;   // the number of each stamped page, in page order
    QList<int64_t> pages;  // the stamped pages, ascending
    bool cancelled = false;  // the user cancelled the file when its final name was taken
};
