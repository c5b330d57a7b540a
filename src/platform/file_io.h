#pragma once
// File input and output with the system's error form: a failure carries the
// system's error number and message, and is shown to the user as
// "Error : " + number + " " + message.

#include <QByteArray>
#include <QString>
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
