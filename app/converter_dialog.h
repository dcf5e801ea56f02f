#pragma once
// The converter dialog, built from template 102: the program's whole user
// interface. Each press of "Convert" runs one conversion on this thread.

#include <QDialog>
#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/byte_source.h"
#include "convert/message_service.h"

namespace Rozideve {

class FilePicker;

class RUzurudAva : public QDialog {
    Q_OBJECT

public:
    using ConversionFunction =
        std::function<bool(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                           bool reverseComplement, MessageService& messages)>;

    // The program passes RunConversion. There is deliberately no default:
    // Qt's meta-type data would instantiate it, and every user of the dialog
    // (tests with a stand-in conversion included) would need the real one linked.
    explicit RUzurudAva(ConversionFunction conversion);
    ~RUzurudAva() override;

    // Where messages go; nullptr restores the message boxes. Its SetStatusText
    // hears each status text once the status line shows it.
    void SetMessageService(MessageService* service);
    // nullptr restores the desktop's pickers.
    void SetFilePicker(FilePicker* picker);

    // The control with a template identifier, or nullptr.
    QWidget* Control(int id) const;
    // Every control, static texts included, in template order.
    const std::vector<QWidget*>& Controls() const { return controls; }

    void OnConvert();
    void OnExit();
    void OnOpenFile();
    void OnChooseFile();

protected:
    void changeEvent(QEvent* event) override;
    // Files dropped from a file manager onto a path field give their path.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ApplyTemplateLayout();
    std::string PathText(int id) const;
    std::string IdentifierText() const;

    QIcon icon;
    ConversionFunction conversion;
    std::unique_ptr<MessageService> messageBoxes;
    MessageService* messages;
    std::unique_ptr<FilePicker> desktopPicker;
    FilePicker* picker;
    std::vector<QWidget*> controls;
    bool converting = false;
};

}  // namespace Rozideve
