/*
 * Wraps POSIX calls for the engine's local files: it converts QString paths to and from the
 * locale's byte encoding, tidies paths without touching the disk, reads file facts, and creates,
 * renames and removes files. The byte-string functions take paths in the form encode gives and
 * decode reads back. Failures are reported as strerror text through an optional QString pointer.
 */
#include "pdf/local_file.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace local_file {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string encode(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString decode(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

// A relative path is joined to the working directory, then "." and empty parts are dropped and
// ".." removes the part before it, without resolving links. For example, "a/../b" in "/home/u"
// gives "/home/u/b", and ".." at the root stays "/". If getcwd fails, the path is taken from the
// root.
std::string absolute(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::vector<char> buf(PATH_MAX);
        const char* cwd = ::getcwd(buf.data(), buf.size());
        full = std::string(cwd ? cwd : "") + "/" + full;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that the text after the last slash is still read.
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += "/" + part;
    return clean.empty() ? std::string("/") : clean;
}

std::string fileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a" and a name with no slash both give "/".
std::string folderOf(const std::string& absolutePath)
{
    const size_t slash = absolutePath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return absolutePath.substr(0, slash);
}

// 255 is used when pathconf fails or gives no limit.
size_t maxNameBytes(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? size_t(limit) : 255;
}

// Shortens the name to at most `bytes` bytes without splitting a UTF-8 sequence. For example, "aé"
// (61 C3 A9) cut to 2 stops at the continuation byte A9, steps back to 1 and gives "a".
std::string cut(const std::string& name, size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    size_t end = bytes;
    // Back to the start of the sequence the cut falls in.
    while (end > 0 && (uint8_t(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

Info info(const std::string& path)
{
    Info i;
    struct stat st;
    // Info stays at its defaults (exists false) for an empty path or a failed stat, which follows
    // links.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return i;
    i.exists = true;
    i.isFile = S_ISREG(st.st_mode);
    i.isDir = S_ISDIR(st.st_mode);
    i.size = int64_t(st.st_size);
    return i;
}

bool writable(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK) == 0;
}

std::string canonical(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

int openNew(const std::string& path, QString* error)
{
    // O_EXCL makes this fail when the path already exists, so no file is overwritten; umask
    // narrows 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && error)
        *error = reason(errno);
    return fd;
}


bool rename(const std::string& from, const std::string& to, QString* error)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (error)
        *error = reason(errno);
    return false;
}

void remove(const std::string& path)
{
    ::unlink(path.c_str());
}

}  // namespace local_file
