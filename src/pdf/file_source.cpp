#include "pdf/file_source.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QUtil.hh>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

FileSource::FileSource(int fd, std::string name) : m_fd(fd), m_name(std::move(name))
{
}

FileSource::~FileSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qpdf_offset_t FileSource::fileSize()
{
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        QUtil::throw_system_error(m_name + ": size of the file");
    return qpdf_offset_t(st.st_size);
}

void FileSource::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t base = 0;
    if (whence == SEEK_CUR)
        base = m_pos;
    else if (whence == SEEK_END)
        base = fileSize();
    else if (whence != SEEK_SET)
        base = -1;
    if (base < 0 || (offset < 0 && base + offset < 0)) {
        errno = EINVAL;
        QUtil::throw_system_error("seek to " + m_name + ", offset " + std::to_string(offset) + " (" +
                                  std::to_string(whence) + ")");
    }
    m_pos = base + offset;
}

size_t FileSource::readAt(qpdf_offset_t offset, char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, buffer + done, length - done, off_t(offset + qpdf_offset_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw QPDFExc(qpdf_e_system, m_name, "", offset, "read " + std::to_string(length) + " bytes");
        if (n == 0)
            break;
        done += size_t(n);
    }
    return done;
}

size_t FileSource::read(char* buffer, size_t length)
{
    last_offset = m_pos;
    size_t done = 0;
    if (length >= kBlock) {
        done = readAt(m_pos, buffer, length);
    } else if (length > 0) {
        if (m_blockStart < 0 || m_pos < m_blockStart || m_pos + qpdf_offset_t(length) > m_blockStart + qpdf_offset_t(m_block.size())) {
            // Not all of it buffered: the block from here on (unless the
            // file ends within what is buffered).
            const bool endsInBlock = m_blockStart >= 0 && m_pos >= m_blockStart &&
                                     m_pos <= m_blockStart + qpdf_offset_t(m_block.size()) && m_block.size() < kBlock;
            if (!endsInBlock) {
                m_block.resize(kBlock);
                m_block.resize(readAt(m_pos, m_block.data(), kBlock));
                m_blockStart = m_pos;
            }
        }
        const qpdf_offset_t from = m_pos - m_blockStart;
        if (from < qpdf_offset_t(m_block.size())) {
            done = std::min(length, m_block.size() - size_t(from));
            std::memcpy(buffer, m_block.data() + from, done);
        }
    }
    if (done == 0) {
        if (length > 0) {
            // At or past the end: the position is the end, as a file's is.
            m_pos = fileSize();
            last_offset = m_pos;
        }
        return 0;
    }
    m_pos += qpdf_offset_t(done);
    return done;
}

void FileSource::unreadCh(char)
{
    // The character read last goes back (the only use there is).
    if (m_pos > 0)
        --m_pos;
}

qpdf_offset_t FileSource::findAndSkipNextEOL()
{
    // Looked for a short piece at a time: a line usually ends within a few
    // bytes (an object's header, "stream"), and every byte looked at is
    // copied out of the buffer first.
    char buf[256];
    for (;;) {
        const qpdf_offset_t at = m_pos;
        const size_t len = read(buf, sizeof buf);
        if (len == 0)
            return m_pos;
        char* end = buf + len;
        char* p = std::find_if(buf, end, [](char c) { return c == '\r' || c == '\n'; });
        if (p == end)
            continue;
        const qpdf_offset_t result = at + (p - buf);
        // Past every \r and \n that follow.
        m_pos = result + 1;
        char ch;
        while (read(&ch, 1) == 1) {
            if (ch != '\r' && ch != '\n') {
                unreadCh(ch);
                break;
            }
        }
        return result;
    }
}
