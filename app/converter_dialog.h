#pragma once
// The converter dialog, built from template 102: the program's whole user
// interface. Each press of "Convert" runs one conversion on a thread of its
// own (ConversionThread): meanwhile the window takes input, its path fields,
// check box, pickers and "Convert" are disabled, and a bar shows how far the
// run is. Closing the dialog during a run asks whether to stop it first.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "messages/message_service.h"
#include "run/conversion_options.h"

namespace Rozideve {

class ConversionThread;
class FilePicker;
class StopQuestion;

class RUzurudAva : public QDialog {
    Q_OBJECT

public:
    using ConversionFunction =
        std::function<bool(ByteSource& input, const ConversionOptions& options, MessageService& messages)>;

    // The program passes RunConversion. There is deliberately no default:
    // Qt's meta-type data would instantiate it, and every user of the dialog
    // (tests with a stand-in conversion included) would need the real one linked.
    explicit RUzurudAva(ConversionFunction conversion);
    ~RUzurudAva() override;

    // Where messages go, always on the dialog's thread; nullptr restores the
    // message boxes. Its SetStatusText hears each status text once the status
    // line shows it.
    void SetMessageService(MessageService* service);
    // nullptr restores the desktop's pickers.
    void SetFilePicker(FilePicker* picker);
    // nullptr restores the question box.
    void SetStopQuestion(StopQuestion* question);

    // The control with a template identifier, or nullptr.
    QWidget* Control(int id) const;
    // Every control, static texts included, in template order.
    const std::vector<QWidget*>& Controls() const { return controls; }

    void OnConvert();
    void OnExit();
    void OnOpenFile();
    void OnChooseFile();

    // From a press of "Convert" that started a run until conversionFinished.
    bool Converting() const;
    // Exit, Escape and the close box come here. During a run it asks whether
    // to stop; on yes the dialog closes once the run has ended.
    void reject() override;

signals:
    // A run has ended and the dialog takes input again; `converted` is what
    // the conversion returned.
    void conversionFinished(bool converted);

protected:
    void changeEvent(QEvent* event) override;
    // Files dropped from a file manager onto a path field give their path.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RunReporter;

    void CreateControls();
    void ApplyTemplateLayout();
    std::string PathText(int id) const;
    std::string IdentifierText() const;
    void ShowStatus(const std::string& text);
    void ShowProgress(int percent);
    void ClearStatus();
    void SetRunning(bool running);
    void OnRunFinished(bool converted);

    QIcon icon;
    ConversionFunction conversion;
    std::unique_ptr<MessageService> messageBoxes;
    MessageService* messages;
    std::unique_ptr<FilePicker> desktopPicker;
    FilePicker* picker;
    std::unique_ptr<StopQuestion> questionBox;
    StopQuestion* stopQuestion;
    std::vector<QWidget*> controls;
    // The run's status texts and messages, on this thread.
    std::unique_ptr<MessageService> runReporter;
    std::unique_ptr<ByteSource> runInput;
    QPointer<QWidget> focusBeforeRun;
    bool askingToStop = false;
    bool closeAfterRun = false;
    // Last, so that it goes first: a run still going ends before what it uses.
    std::unique_ptr<ConversionThread> run;
};

}  // namespace Rozideve
