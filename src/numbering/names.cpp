#include "numbering/names.h"

#include <QStringList>

namespace numbering {

namespace {

// Length in UTF-16 units of the last `count` characters of `text` (a character
// written as a surrogate pair counts once), or -1 when it has fewer.
qsizetype unitsOfLastCharacters(QStringView text, int count)
{
    qsizetype i = text.size();
    for (int k = 0; k < count; ++k) {
        if (i <= 0)
            return -1;
        --i;
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            --i;
    }
    return text.size() - i;
}

// Length of the extension of `name` (the dot and three characters), 0 when the
// name has none.
qsizetype extensionLength(QStringView name)
{
    const qsizetype tail = unitsOfLastCharacters(name, 3);
    if (tail < 0 || tail >= name.size() || name[name.size() - tail - 1] != u'.')
        return 0;
    return tail + 1;
}

bool endsWithPdfExtension(QStringView line)
{
    if (line.size() <= 4 || line[line.size() - 4] != u'.')
        return false;
    static constexpr char16_t pdf[] = u"pdf";
    for (int k = 0; k < 3; ++k) {
        const char16_t c = line[line.size() - 3 + k].unicode();
        if (c != pdf[k] && c != pdf[k] - (u'a' - u'A'))
            return false;
    }
    return true;
}

}  // namespace

QString do_NewName(const QString& rule, const QString& fileName, const QString& number)
{
    const QString extension = ruleExtension(fileName);
    const QString base = fileName.first(fileName.size() - extension.size());
    QString name = rule;
    name.replace(QStringLiteral("#x"), number);
    name.replace(QStringLiteral("#f"), base);
    return name + extension;
}

QString ruleExtension(const QString& fileName)
{
    return fileName.last(extensionLength(fileName));
}

QString ConvertText(const QString& text, const QString& pageText, const QString& countText)
{
    // Most lines hold neither code: they are given back as they are, shared.
    if (!text.contains(u'#'))
        return text;
    QString line = text;
    line.replace(QStringLiteral("#i"), pageText);
    line.replace(QStringLiteral("#n"), countText);
    return line;
}

QString ListWOpdf(const QString& list)
{
    QStringList lines = list.split(kLineEnd.toString());
    for (QString& line : lines) {
        if (endsWithPdfExtension(line))
            line.chop(4);
    }
    return lines.join(kLineEnd);
}

}  // namespace numbering
