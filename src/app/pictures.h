#pragma once
// The pictures of the two stamp kinds, drawn by the stamp-kind chooser and the
// about box. A picture is loaded from the application's resources at its first
// use and kept for the rest of the run; a failed load keeps nothing, so the
// next call tries again.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class PictureCache
{
public:
    using Loader = std::function<QImage(const QString& name)>;

    // `name` is the resource name ("type1"); `loader` reads it (the default
    // loader reads "<name>.png" found with Globals::FindFile, or the version
    // the user's language table names in its place).
    explicit PictureCache(QString name, Loader loader = {});

    // The kept picture, loading it first when none is kept; nullptr when the
    // resource cannot be loaded.
    const QImage* picture();

    static QImage loadResource(const QString& name);

private:
    QString m_name;
    Loader m_loader;
    std::unique_ptr<QImage> m_picture;
};

// Stamp kind 1, the block stamp; nullptr when the resource is missing.
const QImage* type1();
// Stamp kind 2, the circular stamp; nullptr when the resource is missing.
const QImage* type2();
