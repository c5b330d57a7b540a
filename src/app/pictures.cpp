#include "app/pictures.h"

#include "shared/globals.h"
#include "base/log.h"

PictureCache::PictureCache(QString name, Loader loader)
    : m_name(std::move(name)), m_loader(loader ? std::move(loader) : Loader(&PictureCache::loadResource))
{
}

const QImage* PictureCache::picture()
{
    if (!m_picture) {
        QImage image = m_loader(m_name);
        if (!image.isNull())
            m_picture = std::make_unique<QImage>(std::move(image));
        else
            qCDebug(lcVellox) << "picture" << m_name << "could not be loaded";
    }
    return m_picture.get();
}

QImage PictureCache::loadResource(const QString& name)
{
    const QString path = Globals::FindFile(name + QStringLiteral(".png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

const QImage* type1()
{
    static PictureCache cache(QStringLiteral("type1"));
    return cache.picture();
}

const QImage* type2()
{
    static PictureCache cache(QStringLiteral("type2"));
    return cache.picture();
}
