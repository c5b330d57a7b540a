/*
 * Builds and checks the names of the files a stamping run writes. Most functions work on text
 * alone: they count characters as code points and lengths as bytes of the file system's encoding.
 * freeName, maxNameBytes and sameFile ask the file system. Extensions come from
 * numbering::ruleExtension, so stripLeading, rangeName and withSuffix agree with the name rule on
 * where an extension begins.
 */
#include "stamping/output_names.h"

#include "numbering/names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace output_names {

namespace {

const QChar kEllipsis(0x2026);

// The code points of a text: a character as the user counts it.
QList<uint> codePoints(const QString& text)
{
    return text.toUcs4();
}

QString fromCodePoints(const QList<uint>& points, qsizetype from, qsizetype count = -1)
{
    // A negative count, or one running past the end, takes every code point from `from` on.
    if (count < 0 || from + count > points.size())
        count = points.size() - from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + from), count);
}

qsizetype encodedSize(const QString& name)
{
    // Gives the byte length as the name will be stored, which is what a name limit counts, not
    // UTF-16 units.
    return QFile::encodeName(name).size();
}

// `name` with `text` put before its extension (as the name rule sees it).
QString beforeExtension(const QString& name, const QString& text)
{
    const qsizetype at = name.size() - numbering::ruleExtension(name).size();
    return name.left(at) + text + name.mid(at);
}

}  // namespace

QString safeFileName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QChar(0), QLatin1Char('_'));
    return safe;
}

bool isUsableFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString stripLeading(const QString& fileName, int64_t count)
{
    const QString extension = numbering::ruleExtension(fileName);
    const QList<uint> points = codePoints(fileName.first(fileName.size() - extension.size()));
    // A name that is all extension, or a count of zero or less, comes back unchanged.
    if (count <= 0 || points.isEmpty())
        return fileName;
    // At least the last code point is kept: "01Contract" has 10, so a count of 99 is lowered to 9.
    const int64_t keepAtLeastOne = int64_t(points.size()) - 1;
    return fromCodePoints(points, qsizetype(std::min(count, keepAtLeastOne))) + extension;
}

QString rangeName(const QString& name, const QString& separator, const QString& toWord, const QString& last)
{
    const QString range = QLatin1Char(' ') + toWord + QLatin1Char(' ') + last;
    // An empty separator would be found at 0, so it is treated as absent.
    const qsizetype at = separator.isEmpty() ? -1 : name.indexOf(separator);
    if (at >= 0)
        return name.left(at) + range + name.mid(at);
    return beforeExtension(name, range);
}

QString piecesFolderName(const QString& piecesWord, const QStringList& numbers, const QDateTime& made,
                         int maxBytes)
{
    const QDate day = made.date();
    const QTime time = made.time();
    const QString tail = QStringLiteral("_%1-%2-%3-%4-%5-%6")
                             .arg(day.year())
                             .arg(day.month())
                             .arg(day.day())
                             .arg(time.hour())
                             .arg(time.minute())
                             .arg(time.second());
    const QString full = piecesWord + numbers.join(QLatin1Char('-')) + tail;
    if (encodedSize(full) <= maxBytes)
        return full;

    // Keep the first numbers that fit, then "…" and the last number.
    const QString lastPart = QLatin1Char('-') + QString(kEllipsis) + QLatin1Char('-') + numbers.last();
    QString head = piecesWord;
    QString best;
    // Adds one number at a time, leaving out the last, since it always follows the ellipsis. The
    // first candidate over the limit ends the search, and the longest that fitted wins. With a
    // single number the loop adds nothing.
    for (qsizetype k = 0; k + 1 < numbers.size(); ++k) {
        head += (k ? QStringLiteral("-") : QString()) + numbers.at(k);
        const QString candidate = head + lastPart + tail;
        if (encodedSize(candidate) > maxBytes)
            break;
        best = candidate;
    }
    if (!best.isEmpty())
        return best;

    // Even one number is too long: cut the text before the time.
    const QList<uint> points = codePoints(piecesWord + numbers.join(QLatin1Char('-')));
    // Drops code points from the end until the cut text, the ellipsis and the time fit.
    for (qsizetype keep = points.size(); keep > 0; --keep) {
        const QString candidate = fromCodePoints(points, 0, keep) + kEllipsis + tail;
        if (encodedSize(candidate) <= maxBytes)
            return candidate;
    }
    // Not even one code point fits, so the time is used alone, without its leading underscore.
    return tail.mid(1);
}

QString withSuffix(const QString& name, int k)
{
    return beforeExtension(name, QStringLiteral(" (%1)").arg(k));
}

QString freeName(const QString& folder, const QString& name, const QString& own)
{
    const QDir dir(folder);
    // Tries up to 9999 candidates, the plain name first, and gives up with an empty name after
    // that.
    for (int k = 1; k < 10000; ++k) {
        const QString candidate = k == 1 ? name : withSuffix(name, k);
        if (candidate == own)
            return candidate;
        // A dangling link also takes the name.
        const QFileInfo info(dir.filePath(candidate));
        // exists() follows links and is false for a dangling one, so isSymLink() keeps such a name
        // taken.
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
    return QString();
}

int maxNameBytes(const QString& folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf returns -1 both on error and when no limit applies, and both fall back to 255.
    if (limit <= 0 || limit > INT_MAX)
        return 255;
    return int(limit);
}

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), error);
    // equivalent() reports an error when either path does not exist. That error, like any other,
    // counts as different files.
    return !error && same;
}

}  // namespace output_names
