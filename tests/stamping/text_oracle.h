#pragma once
// An independent layout of one line of text, to check the engine's against:
// the embedding levels from the `fribidi` command, runs of one level and one
// script put in display order by rule L2 of the bidirectional algorithm, and
// each run shaped by HarfBuzz's `hb-shape` with the whole line as context (no
// kerning, default-ignorable characters removed). Positions in points.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace text_oracle {

// Both commands are installed.
inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("fribidi")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("hb-shape")).isEmpty();
}

inline QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// The embedding level of every character (code point) of `line`.
inline QList<int> levels(const QString& line)
{
    QList<int> out;
    const QByteArray text = run(QStringLiteral("fribidi"),
                                {QStringLiteral("--levels"), QStringLiteral("--novisual"), QStringLiteral("--nopad")},
                                line.toUtf8() + '\n');
    for (const QByteArray& n : text.simplified().split(' '))
        if (!n.isEmpty())
            out << n.toInt();
    return out;
}

struct Glyph
{
    uint gid = 0;
    int cluster = 0;   // index in the line (code points) of its cluster's first character
    double x = 0;      // its origin: the pen plus its offset, from the line's start
    double y = 0;      // its offset above the baseline
    double advance = 0;
};

// The glyphs shaping gives for one group of characters.
struct Unit
{
    QList<Glyph> glyphs;
    double x = 0;      // the pen where it starts
    double width = 0;
    QString text;      // its characters, as typed
    bool rightToLeft = false;
};

struct Layout
{
    QList<Glyph> glyphs;  // in display order
    QList<Unit> units;    // in display order
    double width = 0;
};

// `line` in the font file `fontFile` at `size` points.
inline Layout layout(const QString& fontFile, const QString& line, double size)
{
    Layout out;
    const QList<uint> cps = line.toUcs4();
    const QList<int> level = levels(line);
    if (level.size() != cps.size())
        return out;
    const double scale = size / QRawFont(fontFile, 12).unitsPerEm();

    // Runs of one level and one script, characters of no script of their own
    // joining the run they are in.
    struct Run
    {
        int start = 0;
        int end = 0;
        int level = 0;
        QChar::Script script = QChar::Script_Common;
    };
    QList<Run> runs;
    for (int i = 0; i < int(cps.size()); ++i) {
        const QChar::Script sc = QChar::script(cps[i]);
        const bool neutral = sc == QChar::Script_Common || sc == QChar::Script_Inherited || sc == QChar::Script_Unknown;
        if (!runs.isEmpty() && runs.last().level == level[i] &&
            (neutral || runs.last().script == QChar::Script_Common || runs.last().script == sc)) {
            if (!neutral)
                runs.last().script = sc;
            runs.last().end = i + 1;
            continue;
        }
        runs << Run{i, i + 1, level[i], neutral ? QChar::Script_Common : sc};
    }
    // Rule L2: from the highest level to the lowest odd level, reverse every
    // sequence of runs at that level or above.
    int highest = 0;
    int lowestOdd = 1000;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2)
            lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int l = highest; l >= lowestOdd; --l) {
        for (int i = 0; i < int(runs.size());) {
            if (runs[i].level < l) {
                ++i;
                continue;
            }
            int e = i;
            while (e < int(runs.size()) && runs[e].level >= l)
                ++e;
            std::reverse(runs.begin() + i, runs.begin() + e);
            i = e;
        }
    }

    const auto slice = [&](int from, int to) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()) + from, to - from);
    };
    double pen = 0;
    for (const Run& r : runs) {
        QStringList args{QStringLiteral("--no-glyph-names"), QStringLiteral("--output-format=json"),
                         QStringLiteral("--features=-kern"), QStringLiteral("--remove-default-ignorables"),
                         QStringLiteral("--direction=") + QLatin1String(r.level % 2 ? "rtl" : "ltr"),
                         QStringLiteral("--text-before=") + slice(0, r.start),
                         QStringLiteral("--text-after=") + slice(r.end, int(cps.size()))};
        if (r.script == QChar::Script_Common)
            args << QStringLiteral("--script=Latn");
        args << fontFile << slice(r.start, r.end);
        const QJsonArray shaped = QJsonDocument::fromJson(run(QStringLiteral("hb-shape"), args)).array();
        // Cluster starts of the run, to find where each cluster's characters end.
        QList<int> starts;
        for (const QJsonValue& v : shaped)
            starts << r.start + v.toObject().value(QStringLiteral("cl")).toInt();
        std::sort(starts.begin(), starts.end());
        for (const QJsonValue& v : shaped) {
            const QJsonObject o = v.toObject();
            Glyph g;
            g.gid = uint(o.value(QStringLiteral("g")).toInt());
            g.cluster = r.start + o.value(QStringLiteral("cl")).toInt();
            g.x = pen + o.value(QStringLiteral("dx")).toDouble() * scale;
            g.y = o.value(QStringLiteral("dy")).toDouble() * scale;
            g.advance = o.value(QStringLiteral("ax")).toDouble() * scale;
            if (out.units.isEmpty() || out.units.last().glyphs.first().cluster != g.cluster) {
                Unit u;
                u.x = pen;
                u.rightToLeft = r.level % 2;
                const auto next = std::upper_bound(starts.begin(), starts.end(), g.cluster);
                const int end = next == starts.end() ? r.end : *next;
                const int start = g.cluster == starts.first() ? r.start : g.cluster;
                for (int i = start; i < end; ++i) {
                    const uint cp = cps[i];
                    if (QChar::category(cp) != QChar::Other_Format)
                        u.text += slice(i, i + 1);
                }
                out.units << u;
            }
            out.units.last().glyphs << g;
            out.units.last().width += g.advance;
            out.glyphs << g;
            pen += g.advance;
        }
    }
    out.width = pen;
    return out;
}

}  // namespace text_oracle
