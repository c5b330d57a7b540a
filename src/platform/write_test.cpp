/*
 * Checks that a folder accepts new files by creating a uniquely named hidden file there, writing
 * one line into it, then closing and removing it. probe returns the failure, and folderIsWritable
 * shows it through reportIoError and returns false.
 */
#include "platform/write_test.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace WriteTest {

std::optional<IoError> probe(const QString& folder)
{
    // An empty folder name is refused with ENOENT instead of being resolved against the current
    // folder.
    if (folder.isEmpty())
        return IoError::fromErrno(ENOENT);
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        // 64 random bits as 16 hex digits; a taken name moves on to another try, up to 100 tries.
        const QString name = QStringLiteral(".vellox-write-test-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(base + name));
        // O_EXCL: the test only ever works on a file it has just created itself.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return IoError::fromErrno(errno);
        }
        static const char line[] = "Vellox write test\n";
        ssize_t written;
        do {
            written = ::write(fd, line, sizeof line - 1);
        } while (written < 0 && errno == EINTR);
        // A short write counts as ENOSPC, and the first failure among write, close and unlink is
        // kept; unlink runs even after a failed write.
        int code = written == ssize_t(sizeof line - 1) ? 0 : (written < 0 ? errno : ENOSPC);
        if (::close(fd) != 0 && code == 0)
            code = errno;
        if (::unlink(path.constData()) != 0 && code == 0)
            code = errno;
        if (code != 0)
            return IoError::fromErrno(code);
        return std::nullopt;
    }
    // Every one of the 100 names was taken.
    return IoError::fromErrno(EEXIST);
}

bool folderIsWritable(const QString& folder)
{
    const std::optional<IoError> error = probe(folder);
    if (error)
        reportIoError(*error, QDir::toNativeSeparators(folder));
    return !error;
}

}  // namespace WriteTest
