/*
 * Sets all of a control's names in one call; the control must not be null, and objectName is read
 * as Latin-1.
 */
#include "app/control_names.h"

#include <QWidget>

namespace Rozideve {

void NameControl(QWidget* control, const char* objectName, const QString& name, const QString& description)
{
    control->setObjectName(QString::fromLatin1(objectName));
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
    control->setToolTip(description);
}

}  // namespace Rozideve
