/*
 * Handles the engine's three events for a stamping run. Error logs each report and returns 0 to go
 * on or -1 to stop, taken from the caution dialog's answer, or at once for a warning once warnings
 * are ignored. OnFontNotFound substitutes Arial, and OnReplaceICCProfile hands the engine the
 * application's profile file for a colour-space type.
 */
#include "stamping/my_dynapdf.h"

#include "shared/globals.h"
#include "base/log.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QFileInfo>

int MyDynaPDFMBS::Error(int code, const QString& message, int type)
{
    const QString line = QString::number(code) + QStringLiteral(": ") + message;
    qCDebug(lcVellox).noquote() << line;

    // A report counts as a warning only when every bit of kWarning is set in its type.
    const bool warning = (type & kWarning) == kWarning;
    if (warning && IgnoreWarnings)
        return 0;

    const auto tr = [](const char* text) { return QCoreApplication::translate("Stamping", text); };
    const QString text = warning ? tr("A warning occurred while processing your PDF code.")
                                 : tr("An error occurred while processing your PDF code.");
    const QString alternate = warning ? tr("Ignore warnings") : QString();
    switch (Desktop::instance().cautionDialog(text, line, tr("Continue"), alternate)) {
    case Desktop::CautionDefault:
        return 0;
    case Desktop::CautionAlternate:
        if (warning) {
            IgnoreWarnings = true;
            return 0;
        }
        return 0;
    case Desktop::CautionCancel:
        return -1;
    }
    return 0;
}

int MyDynaPDFMBS::OnFontNotFound(int font, const QString& fontName, int64_t style, int stdFontIndex,
                                 bool isSymbolFont)
{
    Q_UNUSED(fontName);
    Q_UNUSED(stdFontIndex);
    Q_UNUSED(isSymbolFont);
    // The lower four style bits are kept and the rest is replaced by a fixed weight value, so only
    // a face weighing under 500 is asked for at another weight.
    if (WeightFromStyle(style) < 500)
        style = (style & 15) | 0x19000000;
    return ReplaceFont(font, QStringLiteral("Arial"), style, true);
}

QString MyDynaPDFMBS::ProfileNameForType(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Generic Gray Profile.icc");
    case 1:
        return QStringLiteral("sRGB.icc");
    case 2:
        return QStringLiteral("Generic CMYK Profile.icc");
    case 3:
        return QStringLiteral("Generic Lab Profile.icc");
    default:
        return QString();
    }
}

int MyDynaPDFMBS::OnReplaceICCProfile(int type, int colorSpace)
{
    const QString name = ProfileNameForType(type);
    // Types outside 0 to 3 have no profile. Returning -1 declines the replacement, as it also does
    // for a profile file that cannot be found.
    if (name.isEmpty())
        return -1;
    const QString file = Globals::FindFile(name);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return -1;
    return ReplaceICCProfile(colorSpace, file);
}
