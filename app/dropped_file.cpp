/*
 * Yields a path only when a drag holds exactly one URL and it is local; null data counts as empty.
 */
#include "app/dropped_file.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

namespace Rozideve {

std::optional<QString> DroppedLocalFile(const QMimeData* data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    return urls.first().toLocalFile();
}

}  // namespace Rozideve
