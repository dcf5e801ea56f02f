#pragma once
// Waiting for the dialog's runs, and answering its question whether to stop one.

#include <QSignalSpy>
#include <deque>

#include "app/converter_dialog.h"
#include "app/stop_question.h"

namespace rozideve_app_test {

// Processes events until the dialog has no run going (false after a minute).
inline bool WaitForRun(Rozideve::RUzurudAva& dialog)
{
    while (dialog.Converting()) {
        QSignalSpy finished(&dialog, &Rozideve::RUzurudAva::conversionFinished);
        if (!finished.wait(60000)) return false;
    }
    return true;
}

// Answers from a queue (no answer left: No) and counts the questions.
class FakeStopQuestion : public Rozideve::StopQuestion {
public:
    bool Ask(QWidget*) override
    {
        ++asked;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Withdraw() override {}

    std::deque<bool> answers;
    int asked = 0;
};

}  // namespace rozideve_app_test
