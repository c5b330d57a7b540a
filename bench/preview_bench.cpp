// Developer's tool: what painting the stamp preview costs.
//
//   preview_bench [PAINTS [STAMP]]
//
// Paints the preview as the window does (the stamp laid out, then the canvas
// painted: background, sample text, messages, stamp) PAINTS times (200 by
// default) for each of four stamps in DejaVu Sans: a block and a circular
// stamp in Latin, then both with lines in Hebrew, Arabic, Thai, Devanagari
// and Thaana (drawn from other faces); STAMP (1-4) paints only that one.
// Prints the time of one paint of each.
// Under callgrind, run once with 1 paint and once with more, for the
// instructions of a paint without the start-up.

#include "stamping/run_settings.h"
#include "stamping/stamp_preview.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int paints = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int only = argc > 2 ? atoi(argv[2]) : 0;
    const QStringList latin{"12", "Maître Dupont", "Avocat à la Cour", "Piece", "Page 4", "75000 PARIS", ""};
    const QStringList scripts{"12",
                              QString::fromUtf8("لا إله محامون"),
                              QString::fromUtf8("בית המשפט העליון"),
                              QString::fromUtf8("ศาลฎีกา น้ำใจ"),
                              QString::fromUtf8("क्षितिज न्यायालय"),
                              QString::fromUtf8("ދިވެހިރާއްޖެ"),
                              ""};
    const struct
    {
        const char* name;
        int kind;
        const QStringList& texts;
    } stamps[] = {{"block, latin", 1, latin},
                  {"circular, latin", 2, latin},
                  {"block, six scripts", 1, scripts},
                  {"circular, six scripts", 2, scripts}};
    QImage canvas(760, 262, QImage::Format_RGB32);
    int number = 0;
    for (const auto& stamp : stamps) {
        if (++number != only && only != 0)
            continue;
        stamping::RunSettings s = stamping::RunSettings::fromGlobals();
        s.myDynaPDFFont = QStringLiteral("DejaVu Sans");
        s.myDynaPDFStyle = 0x19000000;
        s.type_Plomek = stamp.kind;
        s.fl_withFrame = true;
        for (int i = 0; i < 7; ++i) {
            s.fields.text[size_t(i)] = stamp.texts.value(i);
            s.fields.size[size_t(i)] = i == 0 ? 20 : 12;
        }
        const QFont face = stamping::stampFace(s);
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < paints; ++k) {
            stamping::StampLayout layout = stamping::layoutStamp(s);
            QPainter g(&canvas);
            stamping::paintPreview(g, canvas.width(), canvas.height(), layout, QStringLiteral("Ready"), face, s);
        }
        std::printf("%-24s %8.3f ms a paint\n", stamp.name, double(timer.nsecsElapsed()) / 1e6 / paints);
    }
    return 0;
}
