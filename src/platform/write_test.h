#pragma once
// Proving that new files can be written in a folder before the system relies
// on it (the destination of stamped files, a destination read from a file).
// The test creates a file of its own with a unique name, exclusively (it can
// never open or replace an existing file), writes one line into it, closes it
// and removes it. No file of the user's is ever touched.

#include "platform/file_io.h"

#include <QString>
#include <optional>

namespace WriteTest {

// Runs the test in `folder`; the failure, if any, is returned and not shown.
std::optional<IoError> probe(const QString& folder);

// Runs the test in `folder`; on failure shows "Error : " with the system's
// error number and message, with the folder below it, through the Desktop
// seam and returns false.
bool folderIsWritable(const QString& folder);

}  // namespace WriteTest
