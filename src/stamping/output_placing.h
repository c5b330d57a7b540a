#pragma once
// Where a stamped file ends up. A stamping run writes under a name of its own
// in the destination folder (a hidden work file it creates itself) and gives
// the file its final name only once the file is whole and that name is known
// (the name rule's name, the range name). A file already there under that
// name is never replaced without the user's say: they are asked, with the
// file named, to replace it, to keep both (the new file then takes the first
// free "name (k).pdf") or to cancel this file. Replace keeps the older file
// whole until the new one takes its place in one step; Cancel removes the
// run's own file, so nothing is left behind. The stamped source itself and a
// folder of that name are never replaced: both are kept without a question.

#include "platform/desktop.h"
#include "platform/file_io.h"

#include <QString>
#include <optional>

namespace output_placing {

// The answer the user gave once for the rest of a list of files.
struct ListAnswer {
    std::optional<Desktop::NameTakenAnswer> forRest;
};

// What the run knows when it places its file.
struct Placing {
    QString source;               // the stamped PDF: never replaced
    bool inList = false;          // a list of files is being stamped
    ListAnswer* answer = nullptr; // the list's answer for the rest (with inList)
};

// The run's work file: a new, empty file of a name of its own, made in the
// destination folder for the stamped document to be written under. Removed
// when the holder goes, unless it took its final name.
class WorkFile
{
public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Makes the file in `folder`, hidden and named after `wanted` as far as
    // the file system's name length allows; false after telling the user why
    // not.
    bool create(const QString& folder, const QString& wanted);
    const QString& path() const { return m_path; }
    // The file has taken its final name: nothing is left to remove.
    void placed() { m_path.clear(); }
    // Removes the file now.
    void discard();

private:
    QString m_path;
};

struct Placed {
    enum Outcome { Done, Cancelled, Failed } outcome = Failed;
    QString path;                  // Done: where the file now is
    std::optional<IoError> error;  // Failed: why (the user was not told)
};

// Gives the file at `work` the name `wanted` in its folder, asking the user
// when the name is taken (or taking the list's answer for the rest).
// Cancelled and Failed leave the work file where it is (its holder removes
// it).
Placed place(const QString& work, const QString& wanted, const Placing& how);

}  // namespace output_placing
