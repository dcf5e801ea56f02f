#include "app/stop_question.h"

#include <QMessageBox>
#include <QWidget>

namespace Rozideve {

bool StopQuestionBox::Ask(QWidget* owner)
{
    QMessageBox question(QMessageBox::Question, owner ? owner->windowTitle() : QString(),
                         QStringLiteral("A conversion is running. Stop it and close?"),
                         QMessageBox::Yes | QMessageBox::No, owner);
    question.setInformativeText(
        QStringLiteral("Nothing is written, and a file already at the output path stays as it was."));
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    box = &question;
    const bool stop = question.exec() == QMessageBox::Yes;
    box = nullptr;
    return stop;
}

void StopQuestionBox::Withdraw()
{
    // Hidden at once: what the run shows next comes up alone, though the
    // question's own loop returns only once that has been dismissed.
    if (box) box->done(QMessageBox::No);
}

}  // namespace Rozideve
