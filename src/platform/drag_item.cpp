/*
 * Builds a DragItem from dropped data: only URLs naming local files are kept, as absolute paths in
 * drop order; null data gives an empty item.
 */
#include "platform/drag_item.h"

#include <QFileInfo>
#include <QUrl>

DragItem DragItem::fromMimeData(const QMimeData* mime)
{
    QStringList paths;
    if (mime) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile())
                paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
        }
    }
    return DragItem(paths);
}
