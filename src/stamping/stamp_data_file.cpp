#include "stamping/stamp_data_file.h"

#include "shared/globals.h"
#include "numbering/text_number.h"
#include "platform/write_test.h"
#include "stamping/stamp_fields.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace StampDataFile {

namespace {

const QString kNoFolder = QStringLiteral("????");

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Texts are single-line values: a line end inside one would shift every
// following line of the file, so it is written as a blank. So is a NUL
// character (a pasted one), which would make the file unreadable.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("StampData", text);
}

// How other files begin: PDF, pictures, archives, office documents and
// programs. None of these can begin a line of text a stamp-data file holds.
bool startsLikeAnotherFormat(const QByteArray& head)
{
    static const QByteArray kSignatures[] = {
        QByteArrayLiteral("%PDF-"),
        QByteArrayLiteral("\x89PNG\r\n\x1A\n"),
        QByteArrayLiteral("\xFF\xD8\xFF"),                  // JPEG
        QByteArrayLiteral("GIF87a"),
        QByteArrayLiteral("GIF89a"),
        QByteArrayLiteral("II*\x00"),                       // TIFF
        QByteArrayLiteral("MM\x00*"),
        QByteArrayLiteral("PK\x03\x04"),                    // zip, and the office documents in it
        QByteArrayLiteral("PK\x05\x06"),
        QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"),  // older office documents
        QByteArrayLiteral("\x1F\x8B"),                      // gzip
        QByteArrayLiteral("7z\xBC\xAF\x27\x1C"),
        QByteArrayLiteral("Rar!\x1A\x07"),
        QByteArrayLiteral("\xFD" "7zXZ\x00"),
        QByteArrayLiteral("\x28\xB5\x2F\xFD"),              // zstd
        QByteArrayLiteral("\x7F" "ELF"),
    };
    for (const QByteArray& signature : kSignatures) {
        if (head.startsWith(signature))
            return true;
    }
    return false;
}

// Follows the bytes of a file for looksLikeStampData.
class TextCheck
{
public:
    // False as soon as the bytes so far are plainly not stamp data.
    bool take(const char* data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const uchar c = uchar(data[i]);
            if (c == 0)
                return false;
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                m_control = true;
            takeUtf8(c);
            if (c == '\r' || (c == '\n' && m_last != '\r')) {
                if (++m_lines > StampDataFile::kFarTooManyLines)
                    return false;
            }
            m_last = c;
        }
        return true;
    }
    // False when the whole file, now read, is plainly not stamp data.
    bool finish()
    {
        if (m_last != 0 && m_last != '\n' && m_last != '\r' && ++m_lines > StampDataFile::kFarTooManyLines)
            return false;
        const bool utf8 = m_utf8 && m_pending == 0;
        // Text in a one-byte encoding has no control characters.
        return utf8 || !m_control;
    }

private:
    void takeUtf8(uchar c)
    {
        if (!m_utf8)
            return;
        if (m_pending > 0) {
            if ((c & 0xC0) != 0x80)
                m_utf8 = false;
            --m_pending;
        } else if (c >= 0xC2 && c <= 0xDF) {
            m_pending = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            m_pending = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            m_pending = 3;
        } else if (c >= 0x80) {
            m_utf8 = false;
        }
    }

    bool m_utf8 = true;
    int m_pending = 0;     // continuation bytes still due
    bool m_control = false;
    int m_lines = 0;
    uchar m_last = 0;
};

int toInt(int64_t value)
{
    return int(qBound(int64_t(std::numeric_limits<int>::min()), value, int64_t(std::numeric_limits<int>::max())));
}

// Thrown by Lines when reading fails; the read stops there.
struct ReadFailed {};

class Lines
{
public:
    explicit Lines(TextLineReader& reader) : m_reader(reader) {}
    QString next()
    {
        QString line = m_reader.readLine();
        if (m_reader.error())
            throw ReadFailed{};
        return line;
    }
    bool ended()
    {
        const bool end = m_reader.atEnd();
        if (m_reader.error())
            throw ReadFailed{};
        return end;
    }

private:
    TextLineReader& m_reader;
};

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

void applyColorLine(const QString& line, StampData& data)
{
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() > 1) {
        data.NBCouleur = numbering::readLeadingInteger(fields.at(0));
        // A colour text of another form keeps the current colour.
        if (const std::optional<QColor> color = parseColorText(fields.at(1)))
            data.color_Plomek = *color;
    } else {
        data.NBCouleur = numbering::readLeadingInteger(line);
        data.color_Plomek = colorForIndex(data.NBCouleur);
    }
}

void applyPositionLine(const QString& line, StampData& data)
{
    if (line.endsWith(QLatin1String("-5")))
        data.positionH = numbering::readLeadingInteger(QStringView(line).chopped(2));
    else  // the older three-step form
        data.positionH = numbering::truncateToInteger(numbering::readLeadingNumber(line) * 2);
}

void applyDestinationLine(const QString& line, StampData& data)
{
    if (line.isEmpty())
        return;
    data.dest_folder.clear();
    const QString path = QDir::fromNativeSeparators(line);
    if (path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return;  // not a path of this system
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (WriteTest::folderIsWritable(folder))
        data.dest_folder = folder;
}

// A value as the file gives it, for a message.
QString asWritten(const QString& line)
{
    const QString text = line.trimmed();
    return text.size() > 24 ? text.left(24) + QStringLiteral("\u2026") : text;
}

// Why the values read into `data` from the stamp-data file `path` leave no
// readable stamp (empty when they leave one): a font size in use out of
// range, or an angle (`angleLine` as written) endless or out of range.
QString unusableValues(const QString& path, const StampData& data, const StampDataReadResult& read,
                       const QString& angleLine)
{
    const QString name = QFileInfo(path).fileName();
    stamping::StampFields fields;
    fields.text[0] = QStringLiteral("#");  // the number's size always counts
    for (int i = 0; i < read.fontSizesRead; ++i)
        fields.size[size_t(i)] = stamping::stampSize(data.fontSizes[size_t(i)]);
    for (size_t i = 1; i <= 6 && read.stampLinesRead; ++i)
        fields.text[i] = data.stampLines[i - 1];
    const int size = stamping::unusableSize(fields, data.type_Plomek, true);
    if (size >= 0) {
        const QString bounds = tr("a font size must lie between %1 and %2 points")
                                   .arg(stamping::kSmallestSize)
                                   .arg(stamping::kLargestSize);
        const QString value = asWritten(data.fontSizes[size_t(size)]);
        return (size == 0 ? tr("The stamp data in \"%1\" cannot be used: the font size of the document number, "
                               "%2, leaves no readable stamp (%3). Nothing was loaded: every setting stays as it "
                               "was.")
                                .arg(name, value, bounds)
                          : tr("The stamp data in \"%1\" cannot be used: the font size of line %2, %3, leaves no "
                               "readable stamp (%4). Nothing was loaded: every setting stays as it was.")
                                .arg(name, QString::number(size), value, bounds));
    }
    if (!angleLine.isEmpty() && !stamping::isUsableAngle(numbering::readLeadingNumber(angleLine)))
        return tr("The stamp data in \"%1\" cannot be used: the angle %2 leaves no readable stamp (an angle must "
                  "lie between -%3 and %3 degrees). Nothing was loaded: every setting stays as it was.")
            .arg(name, asWritten(angleLine))
            .arg(stamping::kLargestAngle);
    return QString();
}

// Block B and the panel flag as the reader starts them: they are not kept
// from the values in place.
void startWindowValues(StampData& data)
{
    data.listShown = false;
    data.listTop = 0;
    data.listLeft = 0;
    data.listHeight = 0;
    data.listWidth = 0;
    data.mainHeight = 0;
    data.panelOpen = true;
}

}  // namespace

bool looksLikeStampData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // A file far larger than any of this format is refused before a byte
    // of it is read, and one that grows while it is read once it is past
    // that size.
    if (file.size() > kFarTooManyBytes)
        return false;
    TextCheck check;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool first = true;
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return true;  // a read failure is the reader's to report
        if (n == 0)
            break;
        total += n;
        if (total > kFarTooManyBytes)
            return false;
        if (first && startsLikeAnotherFormat(QByteArray::fromRawData(chunk.constData(), qsizetype(n))))
            return false;
        first = false;
        if (!check.take(chunk.constData(), qsizetype(n)))
            return false;
    }
    return check.finish();
}

QString refusedText(const QString& path, const StampDataReadResult& read)
{
    return read.refusal.isEmpty() ? refusedText(path) : read.refusal;
}

QString refusedText(const QString& path)
{
    return tr("The file \"%1\" does not hold stamp data. Nothing was loaded: every setting stays as it was.")
        .arg(QFileInfo(path).fileName());
}

QString refusedPreferencesText(const QString& path, const QString& keptAs)
{
    if (!keptAs.isEmpty())
        return tr("The preferences file \"%1\" does not hold Vellox settings and was not read; it is kept as "
                  "\"%2\". Vellox starts with its default settings.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptAs));
    return tr("The preferences file \"%1\" does not hold Vellox settings and was not read. Vellox starts with "
              "its default settings.")
        .arg(QDir::toNativeSeparators(path));
}

QString colorText(const QColor& color)
{
    const QRgb rgb = color.rgba();
    const uint32_t value = (uint32_t(255 - qAlpha(rgb)) << 24) | (uint32_t(qRed(rgb)) << 16)
                         | (uint32_t(qGreen(rgb)) << 8) | uint32_t(qBlue(rgb));
    return QLatin1String("&h") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> parseColorText(QStringView text)
{
    if (text.size() < 3 || text[0] != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = text[1].toLower();
    qsizetype end = 2;
    while (end < text.size() && isHexDigit(text[end]))
        ++end;
    const QStringView digits = text.mid(2, end - 2);
    if (digits.isEmpty())
        return std::nullopt;
    if (kind == QLatin1Char('h')) {
        // Any number of digits: the low 32 bits count (the last 8 digits).
        const uint32_t value = digits.right(8).toUInt(nullptr, 16);
        return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF),
                      255 - int(value >> 24));
    }
    if (kind == QLatin1Char('c')) {
        // Red, green, blue and an optional alpha (00 = opaque), two digits each.
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        const uint32_t value = digits.left(6).toUInt(nullptr, 16);
        const int alpha = digits.size() == 8 ? int(digits.mid(6, 2).toUInt(nullptr, 16)) : 0;
        return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), 255 - alpha);
    }
    return std::nullopt;
}

QColor colorForIndex(int64_t index)
{
    switch (index) {
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 255, 0);
    case 3: return QColor(0, 0, 255);
    case 4: return QColor(122, 122, 122);
    default: return QColor(0, 0, 0);
    }
}

QByteArray compose(bool forPreferences, const StampData& data)
{
    QStringList lines;
    // Block A
    for (const QString& line : data.stampLines)
        lines << oneLine(line);
    for (const QString& size : data.fontSizes)
        lines << oneLine(size);
    lines << QString::number(data.NBCouleur) + QLatin1Char(' ') + colorText(data.color_Plomek);
    lines << QString::number(data.positionH) + QLatin1String("-5");
    lines << QString::number(data.type_Plomek);
    lines << flag(data.fl_petit_rond_trans);
    lines << flag(data.fl_grand_rond_trans) + QLatin1Char(' ') + flag(data.fl_withFrame);
    lines << flag(data.fl_change_nom);
    lines << (data.dest_folder.isEmpty() ? kNoFolder : oneLine(QDir::toNativeSeparators(data.dest_folder)));
    lines << oneLine(data.prefixName);
    // Shortest text that reads back as the same double, never in exponent form.
    lines << QString::number(data.angleRot, 'f', QLocale::FloatingPointShortest);
    lines << QString::number(data.option_Inc);
    lines << flag(data.fl_allPages);
    lines << flag(data.fl_Increment);
    lines << oneLine(data.postfixName);
    // Block B
    if (forPreferences) {
        lines << flag(data.listShown);
        lines << QString::number(data.listTop);
        lines << QString::number(data.listLeft);
        lines << QString::number(data.listHeight);
        lines << QString::number(data.listWidth);
        lines << QString::number(data.mainHeight);
    }
    // Block C
    lines << QString::number(data.positionV);
    lines << oneLine(data.myFont);
    lines << flag(data.fl_display_stampedPDF);
    lines << flag(data.panelOpen);
    lines << QString::number(toInt(data.x_LTS));
    lines << QString::number(toInt(data.y_LTS));
    lines << QString::number(toInt(data.h_LTS));
    lines << oneLine(data.separName);
    lines << flag(data.fl_cadre_trans);
    lines << oneLine(data.composedName);

    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

std::optional<IoError> write(const QString& path, bool forPreferences, const StampData& data)
{
    return writeFileAtomically(path, compose(forPreferences, data));
}

StampDataReadResult read(const QString& path, bool forPreferences, StampData& data)
{
    StampDataReadResult result;
    TextLineReader reader;
    if (std::optional<IoError> error = reader.open(path)) {
        startWindowValues(data);
        result.error = error;
        // A folder, a pipe or a device holds no stamp data: refused at once
        // (the reader never waits on a pipe).
        const QFileInfo info(path);
        result.refused = !forPreferences && info.exists() && !info.isFile();
        return result;
    }
    // Opened: a regular file, which can be looked at whole before any value
    // is taken from it.
    if (!looksLikeStampData(path)) {
        result.refused = true;
        return result;
    }
    const StampData before = data;
    startWindowValues(data);
    Lines in(reader);
    QString angleLine;
    try {
        // Block A
        std::array<QString, 6> stampLines;
        for (QString& line : stampLines)
            line = in.next();
        for (QString& size : data.fontSizes) {
            size = in.next();
            ++result.fontSizesRead;
        }
        applyColorLine(in.next(), data);
        applyPositionLine(in.next(), data);
        data.type_Plomek = numbering::readLeadingInteger(in.next());
        data.stampLines = stampLines;
        result.stampLinesRead = true;

        data.fl_petit_rond_trans = in.next() == QLatin1String("1");
        const QString frames = in.next();
        if (frames == QLatin1String("1 1") || frames == QLatin1String("1 0") || frames == QLatin1String("0 1")
            || frames == QLatin1String("0 0")) {
            data.fl_grand_rond_trans = frames.at(0) == QLatin1Char('1');
            data.fl_withFrame = frames.at(2) == QLatin1Char('1');
        }
        data.fl_change_nom = in.next() != QLatin1String("0");
        applyDestinationLine(in.next(), data);
        if (const QString prefix = in.next(); !prefix.isEmpty())
            data.prefixName = prefix;
        angleLine = in.next();
        if (!angleLine.isEmpty()) {
            // A number beyond the range of a double is no angle: keep the
            // current one (a stamp-data file is refused below).
            if (const double value = numbering::readLeadingNumber(angleLine); std::isfinite(value))
                data.angleRot = value;
        }
        if (const QString option = in.next(); !option.isEmpty())
            data.option_Inc = numbering::readLeadingInteger(option);
        data.fl_allPages = in.next() == QLatin1String("1");
        data.fl_Increment = in.next() == QLatin1String("1");
        data.postfixName = in.next();

        // Block B
        if (forPreferences) {
            data.listShown = in.next() == QLatin1String("1");
            auto number = [&in] {
                const QString line = in.next();
                return line.isEmpty() ? 0 : toInt(numbering::readLeadingInteger(line));
            };
            data.listTop = number();
            data.listLeft = number();
            data.listHeight = number();
            data.listWidth = number();
            data.mainHeight = number();
        }

        // Block C
        if (const QString v = in.next(); !v.isEmpty())
            data.positionV = numbering::readLeadingInteger(v);
        if (const QString font = in.next(); !font.isEmpty())
            data.myFont = font;
        if (const QString display = in.next(); !display.isEmpty())
            data.fl_display_stampedPDF = display == QLatin1String("1");
        if (const QString panel = in.next(); !panel.isEmpty())
            data.panelOpen = panel == QLatin1String("1");
        for (int64_t* frame : {&data.x_LTS, &data.y_LTS, &data.h_LTS}) {
            if (const QString line = in.next(); !line.isEmpty())
                *frame = toInt(numbering::readLeadingInteger(line));
        }
        // The last three lines came later: a file that ends before one of
        // them keeps the current values, and one that ends right before the
        // name rule rebuilds it from the prefix and the suffix.
        if (!in.ended()) {
            data.separName = in.next();
            if (!in.ended()) {
                data.fl_cadre_trans = in.next() != QLatin1String("0");
                if (in.ended())
                    data.composedName = data.prefixName + QLatin1String("#x - #f") + data.postfixName;
                else
                    data.composedName = in.next();
            }
        }
    } catch (const ReadFailed&) {
        result.error = reader.error();
    }
    reader.close();
    if (!forPreferences) {
        result.refusal = unusableValues(path, data, result, angleLine);
        if (!result.refusal.isEmpty()) {
            result.refused = true;
            data = before;
        }
    }
    return result;
}

}  // namespace StampDataFile

StampData StampData::fromGlobals()
{
    StampData d;
    for (size_t i = 0; i < d.fontSizes.size(); ++i)
        d.fontSizes[i] = QString::number(stamping::kDefaultSizes[i]);
    d.NBCouleur = Globals::NBCouleur;
    d.color_Plomek = Globals::color_Plomek;
    d.positionH = Globals::positionH;
    d.type_Plomek = Globals::type_Plomek;
    d.fl_petit_rond_trans = Globals::fl_petit_rond_trans;
    d.fl_grand_rond_trans = Globals::fl_grand_rond_trans;
    d.fl_withFrame = Globals::fl_withFrame;
    d.fl_change_nom = Globals::fl_change_nom;
    d.dest_folder = Globals::dest_folder;
    d.prefixName = Globals::prefixName;
    d.angleRot = Globals::angleRot;
    d.option_Inc = Globals::option_Inc;
    d.fl_allPages = Globals::fl_allPages;
    d.fl_Increment = Globals::fl_Increment;
    d.postfixName = Globals::postfixName;
    d.positionV = Globals::positionV;
    d.myFont = Globals::myFont;
    d.fl_display_stampedPDF = Globals::fl_display_stampedPDF;
    d.separName = Globals::separName;
    d.fl_cadre_trans = Globals::fl_cadre_trans;
    d.composedName = Globals::composedName;
    return d;
}

void StampData::toGlobals() const
{
    Globals::NBCouleur = NBCouleur;
    Globals::color_Plomek = color_Plomek;
    Globals::positionH = positionH;
    Globals::type_Plomek = type_Plomek;
    Globals::fl_petit_rond_trans = fl_petit_rond_trans;
    Globals::fl_grand_rond_trans = fl_grand_rond_trans;
    Globals::fl_withFrame = fl_withFrame;
    Globals::fl_change_nom = fl_change_nom;
    Globals::dest_folder = dest_folder;
    Globals::prefixName = prefixName;
    Globals::angleRot = angleRot;
    Globals::option_Inc = option_Inc;
    Globals::fl_allPages = fl_allPages;
    Globals::fl_Increment = fl_Increment;
    Globals::postfixName = postfixName;
    Globals::positionV = positionV;
    Globals::myFont = myFont;
    Globals::fl_display_stampedPDF = fl_display_stampedPDF;
    Globals::separName = separName;
    Globals::fl_cadre_trans = fl_cadre_trans;
    Globals::composedName = composedName;
}
