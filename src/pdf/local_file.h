#pragma once
// Paths and files of the local file system for the PDF layer, asked with the
// system's own calls on local 8-bit paths (the form QPDF takes). The layer
// needs only these few questions; answering them here keeps a stamping run
// free of the toolkit's file classes and what they bring in.

#include <QString>
#include <cstdint>
#include <string>

namespace local_file {

// The local form of `path`, and back.
std::string encode(const QString& path);
QString decode(const std::string& path);

// `path` made absolute from the working folder, with "." and ".." parts and
// doubled separators removed.
std::string absolute(const std::string& path);
// The last part of `path`; empty when it ends with a separator.
std::string fileName(const std::string& path);
// The folder of an absolute path.
std::string folderOf(const std::string& absolutePath);
// The longest file name the file system of `folder` takes, in bytes (255
// when it cannot tell).
size_t maxNameBytes(const std::string& folder);
// `name` cut to at most `bytes` bytes, never inside a UTF-8 sequence.
std::string cut(const std::string& name, size_t bytes);

struct Info
{
    bool exists = false;
    bool isFile = false;   // a regular file (links followed)
    bool isDir = false;
    int64_t size = 0;
};
Info info(const std::string& path);
// True when files can be created in `folder`.
bool writable(const std::string& folder);
// The path with links resolved; empty when it does not exist.
std::string canonical(const std::string& path);
// True when `a` and `b` name one file, through links and other names of it
// (false when either does not exist).
bool sameFile(const std::string& a, const std::string& b);

// Creates `path` new and empty and opens it for writing: its descriptor, or
// -1 with the system's reason in `error` (not when something of that name
// exists).
int openNew(const std::string& path, QString* error);
// The system's text for the error number `error`.
QString reason(int error);
bool rename(const std::string& from, const std::string& to, QString* error);
void remove(const std::string& path);

}  // namespace local_file
