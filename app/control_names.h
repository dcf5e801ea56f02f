#pragma once
// Every control of the panel is found by name: by screen readers and test
// tools through its accessible name and description, by tests through its
// object name, and by a person through its tooltip, which says what the
// description says.

#include <QString>

class QWidget;

namespace Rozideve {

void NameControl(QWidget* control, const char* objectName, const QString& name, const QString& description);

}  // namespace Rozideve
