#include "app/pictures.h"

#include "shared/globals.h"
#include "base/log.h"

#include <QCoreApplication>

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
    // The pictures show a stamp with words: a language's table names its own
    // version of each ("type1_fr"), with the words in that language. That
    // one first, then the picture of the name itself.
    const QByteArray key = name.toUtf8();
    const QString localised = QCoreApplication::translate("Pictures", key.constData());
    for (const QString& candidate : {localised, name}) {
        const QString path = Globals::FindFile(candidate + QStringLiteral(".png"));
        if (path.isEmpty())
            continue;
        QImage image(path);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

const QImage* type1()
{
    static PictureCache cache(QString::fromLatin1(QT_TRANSLATE_NOOP("Pictures", "type1")));
    return cache.picture();
}

const QImage* type2()
{
    static PictureCache cache(QString::fromLatin1(QT_TRANSLATE_NOOP("Pictures", "type2")));
    return cache.picture();
}
