#pragma once
// The converter dialog, built from template 102: the program's whole user
// interface. Each press of "Convert" runs one conversion on a thread of its
// own (ConversionThread): meanwhile the window takes input, every field the
// run reads, the pickers and "Convert" are disabled, and a bar shows how far
// the run is. Closing the dialog during a run asks whether to stop it first.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "messages/conversion_summary.h"
#include "messages/message_service.h"
#include "run/conversion_options.h"

class QCheckBox;
class QDragEnterEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace Rozideve {

class AnalysisPanel;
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
    // Below the template: the button that opens and closes the panel, and the panel.
    QPushButton* DisclosureButton() const { return moreButton; }
    AnalysisPanel* Panel() const { return panel; }
    bool PanelOpen() const;

    // From a press of "Convert" that started a run until conversionFinished.
    bool Converting() const;
    // Exit, Escape and the close box come here. During a run it asks whether
    // to stop; on yes the dialog closes once the run has ended.
    void reject() override;

public slots:
    void OnConvert();
    void OnExit();
    void OnOpenFile();
    void OnChooseFile();
    // "More »" opens the panel, "« Less" closes it.
    void OnMoreOrLess();

signals:
    // A run has ended and the dialog takes input again; `converted` is what
    // the conversion returned.
    void conversionFinished(bool converted);

protected:
    void changeEvent(QEvent* event) override;
    // Files dropped from a file manager onto a path field give their path;
    // the open panel's new needs resize the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The status line tells of the last run, which a changed field no longer is.
    void OnFieldChanged();
    void OnRunFinished(bool converted);
    void ShowProgress(int percent);

private:
    class RunReporter;

    // What a run is given from the fields, read as "Convert" is pressed:
    // the input to open, and the options the run takes.
    struct RunFields {
        std::string inputPath;
        ConversionOptions options;
    };

    // Each builds one group of the template's controls and puts them in
    // `controls` at their rows.
    void CreatePathRows();
    void CreateIdentifierRow();
    void CreateButtons();
    void CreateStatusRow();
    void CreateDisclosureRow();
    void CreatePanel();
    QLabel* CreateLabel(size_t row);
    QLineEdit* CreateField(int id, const QLabel& caption);
    QPushButton* CreateButton(int id);
    void Place(QWidget* widget, size_t row);
    void SetTabOrderFromTemplate();
    void ApplyTemplateLayout();
    // The disclosure row below the template's controls, the panel below it
    // when open, and the dialog's size around them.
    void LayOutBelowTemplate(int templateWidth, int templateHeight);

    RunFields FieldsForRun() const;
    void ShowStatus(const std::string& text);
    void SetRunning(bool running);
    // The results of a run that succeeded, in the panel's "Results" tab.
    void ShowResults();
    // Closes the question whether to stop the run, if it is up.
    void WithdrawStopQuestion();

    QIcon icon;
    ConversionFunction conversion;
    std::unique_ptr<MessageService> messageBoxes;
    MessageService* messages;
    std::unique_ptr<FilePicker> desktopPicker;
    FilePicker* picker;
    std::unique_ptr<StopQuestion> questionBox;
    StopQuestion* stopQuestion;
    QLabel* inputCaption = nullptr;
    QLineEdit* inputPath = nullptr;
    QPushButton* openFileButton = nullptr;
    QLabel* outputCaption = nullptr;
    QLineEdit* outputPath = nullptr;
    QPushButton* chooseFileButton = nullptr;
    QLabel* identifierCaption = nullptr;
    QLineEdit* identifier = nullptr;
    QCheckBox* reverseComplement = nullptr;
    QPushButton* convertButton = nullptr;
    QPushButton* exitButton = nullptr;
    QLabel* statusLine = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* moreButton = nullptr;
    AnalysisPanel* panel = nullptr;
    // The same widgets in template order, as the layout and Control() take them.
    std::vector<QWidget*> controls;
    bool controlsBuilt = false;
    // The run's status texts and messages, on this thread.
    std::unique_ptr<MessageService> runReporter;
    std::unique_ptr<ByteSource> runInput;
    QPointer<QWidget> focusBeforeRun;
    // What the run asked and said, for the results once it has succeeded.
    ConversionOptions runOptions;
    std::optional<ConversionSummary> runSummary;
    QStringList runNotes;
    bool askingToStop = false;
    bool closeAfterRun = false;
    // Last, so that it goes first: a run still going ends before what it uses.
    std::unique_ptr<ConversionThread> run;
};

}  // namespace Rozideve
