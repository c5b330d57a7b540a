#pragma once
// The input of a document read by the PDF library: a file read at the offsets
// asked for (pread) through a buffer of its own. The library seeks before
// nearly every object it reads; with a C stream, each seek costs a call to
// the system and drops what was buffered. Here a seek only moves the
// position, and most reads are served from the buffer.
//
// It behaves as the library's own file input: the same positions, the same
// errors, and the same end of file, but for bytes a download or a mail
// program put after the document's end (a web page, spaces, NULs): where the
// file's last kilobyte holds no "startxref" and an "%%EOF" before it ends a
// document, the file ends there, as readers take it.

// Use QPDF's std::shared_ptr interfaces only.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif

#include <qpdf/InputSource.hh>
#include <string>

class FileSource : public InputSource
{
public:
    // Reads the open file `fd` (closed with this), named `name` in messages.
    FileSource(int fd, std::string name);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_pos; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_pos = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Up to `length` bytes at `offset` from the file itself.
    size_t readAt(qpdf_offset_t offset, char* buffer, size_t length);
    qpdf_offset_t fileSize();
    // Where the document ends (see above); the file's size when nothing
    // follows it.
    qpdf_offset_t documentEnd(qpdf_offset_t size);

    static constexpr size_t kBlock = 1 << 16;
    int m_fd;
    std::string m_name;
    qpdf_offset_t m_pos = 0;
    std::string m_block;            // the file's bytes from m_blockStart
    qpdf_offset_t m_blockStart = -1;
    qpdf_offset_t m_end = -1;       // the end of the document once known
};
