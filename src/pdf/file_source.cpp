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
    if (m_end >= 0)
        return m_end;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        QUtil::throw_system_error(m_name + ": size of the file");
    m_end = documentEnd(qpdf_offset_t(st.st_size));
    return m_end;
}

qpdf_offset_t FileSource::documentEnd(qpdf_offset_t size)
{
    // The library looks for "startxref" in the last kilobyte; a document
    // whose end is there needs nothing.
    constexpr qpdf_offset_t kTail = 1024;
    // How far back the end of a document is looked for: far more than any
    // page or mail program adds.
    constexpr qpdf_offset_t kSearched = qpdf_offset_t(8) << 20;
    const auto bytesAt = [this](qpdf_offset_t from, qpdf_offset_t to) {
        std::string bytes(size_t(to - from), '\0');
        bytes.resize(readAt(from, bytes.data(), bytes.size()));
        return bytes;
    };
    if (bytesAt(std::max<qpdf_offset_t>(0, size - kTail), size).find("startxref") != std::string::npos)
        return size;
    const qpdf_offset_t from = std::max<qpdf_offset_t>(0, size - kSearched);
    const std::string tail = bytesAt(from, size);
    // The last "%%EOF" with a "startxref" in the kilobyte before it.
    for (size_t at = tail.rfind("%%EOF"); at != std::string::npos && at > 0; at = tail.rfind("%%EOF", at - 1)) {
        const size_t before = at > size_t(kTail) ? at - size_t(kTail) : 0;
        if (tail.find("startxref", before) >= at)
            continue;
        size_t end = at + 5;
        // (With the end of its line.)
        if (end < tail.size() && tail[end] == '\r')
            ++end;
        if (end < tail.size() && tail[end] == '\n')
            ++end;
        return from + qpdf_offset_t(end);
    }
    return size;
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
    // (Nothing past the end of the document.)
    if (m_end >= 0)
        length = offset >= m_end ? 0 : size_t(std::min<qpdf_offset_t>(qpdf_offset_t(length), m_end - offset));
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
