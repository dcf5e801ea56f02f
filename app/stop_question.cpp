#include "app/stop_question.h"

#include <QMessageBox>
#include <QWidget>

namespace Rozideve {

bool StopQuestionBox::Ask(QWidget* owner)
{
    QMessageBox box(QMessageBox::Question, owner ? owner->windowTitle() : QString(),
                    QStringLiteral("A conversion is running. Stop it and close?"),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setInformativeText(
        QStringLiteral("Nothing is written, and a file already at the output path stays as it was."));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace Rozideve
