// How far shaped text reaches above and below its baseline.
#include "pdf/pdf_engine_impl.h"

void PdfEngine::GetTextInk(const QString& text, double* ascent, double* descent)
{
    *ascent = 0;
    *descent = 0;
    if (text.isEmpty() || !d->needFont())
        return;
    const std::shared_ptr<const text_shaping::Line> line = d->shapeLine(text);
    const text_shaping::InkReach r = text_shaping::inkReach(*line);
    *ascent = r.ascent * d->fontSize;
    *descent = r.descent * d->fontSize;
}
