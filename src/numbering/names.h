#pragma once
// Output names, stamp-line placeholders and lists of pieces.

#include <QString>
#include <QStringView>

namespace numbering {

// The one line end of the system: lists of names and the list of stamped
// pieces are cut and joined with it everywhere.
inline constexpr QStringView kLineEnd = u"\n";

// The output name for the source file `fileName` and the document `number`,
// by the name rule `rule`: every "#x" becomes `number`, then every
// "#f" becomes the file name without its extension, and the extension is put
// back at the end. Only a three-character extension counts (the fourth
// character from the end is "."): "a.pdf" and "a.PDF" have one, "a.tiff" and
// "report" have none, and then the whole name stands for "#f" and nothing is
// appended. The codes are matched in lower case only.
QString do_NewName(const QString& rule, const QString& fileName, const QString& number);

// The extension of a file name as the name rule above sees it: the "." and
// the three characters after it when the fourth character from the end is
// "." ("a.pdf" gives ".pdf"), otherwise empty ("a.tiff", "report").
QString ruleExtension(const QString& fileName);

// The stamp line `text` with every "#i" replaced by `pageText`, then every
// "#n" by `countText` (lower case only).
QString ConvertText(const QString& text, const QString& pageText, const QString& countText);

// The list of names `list` (lines cut at kLineEnd) with ".pdf", in any letter
// case, taken off every line longer than four characters that ends with it.
// Every line is kept, empty ones included, and the lines are joined again with
// kLineEnd, none after the last.
QString ListWOpdf(const QString& list);

}  // namespace numbering
