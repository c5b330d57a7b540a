/*
 * Holds the operations on the shared stamp settings: putting every value back to its start,
 * pulling stored choices back into the ranges the controls offer, and finding a named file or
 * folder by walking up from a folder, FindFile starting that walk at the executable's folder.
 */
#include "shared/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Globals {

void reset()
{
    // The values repeat the header's initializers, so a reset gives the start-up state; the list
    // window pointer is only set to null here, never deleted.
    type_Plomek = 1;
    NBCouleur = 0;
    color_Plomek = QColor(0, 0, 0);
    fl_petit_rond_trans = false;
    fl_grand_rond_trans = true;
    fl_withFrame = false;
    fl_cadre_trans = true;
    myFont = QStringLiteral("Arial");
    myDynaPDFFont = QStringLiteral("Arial");
    myDynaPDFStyle = 0;

    positionH = 0;
    positionV = 0;
    delta_Y = 0;
    angleRot = 0;

    fl_allPages = false;
    fl_Increment = false;
    option_Inc = 0;

    dest_folder.clear();
    fl_change_nom = true;
    composedName.clear();
    prefixName.clear();
    postfixName.clear();
    separName.clear();
    fl_display_stampedPDF = true;
    copyright_line = QStringLiteral("Copyright (c) the Vellox developers");

    list_pieces.clear();
    mWindow_List = nullptr;

    ind_Largeur_max = 0;
}

void keepWithinChoices()
{
    // For example, NBCouleur 7 becomes 0 and positionH 3 becomes 0, while a stamp kind of 0 or 3
    // becomes 2.
    if (NBCouleur < 0 || NBCouleur > kLastColour)
        NBCouleur = 0;
    if (positionH < -2 || positionH > 2)
        positionH = 0;
    if (positionV < 0 || positionV > 1)
        positionV = 0;
    if (type_Plomek != 1)
        type_Plomek = 2;
}

QString FindFileFrom(const QString& startFolder, const QString& name)
{
    if (startFolder.isEmpty() || name.isEmpty())
        return {};
    QDir current(QFileInfo(startFolder).absoluteFilePath());
    bool turned = false;
    for (;;) {
        const QFileInfo candidate(current.filePath(name));
        if (candidate.exists())
            return candidate.canonicalFilePath().isEmpty() ? candidate.absoluteFilePath()
                                                           : candidate.canonicalFilePath();
        if (current.isRoot())
            return {};
        if (!current.cdUp())
            return {};
        // Only the first folder called "Contents" on the way up is searched
        // through its "Resources" child (the bundle's resources), once.
        if (!turned && current.dirName() == QLatin1String("Contents")) {
            turned = true;
            // Started in a folder under Contents, the walk next tries Contents/Resources, then
            // climbs back and tries Contents itself, since the flag stops a second turn.
            current.setPath(current.filePath(QStringLiteral("Resources")));
        }
    }
}

QString FindFile(const QString& name)
{
    return FindFileFrom(QCoreApplication::applicationDirPath(), name);
}

}  // namespace Globals
