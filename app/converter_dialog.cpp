#include "app/converter_dialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>
#include <utility>

#include "app/analysis_panel.h"
#include "app/conversion_thread.h"
#include "app/dialog_template.h"
#include "app/dialog_unit_layout.h"
#include "app/dropped_file.h"
#include "app/file_picker.h"
#include "app/message_box_service.h"
#include "app/results_view.h"
#include "app/stop_question.h"
#include "haplotypes/identifier.h"
#include "input/conversion_input.h"
#include "input/input_format.h"
#include "messages/status_texts.h"
#include "run/conversion_run.h"
#include "table/table_formats.h"

namespace Rozideve {

// Hands the run's status texts to the status line and everything else on to
// the message service, which hears the status texts too.
class RUzurudAva::RunReporter final : public MessageService {
public:
    explicit RunReporter(RUzurudAva& dialog) : dialog(dialog) {}

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        // A question whether to stop is moot once the run has something to say.
        dialog.WithdrawStopQuestion();
        // The notes and warnings go into the results too.
        if (icon != MessageIcon::Error && title != "Complete") dialog.runNotes << TextFromBytes(text);
        dialog.messages->ShowMessage(owner, text, title, icon);
    }

    void ReportSummary(const ConversionSummary& summary) override
    {
        dialog.runSummary = summary;
        dialog.messages->ReportSummary(summary);
    }

    void SetStatusText(const std::string& text) override
    {
        dialog.ShowStatus(text);
        dialog.messages->SetStatusText(text);
    }

private:
    RUzurudAva& dialog;
};

namespace {

// A refusal before any run: the status line says so before the box says why,
// as a run's own refusals do.
class RefusalReporter final : public MessageService {
public:
    explicit RefusalReporter(MessageService& reporter) : reporter(reporter) {}

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        reporter.SetStatusText(kStatusFailed);
        reporter.ShowMessage(owner, text, title, icon);
    }

    void SetStatusText(const std::string& text) override { reporter.SetStatusText(text); }

private:
    MessageService& reporter;
};

// The identifier goes to the conversion as UTF-8, which stores a label with
// characters above 127 as 16-bit text; the limit counts characters.
std::string IdentifierBytes(const QString& text, size_t limit)
{
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                             std::min(static_cast<qsizetype>(limit), characters.size()))
        .toStdString();
}

const TemplateControl& TemplateRow(size_t row)
{
    return ConverterDialogTemplate().controls[row];
}

// The row of the control with a template identifier.
size_t RowOf(int id)
{
    const auto& table = ConverterDialogTemplate().controls;
    size_t row = 0;
    while (row < table.size() && table[row].id != id) ++row;
    Q_ASSERT(row < table.size());
    return row;
}

QString TextOf(size_t row)
{
    return QString::fromLatin1(TemplateRow(row).text);
}

// The width a push button needs to show its text. Unlike sizeHint() this
// leaves out the minimum width some styles give every button: that is looks,
// not fit, and would push a button across the template's columns.
int ButtonWidthForText(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle* style = button.style();
    int width = static_cast<int>(std::ceil(QFontMetricsF(button.font()).horizontalAdvance(button.text())));
    width += style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    width += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    if (button.autoDefault() || button.isDefault())
        width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
    return width;
}

}  // namespace

RUzurudAva::RUzurudAva(ConversionFunction conversion)
    : icon(QStringLiteral(":/rozideve/rozideve.png")),
      conversion(std::move(conversion)),
      messageBoxes(std::make_unique<MessageBoxService>(this)),
      messages(messageBoxes.get()),
      desktopPicker(std::make_unique<FileDialogPicker>()),
      picker(desktopPicker.get()),
      questionBox(std::make_unique<StopQuestionBox>()),
      stopQuestion(questionBox.get()),
      runReporter(std::make_unique<RunReporter>(*this)),
      run(std::make_unique<ConversionThread>(*runReporter))
{
    // A fixed frame with a close box only: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(ConverterDialogTemplate().caption));
    // The window manager draws the minimised window and its drag image from
    // this icon; there is no painting of our own to do for either.
    setWindowIcon(icon);
    controls.resize(ConverterDialogTemplate().controls.size());
    CreatePathRows();
    CreateIdentifierRow();
    CreateButtons();
    CreateStatusRow();
    Q_ASSERT(std::ranges::find(controls, nullptr) == controls.end());
    CreateDisclosureRow();
    CreatePanel();
    SetTabOrderFromTemplate();
    controlsBuilt = true;
    ApplyTemplateLayout();
    convertButton->setFocus();
    connect(run.get(), &ConversionThread::progressChanged, this, &RUzurudAva::ShowProgress);
    connect(run.get(), &ConversionThread::finished, this, &RUzurudAva::OnRunFinished);
}

RUzurudAva::~RUzurudAva() = default;

void RUzurudAva::SetMessageService(MessageService* service)
{
    messages = service ? service : messageBoxes.get();
}

void RUzurudAva::SetFilePicker(FilePicker* filePicker)
{
    picker = filePicker ? filePicker : desktopPicker.get();
    panel->SetFilePicker(picker);
}

void RUzurudAva::SetStopQuestion(StopQuestion* question)
{
    stopQuestion = question ? question : questionBox.get();
}

QWidget* RUzurudAva::Control(int id) const
{
    const auto& table = ConverterDialogTemplate().controls;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id && id != kNoControlId) return controls[i];
    return nullptr;
}

bool RUzurudAva::PanelOpen() const
{
    return !panel->isHidden();
}

void RUzurudAva::CreateDisclosureRow()
{
    moreButton = new QPushButton(tr("&More \u00bb"), this);
    moreButton->setObjectName(QStringLiteral("moreOrLess"));
    moreButton->setAccessibleName(QStringLiteral("More options"));
    moreButton->setAccessibleDescription(
        QStringLiteral("Opens or closes the panel of populations, grouping, further files and results"));
    moreButton->setToolTip(moreButton->accessibleDescription());
    moreButton->setAutoDefault(false);
    connect(moreButton, &QPushButton::clicked, this, &RUzurudAva::OnMoreOrLess);
}

void RUzurudAva::CreatePanel()
{
    panel = new AnalysisPanel(this);
    panel->SetFilePicker(picker);
    panel->hide();
    panel->installEventFilter(this);
    connect(panel, &AnalysisPanel::settingsChanged, this, &RUzurudAva::OnFieldChanged);
    connect(outputPath, &QLineEdit::textChanged, panel, &AnalysisPanel::FollowOutput);
}

void RUzurudAva::OnMoreOrLess()
{
    const bool open = !PanelOpen();
    moreButton->setText(open ? tr("\u00ab &Less") : tr("&More \u00bb"));
    moreButton->setAccessibleName(open ? QStringLiteral("Fewer options") : QStringLiteral("More options"));
    panel->setVisible(open);
    ApplyTemplateLayout();
}

void RUzurudAva::CreatePathRows()
{
    inputCaption = CreateLabel(CaptionRow::kInputPath);
    inputPath = CreateField(ControlId::kInputPath, *inputCaption);
    openFileButton = CreateButton(ControlId::kOpenFile);
    connect(openFileButton, &QPushButton::clicked, this, &RUzurudAva::OnOpenFile);

    outputCaption = CreateLabel(CaptionRow::kOutputPath);
    outputPath = CreateField(ControlId::kOutputPath, *outputCaption);
    chooseFileButton = CreateButton(ControlId::kChooseFile);
    connect(chooseFileButton, &QPushButton::clicked, this, &RUzurudAva::OnChooseFile);

    // A file dropped on a path field gives its path (eventFilter).
    for (QLineEdit* path : {inputPath, outputPath}) path->installEventFilter(this);
}

void RUzurudAva::CreateIdentifierRow()
{
    identifierCaption = CreateLabel(CaptionRow::kIdentifier);
    identifier = CreateField(ControlId::kIdentifier, *identifierCaption);
    const size_t row = RowOf(ControlId::kReverseComplement);
    reverseComplement = new QCheckBox(TextOf(row), this);
    connect(reverseComplement, &QCheckBox::toggled, this, &RUzurudAva::OnFieldChanged);
    Place(reverseComplement, row);
}

void RUzurudAva::CreateButtons()
{
    convertButton = CreateButton(ControlId::kConvert);
    connect(convertButton, &QPushButton::clicked, this, &RUzurudAva::OnConvert);
    exitButton = CreateButton(ControlId::kExit);
    connect(exitButton, &QPushButton::clicked, this, &RUzurudAva::OnExit);
}

void RUzurudAva::CreateStatusRow()
{
    statusLine = CreateLabel(RowOf(ControlId::kStatusLine));
    progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    // Shown during runs only.
    progress->hide();
    Place(progress, RowOf(ControlId::kProgress));
}

QLabel* RUzurudAva::CreateLabel(size_t row)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(TextOf(row));
    Place(label, row);
    return label;
}

QLineEdit* RUzurudAva::CreateField(int id, const QLabel& caption)
{
    auto* field = new QLineEdit(this);
    field->setAccessibleName(caption.text());
    connect(field, &QLineEdit::textChanged, this, &RUzurudAva::OnFieldChanged);
    Place(field, RowOf(id));
    return field;
}

QPushButton* RUzurudAva::CreateButton(int id)
{
    const size_t row = RowOf(id);
    auto* button = new QPushButton(TextOf(row), this);
    button->setDefault(TemplateRow(row).kind == ControlKind::DefaultButton);
    Place(button, row);
    return button;
}

void RUzurudAva::Place(QWidget* widget, size_t row)
{
    const int id = TemplateRow(row).id;
    widget->setObjectName(id == kNoControlId ? QStringLiteral("static")
                                             : QStringLiteral("control%1").arg(id));
    controls[row] = widget;
}

void RUzurudAva::SetTabOrderFromTemplate()
{
    // The groups are built in their own order; the tab order is the
    // template's, then the disclosure and the panel in reading order.
    QList<QWidget*> order;
    for (QWidget* control : controls)
        if (control->focusPolicy() & Qt::TabFocus) order << control;
    order << moreButton << panel->TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void RUzurudAva::ApplyTemplateLayout()
{
    const DialogTemplate& dialogTemplate = ConverterDialogTemplate();
    const QFontMetricsF metrics(font());
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const FontUnits units{metrics.horizontalAdvance(alphabet) / alphabet.size(), metrics.height()};

    std::vector<int> needed;
    for (size_t i = 0; i < controls.size(); ++i) {
        const TemplateControl& c = dialogTemplate.controls[i];
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::ProgressBar) {
            needed.push_back(0);
        } else if (controls[i] == statusLine) {
            double widest = 0;
            for (const char* status : kStatusTexts)
                widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(status)));
            needed.push_back(static_cast<int>(std::ceil(widest)));
        } else if (auto* button = qobject_cast<QPushButton*>(controls[i])) {
            needed.push_back(ButtonWidthForText(*button));
        } else {
            needed.push_back(controls[i]->sizeHint().width());
        }
    }

    const DialogGeometry geometry = LayOutDialog(dialogTemplate, units, needed);
    for (size_t i = 0; i < controls.size(); ++i) {
        const PixelRect& r = geometry.controls[i];
        controls[i]->setGeometry(r.x, r.y, r.width, r.height);
    }
    LayOutBelowTemplate(geometry.width, geometry.height);
}

void RUzurudAva::LayOutBelowTemplate(int templateWidth, int templateHeight)
{
    // The template's own margins: Exit's gap to the bottom, the fields' to the left edge.
    const QRect exit = exitButton->geometry();
    const int margin = templateHeight - exit.bottom() - 1;
    const int left = inputPath->geometry().x();
    // Wide enough for either text, so that the button does not jump.
    const QString text = moreButton->text();
    int width = 0;
    for (const QString& shown : {tr("&More \u00bb"), tr("\u00ab &Less")}) {
        moreButton->setText(shown);
        width = std::max(width, ButtonWidthForText(*moreButton));
    }
    moreButton->setText(text);
    width = std::max(width, exit.width());
    moreButton->setGeometry(exit.right() + 1 - width, templateHeight, width, exit.height());
    int dialogWidth = templateWidth;
    int dialogHeight = moreButton->geometry().bottom() + 1 + margin;
    if (PanelOpen()) {
        const QSize hint = panel->sizeHint().expandedTo(panel->minimumSizeHint());
        const int panelWidth = std::max(templateWidth - 2 * left, hint.width());
        panel->setGeometry(left, dialogHeight, panelWidth, hint.height());
        dialogWidth = std::max(dialogWidth, panelWidth + 2 * left);
        dialogHeight = panel->geometry().bottom() + 1 + margin;
    }
    setFixedSize(dialogWidth, dialogHeight);
}

void RUzurudAva::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Until the constructor has built the controls there is nothing to lay out.
    if (controlsBuilt && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        ApplyTemplateLayout();
}

bool RUzurudAva::eventFilter(QObject* watched, QEvent* event)
{
    // The panel's contents changed what it needs (a font, the results): the
    // dialog takes its new size.
    if (watched == panel && event->type() == QEvent::LayoutRequest && PanelOpen()) ApplyTemplateLayout();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop))
        return QDialog::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<QString> path = DroppedLocalFile(drop->mimeData());
    if (!path) return QDialog::eventFilter(watched, event);
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) edit->setText(*path);
    return true;
}

RUzurudAva::RunFields RUzurudAva::FieldsForRun() const
{
    // Paths are handed over whole, in the file system's own encoding.
    RunFields fields;
    fields.inputPath = QFile::encodeName(inputPath->text()).toStdString();
    fields.options.outputPath = QFile::encodeName(outputPath->text()).toStdString();
    fields.options.identifier = IdentifierBytes(identifier->text(), kMaxIdentifierCharacters);
    fields.options.reverseComplement = reverseComplement->isChecked();
    panel->FillOptions(fields.options);
    return fields;
}

bool RUzurudAva::Converting() const
{
    return run->Running();
}

void RUzurudAva::OnConvert()
{
    // A direct call can come during a run.
    if (Converting()) return;

    const RunFields fields = FieldsForRun();
    auto input = std::make_unique<ByteSource>();
    RefusalReporter refusal(*runReporter);
    if (const std::string refused = panel->Refusal(); !refused.empty()) {
        refusal.ShowMessage(MessageOwner::None, refused, "Error", MessageIcon::Error);
        return;
    }
    if (!OpenConversionInput(*input, fields.inputPath, refusal)) return;
    runOptions = fields.options;
    runSummary.reset();
    runNotes.clear();
    panel->Results()->Clear();

    runInput = std::move(input);
    ByteSource& source = *runInput;
    run->Start([this, &source, options = fields.options](MessageService& relay) {
        // Off the GUI thread, nothing above would catch it: the program would end.
        try {
            return conversion(source, options, relay);
        } catch (const std::bad_alloc&) {
            relay.SetStatusText(kStatusFailed);
            relay.ShowMessage(MessageOwner::None, NotEnoughMemoryText("convert the file"), "Error",
                              MessageIcon::Error);
            return false;
        }
    });
    SetRunning(true);
}

void RUzurudAva::OnRunFinished(bool converted)
{
    // Before anything else is shown: the question is about a run now over.
    WithdrawStopQuestion();
    runInput.reset();
    SetRunning(false);
    if (converted && runSummary) ShowResults();
    emit conversionFinished(converted);
    if (closeAfterRun) {
        closeAfterRun = false;
        QDialog::reject();
    }
}

void RUzurudAva::ShowResults()
{
    const OutputRequest& outputs = runOptions.outputs;
    const auto path = [](const std::string& bytes) {
        return QFile::decodeName(QByteArray::fromStdString(bytes));
    };
    RunResults results;
    results.summary = TextFromBytes(SummaryLine(*runSummary));
    results.notes = runNotes;
    if (outputs.StatisticsAsked() && !outputs.StatisticsToScreen())
        results.statisticsPath = path(outputs.statsPath);
    if (!outputs.networkPath.empty() && outputs.networkFormat == NetworkFormat::Svg &&
        QFileInfo::exists(path(outputs.networkPath)))
        results.networkPath = path(outputs.networkPath);
    results.outputFolder = QFileInfo(path(runOptions.outputPath)).absolutePath();
    panel->Results()->ShowResults(results);
    if (PanelOpen()) panel->ShowResultsTab();
}

void RUzurudAva::SetRunning(bool running)
{
    if (running) focusBeforeRun = focusWidget();
    // Disabled, the panel would hand the focus on to its next control; Exit
    // is where a run leaves it, as the template's controls do.
    if (running && panel->isAncestorOf(focusWidget())) exitButton->setFocus();
    panel->SetRunning(running);
    // Focus moves on to Exit when "Convert" is disabled; Enter must not then
    // press it, only a click or Space.
    exitButton->setAutoDefault(!running);
    // Everything the run reads, and every way to change it or to start
    // another run. Backwards along the tab order from Exit, so that the focus,
    // wherever it was, moves straight on to Exit.
    for (QWidget* control :
         std::initializer_list<QWidget*>{convertButton, identifier, outputPath, chooseFileButton,
                                         openFileButton, inputPath, reverseComplement})
        control->setEnabled(!running);
    progress->setRange(0, 0);
    progress->setVisible(running);
    if (running) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        // Disabling the control that had the focus moved it on.
        if (focusBeforeRun && focusBeforeRun != focusWidget()) focusBeforeRun->setFocus();
    }
}

void RUzurudAva::ShowStatus(const std::string& text)
{
    statusLine->setText(TextFromBytes(text));
    // Painted now: a stage over before the next paint would never be seen.
    statusLine->repaint();
    if (text == kStatusDone || text == kStatusFailed) {
        progress->hide();
    } else {
        // Each stage's progress starts afresh; until the run says how far it
        // is, the bar only shows that it is busy.
        progress->setRange(0, 0);
    }
}

void RUzurudAva::ShowProgress(int percent)
{
    progress->setRange(0, 100);
    progress->setValue(percent);
}

void RUzurudAva::OnFieldChanged()
{
    // During a run the status line shows its stage.
    if (!Converting()) statusLine->clear();
}

void RUzurudAva::reject()
{
    if (!Converting()) {
        QDialog::reject();
        return;
    }
    // Already asked, or asking: the run is stopping, or the user is deciding.
    if (closeAfterRun || askingToStop) return;
    askingToStop = true;
    const bool stop = stopQuestion->Ask(this);
    askingToStop = false;
    if (!stop) return;
    if (!Converting()) {
        // The run ended while the question was up.
        QDialog::reject();
        return;
    }
    closeAfterRun = true;
    run->RequestStop();
}

void RUzurudAva::WithdrawStopQuestion()
{
    if (askingToStop) stopQuestion->Withdraw();
}

void RUzurudAva::OnExit()
{
    reject();
}

void RUzurudAva::OnOpenFile()
{
    // FASTA first and chosen, then each other alignment format; the run
    // tells the format by the content, whatever the filter.
    QStringList filters;
    for (const InputFormatName& format : InputFormatNames()) {
        const QString patterns = QString::fromUtf8(format.patterns);
        filters << (format.format == InputFormat::Fasta
                        ? QStringLiteral("Fasta Files")
                        : QString::fromUtf8(format.shown) + QStringLiteral(" Files")) +
                       QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    filters << QStringLiteral("Compressed FASTA (*.gz *.xz *.bz2 *.zst)") << QStringLiteral("All Files (*)");
    const FileRequest request{FileRequest::Purpose::OpenExisting, filters, QStringLiteral("fas")};
    if (const auto path = picker->Pick(this, request)) inputPath->setText(*path);
}

void RUzurudAva::OnChooseFile()
{
    // A filter for every table format, the default (.xls) first and chosen;
    // the format follows the extension chosen.
    QStringList filters;
    for (const TableFormatInfo& format : TableFormats())
        filters << QString::fromUtf8(format.filterName.data(),
                                     static_cast<qsizetype>(format.filterName.size())) +
                       QStringLiteral(" (*") +
                       QString::fromUtf8(format.extension.data(),
                                         static_cast<qsizetype>(format.extension.size())) +
                       QStringLiteral(")");
    const std::string_view word = TableFormats().front().word;
    const FileRequest request{FileRequest::Purpose::Save, filters,
                              QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())), 0};
    if (const auto path = picker->Pick(this, request))
        outputPath->setText(WithDefaultSuffix(*path, request.defaultSuffix));
}

}  // namespace Rozideve
