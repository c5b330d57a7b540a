// Drawing on the open page (colours, shapes, graphic states) and the colour
// profiles of the pages drawn on.
#include "pdf/pdf_engine_impl.h"

#include "base/log.h"

#include <QFile>

using namespace pdf_internal;

// The operator that paints a shape in fill mode `mode` (3 fills, 4
// strokes, 5 does both); nullptr, and the error reported, for any other.
const char* PdfEngine::Impl::paintOperator(int mode)
{
    switch (mode) {
    case 3:
        return "f";
    case 4:
        return "S";
    case 5:
        return "B";
    default:
        usage(tr("The fill mode %1 is not supported.").arg(mode));
        return nullptr;
    }
}

// The open page's stamp content for a shape painted in fill mode `mode`, its
// paint operator put in `op`; nullptr, and the error reported, for a mode not
// supported or without an open page.
std::string* PdfEngine::Impl::shapeOps(int mode, const char*& op)
{
    // The mode is checked before ops() is reached, so an unsupported mode is reported even when no
    // page is open, and only one error is raised.
    op = paintOperator(mode);
    if (!op)
        return nullptr;
    return ops();
}

// --- Colour profiles ---------------------------------------------------------

void PdfEngine::Impl::checkProfile(QPDFObjectHandle cs, QPDFObjectHandle holder, int holderIndex)
{
    // Only an array whose first item is /ICCBased is looked at; a named colour space such as
    // /DeviceRGB, or an array of fewer than two items, is left as it is.
    if (!cs.isArray() || cs.getArrayNItems() < 2 || !cs.getArrayItem(0).isNameAndEquals("/ICCBased"))
        return;
    QPDFObjectHandle stream = cs.getArrayItem(1);
    // An indirect profile is checked once per object, so a profile shared by many colour spaces
    // and the output intents yields at most one request; a direct one has no object number to key
    // on and is checked every time.
    if (stream.isIndirect()) {
        if (iccChecked.count(stream.getObjGen()))
            return;
        iccChecked.insert(stream.getObjGen());
    }
    // With /N missing or not an integer, the profile counts as three components.
    int n = 3;
    bool readable = false;
    if (stream.isStream()) {
        QPDFObjectHandle nObj = stream.getDict().getKey("/N");
        if (nObj.isInteger())
            n = int(nObj.getIntValue());
        try {
            // The header tells a profile.
            const std::string head = streamHead(stream, 128);
            // A profile's 128-byte header carries "acsp" at offset 36; a shorter stream, or one
            // whose decoding throws, leaves `readable` false.
            readable = head.size() == 128 && head.compare(36, 4, "acsp") == 0;
        } catch (const std::exception& e) {
            qCDebug(lcVellox).noquote() << "colour profile not readable:" << e.what();
        }
        // Warnings QPDF raised while decoding the profile are reported now, as one warning about
        // the document.
        drain(*out, documentName());
    }
    if (readable)
        return;
    // The component count picks the type passed to the handler: 1 gives 0, 4 gives 2, and any
    // other count (3, 2, 5…) gives 1.
    const int type = n == 1 ? 0 : n == 4 ? 2 : 1;
    // When the second item is no stream, it is replaced with an empty indirect stream carrying /N,
    // so a replacement profile has a stream to fill.
    if (!stream.isStream()) {
        stream = out->makeIndirectObject(QPDFObjectHandle::newStream(out.get(), std::string()));
        stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(n));
        cs.setArrayItem(1, stream);
    }
    (void)holder;
    (void)holderIndex;
    iccRequests.push_back(stream);
    // The handle is the request's index in iccRequests (the first request gets 0);
    // ReplaceICCProfile takes it back to find the stream.
    const int handle = int(iccRequests.size()) - 1;
    if (q->OnReplaceICCProfile(type, handle) < 0)
        qCDebug(lcVellox) << "no replacement for an unreadable colour profile";
}

void PdfEngine::Impl::checkColorProfiles(QPDFPageObjectHelper& ph)
{
    try {
        // Each entry of the page's /ColorSpace dictionary is checked. An exception ends the scan
        // of this page and is only logged, so the page is still stamped.
        QPDFObjectHandle res = ph.getAttribute("/Resources", false);
        if (!res.isDictionary())
            return;
        QPDFObjectHandle spaces = res.getKey("/ColorSpace");
        if (!spaces.isDictionary())
            return;
        for (const std::string& key : spaces.getKeys())
            checkProfile(spaces.getKey(key), spaces, 0);
    } catch (const std::exception& e) {
        qCDebug(lcVellox).noquote() << "colour spaces not readable:" << e.what();
    }
}

void PdfEngine::Impl::checkOutputIntents()
{
    try {
        QPDFObjectHandle intents = out->getRoot().getKey("/OutputIntents");
        if (!intents.isArray())
            return;
        for (int i = 0; i < intents.getArrayNItems(); ++i) {
            QPDFObjectHandle intent = intents.getArrayItem(i);
            if (!intent.isDictionary() || !intent.hasKey("/DestOutputProfile"))
                continue;
            QPDFObjectHandle cs = QPDFObjectHandle::newArray(
                {QPDFObjectHandle::newName("/ICCBased"), intent.getKey("/DestOutputProfile")});
            checkProfile(cs, intent, i);
            if (cs.getArrayItem(1).getObjGen() != intent.getKey("/DestOutputProfile").getObjGen())
                intent.replaceKey("/DestOutputProfile", cs.getArrayItem(1));
        }
    } catch (const std::exception& e) {
        qCDebug(lcVellox).noquote() << "output intents not readable:" << e.what();
    }
}

// --- Public interface -------------------------------------------------------------------

bool PdfEngine::SetFillColor(int64_t color)
{
    d->gs.fill = color;
    // Until the stamp's content has begun, the colour is only kept in gs. Components are taken as
    // 0xRRGGBB; for example, 0xFF8000 is written as "1 0.502 0 rg".
    if (d->page && !d->page->ops.empty())
        putColor(d->page->ops, color, "rg");
    return true;
}

bool PdfEngine::SetStrokeColor(int64_t color)
{
    d->gs.stroke = color;
    if (d->page && !d->page->ops.empty())
        putColor(d->page->ops, color, "RG");
    return true;
}

bool PdfEngine::SetLineWidth(double width)
{
    // Written as a negated test, this also rejects NaN; a width of 0 is accepted.
    if (!(width >= 0)) {
        d->usage(tr("The line width %1 is not valid.").arg(width));
        return false;
    }
    d->gs.lineWidth = width;
    if (d->page && !d->page->ops.empty())
        putNums(d->page->ops, {width}, "w");
    return true;
}

bool PdfEngine::DrawCircle(double x, double y, double radius, int mode)
{
    const char* op = nullptr;
    std::string* s = d->shapeOps(mode, op);
    if (!s)
        return false;
    // A cached path is reused only for an exact match of centre and radius. Entries with empty ops
    // are never matched, so the four zero-filled slots at the start cannot be taken for a circle
    // of radius 0.
    const auto drawn = std::find_if(d->circlePaths.begin(), d->circlePaths.end(), [&](const Impl::CirclePath& c) {
        return !c.ops.empty() && c.x == x && c.y == y && c.radius == radius;
    });
    if (drawn != d->circlePaths.end()) {
        *s += drawn->ops;
    } else {
        // The four slots are used as a ring: the fifth new circle overwrites the first slot.
        Impl::CirclePath& c = d->circlePaths[d->nextCirclePath++ % d->circlePaths.size()];
        c.x = x;
        c.y = y;
        c.radius = radius;
        c.ops.clear();
        // The circle is drawn as four Bézier quarter arcs whose control points lie 0.5522847498·r
        // along the tangents. For r = 10, k ≈ 5.52, and the first arc runs from (x+10, y) to (x,
        // y+10). A negative radius is drawn at its absolute value but cached under its sign.
        const double r = std::fabs(radius);
        const double k = 0.5522847498 * r;
        putNums(c.ops, {x + r, y}, "m");
        putNums(c.ops, {x + r, y + k, x + k, y + r, x, y + r}, "c");
        putNums(c.ops, {x - k, y + r, x - r, y + k, x - r, y}, "c");
        putNums(c.ops, {x - r, y - k, x - k, y - r, x, y - r}, "c");
        putNums(c.ops, {x + k, y - r, x + r, y - k, x + r, y}, "c");
        *s += c.ops;
    }
    *s += "h ";
    *s += op;
    *s += '\n';
    return true;
}

bool PdfEngine::Rectangle(double x, double y, double width, double height, int mode)
{
    const char* op = nullptr;
    std::string* s = d->shapeOps(mode, op);
    if (!s)
        return false;
    putNums(*s, {x, y, width, height}, "re");
    *s += op;
    *s += '\n';
    return true;
}

bool PdfEngine::SaveGraphicState()
{
    // If ops() fails, nothing is pushed. gsStack mirrors the q/Q nesting, so RestoreGraphicState
    // can refuse a Q that has no q.
    std::string* s = d->ops();
    if (!s)
        return false;
    *s += "q\n";
    d->gsStack.push_back(d->gs);
    return true;
}

bool PdfEngine::RotateCoords(double angle, double originX, double originY)
{
    std::string* s = d->ops();
    if (!s)
        return false;
    // The angle is in degrees. For example, 90° writes "0 1 -1 0 ox oy cm", because putNum rounds
    // cos to 0. The rotation is not recorded in gs.
    const double a = angle * M_PI / 180.0;
    putNums(*s, {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), originX, originY}, "cm");
    return true;
}

bool PdfEngine::RestoreGraphicState()
{
    // The stack is checked before ops(), so with nothing saved, the usage error is the one
    // reported even when no page is open.
    if (d->gsStack.empty()) {
        d->usage(tr("There is no saved graphic state to restore."));
        return false;
    }
    std::string* s = d->ops();
    if (!s)
        return false;
    *s += "Q\n";
    // gs returns to its values from before the matching q, matching what the content's Q restores.
    d->gs = d->gsStack.back();
    d->gsStack.pop_back();
    return true;
}

int PdfEngine::ReplaceICCProfile(int colorSpace, const QString& file)
{
    if (colorSpace < 0 || colorSpace >= int(d->iccRequests.size())) {
        d->usage(tr("No colour space %1 is waiting for a profile.").arg(colorSpace));
        return -1;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        d->report(kErrOpenFailed, tr("The colour profile \"%1\" cannot be read.").arg(file), kTypeColor);
        return -1;
    }
    const QByteArray data = f.readAll();
    // The file must pass the same header test as checkProfile: at least 128 bytes, with "acsp" at
    // offset 36.
    if (data.size() < 128 || data.mid(36, 4) != "acsp") {
        d->report(kErrOpenFailed, tr("\"%1\" is not a colour profile.").arg(file), kTypeColor);
        return -1;
    }
    try {
        QPDFObjectHandle stream = d->iccRequests[size_t(colorSpace)];
        // The null filter and decode parameters store the profile unfiltered, replacing any
        // earlier /Filter; /N is left as it was.
        stream.replaceStreamData(data.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        return 0;
    } catch (const std::exception& e) {
        d->fail(e, tr("The colour profile"));
        return -1;
    }
}

int PdfEngine::OnReplaceICCProfile(int type, int colorSpace)
{
    // By default no replacement is offered, so checkProfile only logs the unreadable profile.
    Q_UNUSED(type);
    Q_UNUSED(colorSpace);
    return -1;
}
