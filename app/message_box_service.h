#pragma once
// Shows the conversion's messages as modal message boxes.

#include <QString>
#include <string>

#include "messages/message_service.h"

class QWidget;

namespace Rozideve {

// Message texts are byte strings; paths on this system are UTF-8, while single
// characters from an input file may be any byte. Text that is not valid UTF-8
// is read as Latin-1 so that every byte still shows.
QString TextFromBytes(const std::string& bytes);

class MessageBoxService : public MessageService {
public:
    // `dialog` owns the boxes shown with MessageOwner::Dialog.
    explicit MessageBoxService(QWidget* dialog) : dialog(dialog) {}

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override;
    // The dialog shows the status line itself.
    void SetStatusText(const std::string&) override {}

private:
    QWidget* dialog;
};

}  // namespace Rozideve
