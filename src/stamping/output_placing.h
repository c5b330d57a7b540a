#pragma once
// Where a stamped file ends up. A stamping run holds its destination folder
// open from the start, so that every file it makes, names or removes is in
// that folder whatever becomes of the folder's path meanwhile. It writes
// under a name of its own there (a hidden work file it creates itself) and gives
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
#include <memory>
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
// destination folder (held open for the whole run) for the stamped document
// to be written under, and open for writing. Removed from that folder when
// the holder goes, unless it took its final name.
class WorkFile
{
public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Makes the file in `folder`, hidden and named after `wanted` as far as
    // the file system's name length allows; false when it cannot (why:
    // error(); the user was not told).
    bool create(const std::shared_ptr<const HeldFolder>& folder, const QString& wanted);
    const std::optional<IoError>& error() const { return m_error; }
    // Its name in the folder, and the open file the document is written to.
    const QString& name() const { return m_name; }
    int descriptor() const { return m_fd; }
    // The file has taken its final name: nothing is left to remove.
    void placed();
    // Removes the file now.
    void discard();

private:
    void close();

    std::shared_ptr<const HeldFolder> m_folder;
    QString m_name;
    int m_fd = -1;
    std::optional<IoError> m_error;
};

struct Placed {
    // FolderGone: the folder was moved, removed or replaced since the run
    // opened it; its path no longer leads there, so nothing takes a name.
    enum Outcome { Done, Cancelled, Failed, FolderGone } outcome = Failed;
    QString path;                  // Done: where the file now is
    std::optional<IoError> error;  // Failed: why (the user was not told)
};

// Gives the file `work` of `folder` the name `wanted` there, asking the user
// when the name is taken (or taking the list's answer for the rest).
// Cancelled and Failed leave the work file where it is (its holder removes
// it).
Placed place(const HeldFolder& folder, const QString& work, const QString& wanted, const Placing& how);

// The first of `name`, `name` with " (2)", " (3)", ... that names nothing in
// `folder`; empty when none is found.
QString freeName(const HeldFolder& folder, const QString& name);

}  // namespace output_placing
