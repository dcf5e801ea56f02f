#pragma once
// What a drag from a file manager carries, when it is one local file: the
// path fields and the panel take such a file, and leave anything else (two
// files, a web address, text) to the widget's own handling.

#include <QString>
#include <optional>

class QMimeData;

namespace Rozideve {

std::optional<QString> DroppedLocalFile(const QMimeData* data);

}  // namespace Rozideve
