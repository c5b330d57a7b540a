#pragma once
// File input and output with the system's error form: a failure carries the
// system's error number and message, and is shown to the user as
// "Error : " + number + " " + message.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct IoError {
    int code = 0;      // the system's error number (errno)
    QString message;   // the system's message for it

    static IoError fromErrno(int code);
    // "Error : " (in the user's language), the number, one blank, the message.
    QString text() const;
    // The words before the number: the application passes in its text for
    // them (shared/translation.cpp), as this layer takes no texts of its own.
    static void setWords(QString (*words)());
};

// Shows `error` in a message box through the Desktop seam, with
// `explanation` (the file or folder concerned) below it.
void reportIoError(const IoError& error, const QString& explanation = QString());

// Replaces (or creates) `path` with `data` so that the file is always either
// the previous one whole or the new one whole: the data goes to a new file
// beside it, which is flushed to disk and then renamed over `path`. A link at
// `path` is followed, so the file it points at is replaced. The previous
// file's permissions are kept. Nothing is left behind on failure.
std::optional<IoError> writeFileAtomically(const QString& path, const QByteArray& data);

// Creates `path` as a new, empty file: never opens or replaces anything that
// is already there (EEXIST then).
std::optional<IoError> createNewFile(const QString& path);

// Gives the file at `from` the path `to` on the same file system without ever
// replacing anything: EEXIST when something of that name is already there
// (a dangling link included).
std::optional<IoError> renameWithoutReplacing(const QString& from, const QString& to);

// Gives the file at `from` the path `to`, replacing what is there in one
// step: `to` names the previous file whole until it names the new one.
std::optional<IoError> renameReplacing(const QString& from, const QString& to);

// Some file systems (FAT, for one) can neither rename without replacing nor
// make a second name with a link. There, a name is taken first by a new,
// empty file made only when nothing has that name (a placeholder of our
// own), which the file then replaces. Tests set this to take every name that
// way on any file system.
inline bool renameOnlyByReplacing = false;

// When the open file `fd` was made: its birth time where the file system
// keeps one, else its last modification; invalid when it cannot tell.
QDateTime fileCreationTime(int fd);

// A folder held open: every operation below is made in that very folder,
// whatever becomes of its path meanwhile (renamed, removed, replaced by a
// link to another folder). Names are plain names inside it, never paths.
class HeldFolder
{
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder at `path` (a link there is followed once, now).
    std::optional<IoError> open(const QString& path);
    // Opens the folder `name` inside `parent`; a link there is refused.
    std::optional<IoError> open(const HeldFolder& parent, const QString& name);
    bool isOpen() const { return m_fd >= 0; }
    // The path it was opened from, and `name` inside it: for messages and
    // for the user, never for reaching the files.
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;
    // True while its path still leads to this folder (not moved, removed or
    // replaced since it was opened).
    bool stillAtPath() const;
    // True when the folder itself was removed since it was opened.
    bool removed() const;
    // The longest file name its file system takes, in bytes (255 when it
    // cannot tell).
    int maxNameBytes() const;

    // Creates `name` new and empty, never opening anything already there (a
    // dangling link included: EEXIST), and opens it for writing and reading
    // back; `fd` is then the caller's to close.
    std::optional<IoError> createFile(const QString& name, int* fd) const;
    std::optional<IoError> makeFolder(const QString& name) const;
    // True when something has the name `name` (a dangling link included).
    bool holds(const QString& name) const;
    // True when `name` leads to a folder (links followed).
    bool holdsFolder(const QString& name) const;
    // True when `name` is the file at `path`, under any name of it.
    bool holdsSameFile(const QString& name, const QString& path) const;
    // True when `name` (not a link) is the open file `fd`, still in this
    // folder: not another file put at its name, nor the file removed.
    bool holdsFile(const QString& name, int fd) const;
    // As renameWithoutReplacing and renameReplacing, inside the folder.
    std::optional<IoError> renameWithoutReplacing(const QString& from, const QString& to) const;
    std::optional<IoError> renameReplacing(const QString& from, const QString& to) const;
    // Removes the file `name` (not a folder).
    void remove(const QString& name) const;
    // Removes the empty folder `name`.
    void removeFolder(const QString& name) const;

    // Called before each step that changes a held folder (a file or folder
    // made or opened in it, a name given): tests set it to change the file
    // system at that very step.
    static inline std::function<void()> beforeChange;

private:
    int m_fd = -1;
    QString m_path;
};

// Reads a text file line by line, as UTF-8. A line ends at "\n", "\r\n" or
// "\r"; the line end is not part of the line. Reading past the end gives empty
// lines. A line longer than the cap is cut to the cap (the rest of it is
// skipped), so any file can be read in bounded memory.
class TextLineReader
{
public:
    explicit TextLineReader(qsizetype maxLineBytes = 64 * 1024);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // Opens a regular file for reading; a folder or a device is refused.
    std::optional<IoError> open(const QString& path);
    // True when no data is left (or reading failed).
    bool atEnd();
    // The next line; empty past the end and after a failure.
    QString readLine();
    // The first failure met while reading, if any.
    const std::optional<IoError>& error() const { return m_error; }
    void close();

private:
    bool fill();  // reads more data into the buffer; false at the end or on failure

    int m_fd = -1;
    qsizetype m_maxLine;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_started = false;
    std::optional<IoError> m_error;
};
