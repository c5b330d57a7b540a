#pragma once
// An independent layout of one line of text, to check the engine's against:
// the embedding levels from the `fribidi` command, runs of one level and one
// script put in display order by rule L2 of the bidirectional algorithm, and
// each run shaped by HarfBuzz's `hb-shape` with the whole line as context (no
// kerning, default-ignorable characters removed). Positions in points. Also
// the glyphs of a stamped page as poppler draws them, to compare with it.

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QProcess>
#include <QRawFont>
#include <QRectF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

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
    QString font;      // the font file that draws it
    uint gid = 0;
    int cluster = 0;   // index in the line (code points) of its cluster's first character
    double x = 0;      // its origin: the pen plus its offset, from the line's start
    double y = 0;      // its offset above the baseline
    double advance = 0;
    // How far its ink reaches above the baseline (top) and where it ends
    // (bottom, negative below the baseline), offset included.
    double top = 0;
    double bottom = 0;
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
    // How far the glyphs' ink reaches above and below the baseline (0 for a
    // side it does not reach).
    double inkAscent = 0;
    double inkDescent = 0;
};

// `line` at `size` points, each character drawn from the font file
// `fontFiles` gives for it (one for all, or one per character).
inline Layout layout(const QStringList& fontFiles, const QString& line, double size)
{
    Layout out;
    const QList<uint> cps = line.toUcs4();
    const QList<int> level = levels(line);
    if (level.size() != cps.size() || fontFiles.isEmpty())
        return out;
    const auto fontOf = [&](int i) { return fontFiles.size() == 1 ? fontFiles.first() : fontFiles.value(i); };

    // Runs of one level, one script and one font, characters of no script
    // of their own joining the run they are in.
    struct Run
    {
        int start = 0;
        int end = 0;
        int level = 0;
        QChar::Script script = QChar::Script_Common;
        QString font;
    };
    QList<Run> runs;
    for (int i = 0; i < int(cps.size()); ++i) {
        const QChar::Script sc = QChar::script(cps[i]);
        const bool neutral = sc == QChar::Script_Common || sc == QChar::Script_Inherited || sc == QChar::Script_Unknown;
        if (!runs.isEmpty() && runs.last().level == level[i] && runs.last().font == fontOf(i) &&
            (neutral || runs.last().script == QChar::Script_Common || runs.last().script == sc)) {
            if (!neutral)
                runs.last().script = sc;
            runs.last().end = i + 1;
            continue;
        }
        runs << Run{i, i + 1, level[i], neutral ? QChar::Script_Common : sc, fontOf(i)};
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
                         QStringLiteral("--show-extents"),
                         QStringLiteral("--features=-kern"), QStringLiteral("--remove-default-ignorables"),
                         QStringLiteral("--direction=") + QLatin1String(r.level % 2 ? "rtl" : "ltr"),
                         QStringLiteral("--text-before=") + slice(0, r.start),
                         QStringLiteral("--text-after=") + slice(r.end, int(cps.size()))};
        if (r.script == QChar::Script_Common)
            args << QStringLiteral("--script=Latn");
        args << r.font << slice(r.start, r.end);
        const double scale = size / QRawFont(r.font, 12).unitsPerEm();
        const QJsonArray shaped = QJsonDocument::fromJson(run(QStringLiteral("hb-shape"), args)).array();
        // Cluster starts of the run, to find where each cluster's characters end.
        QList<int> starts;
        for (const QJsonValue& v : shaped)
            starts << r.start + v.toObject().value(QStringLiteral("cl")).toInt();
        std::sort(starts.begin(), starts.end());
        for (const QJsonValue& v : shaped) {
            const QJsonObject o = v.toObject();
            Glyph g;
            g.font = r.font;
            g.gid = uint(o.value(QStringLiteral("g")).toInt());
            g.cluster = r.start + o.value(QStringLiteral("cl")).toInt();
            g.x = pen + o.value(QStringLiteral("dx")).toDouble() * scale;
            g.y = o.value(QStringLiteral("dy")).toDouble() * scale;
            g.advance = o.value(QStringLiteral("ax")).toDouble() * scale;
            const double yb = o.value(QStringLiteral("yb")).toDouble();
            const double h = o.value(QStringLiteral("h")).toDouble();
            if (h != 0) {
                g.top = g.y + std::max(yb, yb + h) * scale;
                g.bottom = g.y + std::min(yb, yb + h) * scale;
                out.inkAscent = std::max(out.inkAscent, g.top);
                out.inkDescent = std::max(out.inkDescent, -g.bottom);
            }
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

// `line` in the font file `fontFile` at `size` points.
inline Layout layout(const QString& fontFile, const QString& line, double size)
{
    return layout(QStringList{fontFile}, line, size);
}

// A glyph drawn on a page: its origin in points from the page's top left
// corner (y downwards) and the box of its outline about that origin (null
// for a glyph without ink).
struct DrawnGlyph
{
    QPointF origin;
    QRectF box;
};

// The outline of an SVG path that holds absolute moves, lines, cubic curves
// and closes only, as cairo writes glyphs.
inline QPainterPath svgPath(const QString& d)
{
    QPainterPath path;
    const QStringList tokens = d.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QChar command;
    QList<double> numbers;
    const auto flush = [&] {
        if (command == QLatin1Char('M') && numbers.size() == 2)
            path.moveTo(numbers[0], numbers[1]);
        else if (command == QLatin1Char('L') && numbers.size() == 2)
            path.lineTo(numbers[0], numbers[1]);
        else if (command == QLatin1Char('C') && numbers.size() == 6)
            path.cubicTo(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
        else if (command == QLatin1Char('Z'))
            path.closeSubpath();
        numbers.clear();
    };
    for (const QString& t : tokens) {
        if (t.size() == 1 && t.at(0).isLetter()) {
            flush();
            command = t.at(0);
            if (command == QLatin1Char('Z'))
                flush();
        } else {
            numbers << t.toDouble();
        }
    }
    flush();
    return path;
}

// The glyphs of page `page` of `pdf` as poppler draws them (its cairo output
// as SVG, which places every glyph by its origin). `scratch` names the SVG
// file.
inline QList<DrawnGlyph> drawnGlyphs(const QString& pdf, const QString& scratch, int page = 1)
{
    run(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(page),
                                       QStringLiteral("-l"), QString::number(page), pdf, scratch});
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QRectF> boxes;
    QList<QPair<QString, QPointF>> uses;
    QXmlStreamReader xml(&file);
    QString symbol;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("symbol"))
            symbol.clear();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes at = xml.attributes();
        // Glyphs placed by a transformation of their own are not read here.
        if ((xml.name() == QLatin1String("use") || xml.name() == QLatin1String("g")) &&
            at.hasAttribute(QLatin1String("transform")))
            return {};
        if (xml.name() == QLatin1String("symbol"))
            symbol = at.value(QLatin1String("id")).toString();
        else if (xml.name() == QLatin1String("path") && !symbol.isEmpty())
            boxes.insert(symbol, svgPath(at.value(QLatin1String("d")).toString()).boundingRect());
        else if (xml.name() == QLatin1String("use"))
            uses.append({at.value(QLatin1String("xlink:href")).toString().mid(1),
                         QPointF(at.value(QLatin1String("x")).toDouble(), at.value(QLatin1String("y")).toDouble())});
    }
    QList<DrawnGlyph> out;
    for (const auto& [id, origin] : uses)
        out << DrawnGlyph{origin, boxes.value(id)};
    return out;
}

// The glyphs of a layout placed on a page of height `pageHeight`: the pen
// at (x, y) in points (y upwards), turned by `angle` degrees counter-
// clockwise, the pen of the first glyph being at `from` along the line.
inline QList<DrawnGlyph> placed(const QString& fontFile, double size, const QList<Glyph>& glyphs, double x, double y,
                                double angle, double from, double pageHeight)
{
    // Outlines as designed, not fitted to a grid of pixels.
    const double em = 1000;
    QHash<QString, QRawFont> fonts;
    QTransform turn;
    turn.rotate(-angle);  // y downwards
    QList<DrawnGlyph> out;
    for (const Glyph& g : glyphs) {
        const QString file = g.font.isEmpty() ? fontFile : g.font;
        if (!fonts.contains(file))
            fonts.insert(file, QRawFont(file, em, QFont::PreferNoHinting));
        const QPointF along = turn.map(QPointF(g.x - from, -g.y));
        QTransform outline = turn;
        outline.scale(size / em, size / em);
        const QPainterPath path = outline.map(fonts[file].pathForGlyph(g.gid));
        out << DrawnGlyph{QPointF(x, pageHeight - y) + along, path.isEmpty() ? QRectF() : path.boundingRect()};
    }
    return out;
}

// Every glyph of `want` drawn among `seen` at its place, to `tolerance`
// points, with the box of its outline, and no other glyph in `seen`: empty,
// or the first difference.
inline QString compareGlyphs(const QList<DrawnGlyph>& want, QList<DrawnGlyph> seen, double tolerance)
{
    const auto near = [tolerance](const QPointF& a, const QPointF& b) {
        return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
    };
    const auto sameBox = [](const QRectF& a, const QRectF& b) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return std::abs(a.left() - b.left()) < 0.05 && std::abs(a.right() - b.right()) < 0.05 &&
               std::abs(a.top() - b.top()) < 0.05 && std::abs(a.bottom() - b.bottom()) < 0.05;
    };
    const auto text = [](const DrawnGlyph& g) {
        return QStringLiteral("(%1, %2) box %3 %4 %5 %6")
            .arg(g.origin.x(), 0, 'f', 3).arg(g.origin.y(), 0, 'f', 3)
            .arg(g.box.left(), 0, 'f', 2).arg(g.box.top(), 0, 'f', 2)
            .arg(g.box.right(), 0, 'f', 2).arg(g.box.bottom(), 0, 'f', 2);
    };
    for (qsizetype i = 0; i < want.size(); ++i) {
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const DrawnGlyph& g) {
            return near(g.origin, want[i].origin) && sameBox(g.box, want[i].box);
        });
        if (found != seen.end()) {
            seen.erase(found);
            continue;
        }
        QStringList nearby;
        for (const DrawnGlyph& g : seen)
            if (QLineF(g.origin, want[i].origin).length() < 5)
                nearby << text(g);
        return QStringLiteral("glyph %1 should be drawn at %2; the page has %3")
            .arg(i).arg(text(want[i]), nearby.isEmpty() ? QStringLiteral("none near") : nearby.join(QStringLiteral("; ")));
    }
    if (!seen.isEmpty())
        return QStringLiteral("the page draws %1 more glyphs, the first at %2").arg(seen.size()).arg(text(seen.first()));
    return {};
}

}  // namespace text_oracle
