#pragma once
// Asks whether to stop a running conversion when the dialog is to close,
// behind an interface so that tests answer it without opening a window.

#include <QPointer>

class QMessageBox;
class QWidget;

namespace Rozideve {

class StopQuestion {
public:
    virtual ~StopQuestion() = default;
    // True when the user wants the run stopped (and the dialog closed).
    virtual bool Ask(QWidget* owner) = 0;
    // The run ended, or has something to show, while the question is up:
    // the question closes, and Ask returns false. Nothing when none is up.
    virtual void Withdraw() = 0;
};

// A question box owned by `owner`; No is the default answer.
class StopQuestionBox : public StopQuestion {
public:
    bool Ask(QWidget* owner) override;
    void Withdraw() override;

private:
    QPointer<QMessageBox> box;
};

}  // namespace Rozideve
