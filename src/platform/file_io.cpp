/*
 * Wraps POSIX file calls so that each failure comes back as an IoError carrying errno and the
 * system's message, which reportIoError shows in a desktop message box behind the words the
 * application registers through setWords. A whole-file write goes to a temporary file in the
 * target's folder, which is synced and then renamed over the target. A rename that must not
 * replace anything tries renameat2, then a hard link, then a placeholder file. HeldFolder keeps an
 * O_PATH descriptor so that later calls work relative to that very folder, and it runs the
 * beforeChange hook before steps that change it. TextLineReader reads a regular file in 64 KiB
 * chunks and splits it into capped UTF-8 lines.
 */
#include "platform/file_io.h"

#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Pairs the number with strerror's text, decoded through the local 8-bit encoding.
IoError IoError::fromErrno(int code)
{
    return IoError{code, QString::fromLocal8Bit(std::strerror(code))};
}

namespace {
// The application's prefix for error texts; it stays null until setWords is called, and text()
// then begins at the number.
QString (*errorWords)() = nullptr;
}  // namespace

void IoError::setWords(QString (*words)())
{
    errorWords = words;
}

QString IoError::text() const
{
    // With words W, error number N and message M, the result is W + N + " " + M.
    return (errorWords ? errorWords() : QString()) + QString::number(code) + QLatin1Char(' ') + message;
}

void reportIoError(const IoError& error, const QString& explanation)
{
    Desktop::instance().messageBox(error.text(), explanation);
}

namespace {

// Turns a Qt path into the bytes the system calls take: native separators first, then Qt's local
// file-name encoding.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

// write() until everything is out; false with errno set on failure.
bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    // A write may take only part of the data, so the pointer and the count move on by what was
    // written until nothing is left; EINTR repeats the same call.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

std::optional<IoError> writeFileAtomically(const QString& path, const QByteArray& data)
{
    // Made absolute first, so the folder for the temporary file is known even when the path is
    // relative.
    QString target = QFileInfo(path).absoluteFilePath();
    const QFileInfo targetInfo(target);
    // A dangling link has no canonical path, so its own path is kept and the final rename replaces
    // the link itself.
    if (targetInfo.isSymLink() && !targetInfo.canonicalFilePath().isEmpty())
        target = targetInfo.canonicalFilePath();
    const QFileInfo finalInfo(target);
    const QString folder = finalInfo.absolutePath();

    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones (0666 less the process's umask, applied by open()).
    struct stat previous {};
    // stat follows links, so this reads the mode of the file that is about to be replaced; when
    // nothing exists there, hadPrevious is simply false.
    const bool hadPrevious = ::stat(nativePath(target).constData(), &previous) == 0;

    // The new file is named after the target, as far as the file system's
    // name length leaves room for the rest of its name.
    const long nameMax = ::pathconf(nativePath(folder).constData(), _PC_NAME_MAX);
    // The temporary name adds 14 bytes around the stem (a leading dot, a dot, eight hex digits and
    // ".tmp"), which is what sizeof gives for this literal with its terminating zero. With a limit
    // of 255 the stem keeps at most 241 bytes, and an unknown limit counts as 255.
    const qsizetype room = qMax<qsizetype>(1, (nameMax > 0 ? nameMax : 255) - qsizetype(sizeof ".01234567.tmp"));
    QByteArray stem = QFile::encodeName(finalInfo.fileName());
    if (stem.size() > room) {
        qsizetype end = room;
        // The cut keeps bytes 0 to end-1; stepping back while byte `end` is a continuation byte
        // moves the cut to the start of that character.
        while (end > 0 && (uchar(stem.at(end)) & 0xC0) == 0x80)  // not inside a UTF-8 sequence
            --end;
        stem.truncate(end);
    }

    int fd = -1;
    QByteArray tempName;
    // Up to 100 random names are tried; O_EXCL makes open fail with EEXIST on a taken name, so
    // only a file made here is ever opened, and any other failure ends at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = nativePath(folder) + "/." + stem + "."
                 + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + ".tmp";
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return IoError::fromErrno(errno);
    }
    // Every one of the 100 names was taken.
    if (fd < 0)
        return IoError::fromErrno(EEXIST);

    // Closes the descriptor if it is still open and removes the temporary file, so a failure after
    // creation leaves nothing behind; errno is read as the argument, before these calls can change
    // it.
    auto fail = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        return IoError::fromErrno(code);
    };
    // Only a regular file's mode is copied, setuid, setgid and sticky bits included through the
    // 07777 mask; in every other case the file keeps the mode open() gave it.
    if (hadPrevious && S_ISREG(previous.st_mode) && ::fchmod(fd, previous.st_mode & 07777) != 0)
        return fail(errno);
    if (!writeAll(fd, data))
        return fail(errno);
    // The data must be on disk before the rename, or a crash could leave the target naming an
    // empty or partial file.
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    // Marked closed before the result is checked, so fail() does not close the descriptor a second
    // time.
    fd = -1;
    if (closed != 0)
        return fail(errno);
    // The temporary file sits in the same folder and so on the same file system, as rename
    // requires; the target is replaced in one step.
    if (::rename(tempName.constData(), nativePath(target).constData()) != 0)
        return fail(errno);
    return std::nullopt;
}

std::optional<IoError> createNewFile(const QString& path)
{
    int fd;
    do {
        // With O_CREAT, O_EXCL gives EEXIST for anything already at the path, a dangling link
        // included, instead of opening it; EINTR retries.
        fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return IoError::fromErrno(errno);
    // When close fails, the new file's state is unknown, so it is removed; errno is saved first
    // because unlink may overwrite it.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(nativePath(path).constData());
        return IoError::fromErrno(code);
    }
    return std::nullopt;
}

namespace {

// Gives `from` (in the folder `fromDir`) the name `to` (in `toDir`) without
// ever replacing anything: 0, or the system's error number (EEXIST when the
// name is taken, a dangling link included).
int renameWithoutReplacingAt(int fromDir, const QByteArray& from, int toDir, const QByteArray& to)
{
    // Tests set renameOnlyByReplacing to go straight to the placeholder method.
    if (!renameOnlyByReplacing) {
        if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        // EINVAL, ENOSYS and ENOTSUP say the call or its flag is unsupported here; any other
        // failure, EEXIST included, is the answer.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return errno;
        // The file system cannot rename without replacing in one call: a
        // second name made with a link is refused when the name is taken,
        // and the first name then goes.
        if (::linkat(fromDir, from.constData(), toDir, to.constData(), 0) == 0) {
            ::unlinkat(fromDir, from.constData(), 0);
            return 0;
        }
        // EEXIST means the name is taken; only the errors saying links are unsupported go on to
        // the placeholder.
        if (errno == EEXIST || (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP))
            return errno;
    }
    // Nor links (a FAT file system, for one): the name is taken first by an
    // empty file of our own, made only when nothing has that name; the file
    // then replaces that placeholder, so nothing else is ever replaced.
    int fd;
    do {
        // O_EXCL with O_NOFOLLOW makes the placeholder only when nothing, not even a dangling
        // link, has the name; mode 0600 keeps it private while it exists.
        fd = ::openat(toDir, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    struct stat placeholder {};
    // The placeholder's device and inode are kept so that it can be recognised later.
    const bool known = ::fstat(fd, &placeholder) == 0;
    ::close(fd);
    if (::renameat(fromDir, from.constData(), toDir, to.constData()) == 0)
        return 0;
    const int code = errno;
    // The placeholder goes, as long as it is still the one made here.
    struct stat now {};
    // The name is removed only while it still leads to the same device and inode; a file put there
    // meanwhile, or a failed fstat, leaves it alone.
    if (known && ::fstatat(toDir, to.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == placeholder.st_dev
        && now.st_ino == placeholder.st_ino)
        ::unlinkat(toDir, to.constData(), 0);
    return code;
}

// 0 means success; any other number becomes an IoError.
std::optional<IoError> errorOf(int code)
{
    if (code == 0)
        return std::nullopt;
    return IoError::fromErrno(code);
}

}  // namespace

std::optional<IoError> renameWithoutReplacing(const QString& from, const QString& to)
{
    // AT_FDCWD resolves both paths as plain rename does, relative paths against the current
    // folder.
    return errorOf(renameWithoutReplacingAt(AT_FDCWD, nativePath(from), AT_FDCWD, nativePath(to)));
}

std::optional<IoError> renameReplacing(const QString& from, const QString& to)
{
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        return IoError::fromErrno(errno);
    return std::nullopt;
}

HeldFolder::~HeldFolder()
{
    // The destructor owns the descriptor and closes it; copying is deleted, so it is closed only
    // once.
    if (m_fd >= 0)
        ::close(m_fd);
}

// The folder is held by a path descriptor: it reaches the names in the
// folder without needing the right to list them.
std::optional<IoError> HeldFolder::open(const QString& path)
{
    int fd;
    do {
        // O_PATH opens the folder only for lookups relative to it; EINTR retries.
        fd = ::open(nativePath(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return IoError::fromErrno(errno);
    // The old descriptor is closed only once the new one is in hand, so a failed open keeps the
    // folder that was held before.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    // Stored absolute and cleaned, so filePath builds readable paths from it.
    m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return std::nullopt;
}

namespace {

void beforeFolderChange()
{
    if (HeldFolder::beforeChange)
        HeldFolder::beforeChange();
}

}  // namespace

std::optional<IoError> HeldFolder::open(const HeldFolder& parent, const QString& name)
{
    // The hook runs before the lookup, so a test can swap what sits at this name.
    beforeFolderChange();
    int fd;
    do {
        // The lookup is relative to the parent's descriptor, so a rename of the parent's path does
        // not change where it looks; O_NOFOLLOW keeps a link at `name` from being followed.
        fd = ::openat(parent.m_fd, QFile::encodeName(name).constData(),
                      O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return IoError::fromErrno(errno);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    // Built from the parent's path and the name; it is used only for display.
    m_path = parent.filePath(name);
    return std::nullopt;
}

QString HeldFolder::filePath(const QString& name) const
{
    // Avoids a doubled slash when the path already ends in one, as "/" does.
    return m_path.endsWith(QLatin1Char('/')) ? m_path + name : m_path + QLatin1Char('/') + name;
}

bool HeldFolder::stillAtPath() const
{
    struct stat held {}, there {};
    // Compares the device and inode of the held folder with what the path names now; stat follows
    // links, so a link at the path leading to this same folder still counts.
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(nativePath(m_path).constData(), &there) == 0
        && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

bool HeldFolder::removed() const
{
    // A removed folder has no name left anywhere.
    struct stat held {};
    // No descriptor, or a failed fstat, reads as not removed.
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && held.st_nlink == 0;
}

int HeldFolder::maxNameBytes() const
{
    const long limit = m_fd >= 0 ? ::fpathconf(m_fd, _PC_NAME_MAX) : -1;
    // A value at or below zero (unknown) or above 4096 falls back to 255.
    return limit <= 0 || limit > 4096 ? 255 : int(limit);
}

std::optional<IoError> HeldFolder::createFile(const QString& name, int* fd) const
{
    beforeFolderChange();
    int made;
    do {
        // O_EXCL with O_NOFOLLOW never opens or follows anything already there, and O_RDWR lets
        // the caller read back what it wrote; *fd is set only on success.
        made = ::openat(m_fd, QFile::encodeName(name).constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (made < 0 && errno == EINTR);
    if (made < 0)
        return IoError::fromErrno(errno);
    *fd = made;
    return std::nullopt;
}

QDateTime fileCreationTime(int fd)
{
    struct statx st {};
    // An empty path with AT_EMPTY_PATH asks about the descriptor itself.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &st) != 0)
        return QDateTime();
    // stx_mask tells which times the file system filled in; the birth time is used only when it is
    // present.
    const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
    // Milliseconds since the epoch: tv_sec 10 with tv_nsec 500000000 gives 10500.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

std::optional<IoError> HeldFolder::makeFolder(const QString& name) const
{
    beforeFolderChange();
    // Mode 0777 less the umask, as mkdir applies it.
    if (::mkdirat(m_fd, QFile::encodeName(name).constData(), 0777) != 0)
        return IoError::fromErrno(errno);
    return std::nullopt;
}

bool HeldFolder::holds(const QString& name) const
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link count as present even when it leads nowhere.
    return ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool HeldFolder::holdsFolder(const QString& name) const
{
    struct stat st {};
    // Flag 0 follows links, so a link to a folder counts as a folder.
    return ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool HeldFolder::holdsSameFile(const QString& name, const QString& path) const
{
    struct stat here {}, there {};
    // Both lookups follow links and compare device and inode, so a hard link or a link to the same
    // file matches.
    return ::fstatat(m_fd, QFile::encodeName(name).constData(), &here, 0) == 0
        && ::stat(nativePath(path).constData(), &there) == 0 && here.st_dev == there.st_dev
        && here.st_ino == there.st_ino;
}

bool HeldFolder::holdsFile(const QString& name, int fd) const
{
    struct stat here {}, file {};
    // A link count of zero means the open file was removed; the lookup does not follow links, so a
    // link at `name` pointing to the file does not match.
    return fd >= 0 && ::fstat(fd, &file) == 0 && file.st_nlink > 0
        && ::fstatat(m_fd, QFile::encodeName(name).constData(), &here, AT_SYMLINK_NOFOLLOW) == 0
        && here.st_dev == file.st_dev && here.st_ino == file.st_ino;
}

std::optional<IoError> HeldFolder::renameWithoutReplacing(const QString& from, const QString& to) const
{
    beforeFolderChange();
    // Both names resolve in the same held folder.
    return errorOf(renameWithoutReplacingAt(m_fd, QFile::encodeName(from), m_fd, QFile::encodeName(to)));
}

std::optional<IoError> HeldFolder::renameReplacing(const QString& from, const QString& to) const
{
    beforeFolderChange();
    // renameat replaces `to` in one step, inside this folder.
    if (::renameat(m_fd, QFile::encodeName(from).constData(), m_fd, QFile::encodeName(to).constData()) != 0)
        return IoError::fromErrno(errno);
    return std::nullopt;
}

// unlinkat without AT_REMOVEDIR fails on a folder; its result is not returned.
void HeldFolder::remove(const QString& name) const
{
    ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0);
}

// AT_REMOVEDIR removes the folder only when it is empty; the result is not returned.
void HeldFolder::removeFolder(const QString& name) const
{
    ::unlinkat(m_fd, QFile::encodeName(name).constData(), AT_REMOVEDIR);
}

// The cap counts bytes of UTF-8, before decoding.
TextLineReader::TextLineReader(qsizetype maxLineBytes) : m_maxLine(maxLineBytes) {}

TextLineReader::~TextLineReader()
{
    close();
}

std::optional<IoError> TextLineReader::open(const QString& path)
{
    // Every piece of state is reset, so one reader can be reused for several files one after
    // another.
    close();
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_started = false;
    m_error.reset();
    const QByteArray name = nativePath(path);
    int fd;
    do {
        // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return m_error = IoError::fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::close(fd);
        return m_error = IoError::fromErrno(code);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder gives EISDIR; a device, pipe or socket gives EINVAL.
        return m_error = IoError::fromErrno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // The file is regular: reads never block, so the non-blocking flag (which
    // only kept open() from waiting on a pipe) can go.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    return std::nullopt;
}

void TextLineReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TextLineReader::fill()
{
    // Nothing more is read after the end, after a failure or without an open file.
    if (m_eof || m_error || m_fd < 0)
        return false;
    // Consumed bytes are dropped first; every caller calls fill only once all buffered bytes are
    // used, so the buffer restarts empty and never holds more than one 64 KiB chunk.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    constexpr qsizetype chunk = 64 * 1024;
    const qsizetype old = m_buffer.size();
    // The buffer grows by a chunk, the read fills the new part, and the buffer then shrinks to the
    // bytes that arrived.
    m_buffer.resize(old + chunk);
    ssize_t n;
    do {
        n = ::read(m_fd, m_buffer.data() + old, size_t(chunk));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        m_error = IoError::fromErrno(errno);
        m_buffer.resize(old);
        return false;
    }
    m_buffer.resize(old + n);
    // A read of zero bytes is the end of the file.
    if (n == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

bool TextLineReader::atEnd()
{
    // More is read only once all buffered bytes are consumed; the answer is true when fill meets
    // the end or a failure.
    while (m_pos >= m_buffer.size()) {
        if (!fill())
            return true;
    }
    return false;
}

QString TextLineReader::readLine()
{
    if (atEnd())
        return QString();
    QByteArray line;
    bool cut = false;
    for (;;) {
        const char* begin = m_buffer.constData() + m_pos;
        const qsizetype avail = m_buffer.size() - m_pos;
        qsizetype end = 0;
        // Finds the first "\n" or "\r" among the buffered bytes.
        while (end < avail && begin[end] != '\n' && begin[end] != '\r')
            ++end;
        if (!cut) {
            // Bytes still allowed under the cap. Once the cap is reached, cut is set, and the rest
            // of the line is scanned but not kept: with a cap of 10, a 25-byte line keeps its
            // first 10 bytes.
            const qsizetype room = m_maxLine - line.size();
            if (end > room) {
                line.append(begin, room);
                cut = true;
            } else {
                line.append(begin, end);
            }
        }
        m_pos += end;
        if (end < avail) {
            // A line end: "\r\n" counts as one.
            const char c = m_buffer.at(m_pos);
            ++m_pos;
            // After "\r", the "\n" may lie in the next chunk; fill loads it so that "\r\n" is not
            // taken as two line ends.
            if (c == '\r') {
                if (m_pos >= m_buffer.size())
                    fill();
                if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == '\n')
                    ++m_pos;
            }
            break;
        }
        if (!fill())
            break;  // the last line has no line end
    }
    // A read failure gives an empty result, even when part of the line was already read.
    if (m_error)
        return QString();
    if (cut) {
        // Do not leave half of a UTF-8 sequence at the cut.
        qsizetype lead = line.size() - 1;
        // Walks back over at most three continuation bytes to the lead byte of the last character.
        while (lead >= 0 && line.size() - lead < 4 && (uchar(line.at(lead)) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const uchar c = uchar(line.at(lead));
            // The lead byte gives the sequence length, and a sequence that runs past the cut is
            // dropped: a cut ending in E2 82 has lead E2 with length 3, one byte short, so both
            // bytes go.
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (lead + length > line.size())
                line.truncate(lead);
        }
    }
    QString text = QString::fromUtf8(line);
    if (!m_started) {
        m_started = true;
        // A byte order mark decodes to U+FEFF and is removed only at the start of the first line.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    return text;
}
