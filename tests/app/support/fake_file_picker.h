#pragma once
// Answers the dialog's file pickers from a queue and records each request.

#include <deque>
#include <optional>
#include <vector>

#include "app/file_picker.h"

namespace rozideve_app_test {

class FakeFilePicker : public Rozideve::FilePicker {
public:
    std::optional<QString> Pick(QWidget* owner, const Rozideve::FileRequest& request) override
    {
        owners.push_back(owner);
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> answers;  // nullopt: the user cancels
    std::vector<Rozideve::FileRequest> requests;
    std::vector<QWidget*> owners;
};

}  // namespace rozideve_app_test
