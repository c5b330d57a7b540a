#pragma once
// What one stamping run knows about the file it wrote, handed from the page
// loop to the finishing step (range name or pieces) and to the report.

#include "platform/file_io.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

struct StampedFile {
    QString source;        // the stamped PDF (absolute path)
    QString outFile;       // the written file (absolute path)
    std::shared_ptr<const HeldFolder> folder;  // the destination folder, held for the run
    QString workName;      // the file's name there until it takes its final name
    int written = -1;      // the written file, open for reading until the run ends
    QString outName;       // its name in the destination folder
    QString number;        // the document number after the page loop
    QString last;          // the number of the last stamped page
    int64_t n = 0;         // pages the run covered
    QStringList numbers;   // the number of each stamped page, in page order
    QList<int64_t> pages;  // the stamped pages, ascending
    bool cancelled = false;  // the user cancelled the file when its final name was taken
    bool toldGone = false;   // the user was told the file left the destination folder
};
