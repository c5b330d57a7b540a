#pragma once
// A list of dropped or chosen files with a cursor, as the drop and open
// handlers hand them on: FolderItem is the current file, NextItem moves on.

#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

class DragItem
{
public:
    DragItem() = default;
    explicit DragItem(QStringList paths) : m_paths(std::move(paths)) {}
    explicit DragItem(const QString& path) : m_paths{path} {}

    // The local files among a drop's URLs, in the order the drop gives them.
    static DragItem fromMimeData(const QMimeData* mime);

    // The current file's absolute path; empty when the list is exhausted.
    QString FolderItem() const { return m_cursor < m_paths.size() ? m_paths.at(m_cursor) : QString(); }
    // Moves to the next file; false when there is none.
    bool NextItem()
    {
        if (m_cursor + 1 >= m_paths.size()) {
            m_cursor = m_paths.size();
            return false;
        }
        ++m_cursor;
        return true;
    }
    int count() const { return int(m_paths.size()); }
    const QStringList& paths() const { return m_paths; }

private:
    QStringList m_paths;
    qsizetype m_cursor = 0;
};
