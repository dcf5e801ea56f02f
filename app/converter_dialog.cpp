#include "app/converter_dialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/conversion_thread.h"
#include "app/dialog_template.h"
#include "app/dialog_unit_layout.h"
#include "app/file_picker.h"
#include "app/message_box_service.h"
#include "app/stop_question.h"
#include "haplotypes/identifier.h"
#include "input/conversion_input.h"
#include "messages/status_texts.h"

namespace Rozideve {

// Hands the run's status texts to the status line and everything else on to
// the message service, which hears the status texts too.
class RUzurudAva::RunReporter final : public MessageService {
public:
    explicit RunReporter(RUzurudAva& dialog) : dialog(dialog) {}

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        dialog.messages->ShowMessage(owner, text, title, icon);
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
    CreateControls();
    ApplyTemplateLayout();
    Control(ControlId::kConvert)->setFocus();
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

void RUzurudAva::CreateControls()
{
    QString lastStaticText;
    for (const TemplateControl& c : ConverterDialogTemplate().controls) {
        const QString text = QString::fromLatin1(c.text);
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::DefaultButton:
            case ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                button->setDefault(c.kind == ControlKind::DefaultButton);
                widget = button;
                break;
            }
            case ControlKind::CheckBox:
                widget = new QCheckBox(text, this);
                break;
            case ControlKind::Edit:
                widget = new QLineEdit(this);
                break;
            case ControlKind::Static: {
                auto* label = new QLabel(this);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                label->setText(text);
                widget = label;
                break;
            }
            case ControlKind::ProgressBar: {
                auto* bar = new QProgressBar(this);
                bar->setRange(0, 100);
                bar->setTextVisible(false);
                // Shown during runs only.
                bar->hide();
                widget = bar;
                break;
            }
        }
        widget->setObjectName(c.id == kNoControlId ? QStringLiteral("static")
                                                   : QStringLiteral("control%1").arg(c.id));
        controls.push_back(widget);
    }
    // Widgets were created in template order, which makes it the tab order.

    auto* input = static_cast<QLineEdit*>(Control(ControlId::kInputPath));
    auto* output = static_cast<QLineEdit*>(Control(ControlId::kOutputPath));
    auto* identifier = static_cast<QLineEdit*>(Control(ControlId::kIdentifier));
    for (QLineEdit* path : {input, output}) path->installEventFilter(this);
    input->setAccessibleName(QStringLiteral("Input File (Aligned DNA sequences)"));
    output->setAccessibleName(QStringLiteral("Output File"));
    identifier->setAccessibleName(QStringLiteral("Haplotype Identifier"));

    connect(static_cast<QPushButton*>(Control(ControlId::kConvert)), &QPushButton::clicked, this,
            &RUzurudAva::OnConvert);
    connect(static_cast<QPushButton*>(Control(ControlId::kExit)), &QPushButton::clicked, this,
            &RUzurudAva::OnExit);
    connect(static_cast<QPushButton*>(Control(ControlId::kOpenFile)), &QPushButton::clicked, this,
            &RUzurudAva::OnOpenFile);
    connect(static_cast<QPushButton*>(Control(ControlId::kChooseFile)), &QPushButton::clicked, this,
            &RUzurudAva::OnChooseFile);
    // The status line tells of the last run, which a changed field no longer is.
    for (QLineEdit* edit : {input, output, identifier})
        connect(edit, &QLineEdit::textChanged, this, &RUzurudAva::ClearStatus);
    connect(static_cast<QCheckBox*>(Control(ControlId::kReverseComplement)), &QCheckBox::toggled, this,
            &RUzurudAva::ClearStatus);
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
        } else if (c.id == ControlId::kStatusLine) {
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
    setFixedSize(geometry.width, geometry.height);
}

void RUzurudAva::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (!controls.empty() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        ApplyTemplateLayout();
}

bool RUzurudAva::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop))
        return QDialog::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>();
    // Anything but one local file is left to the edit box's own handling.
    if (urls.size() != 1 || !urls.first().isLocalFile()) return QDialog::eventFilter(watched, event);
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) edit->setText(urls.first().toLocalFile());
    return true;
}

std::string RUzurudAva::PathText(int id) const
{
    // Paths are handed over whole, in the file system's own encoding.
    return QFile::encodeName(static_cast<QLineEdit*>(Control(id))->text()).toStdString();
}

std::string RUzurudAva::IdentifierText() const
{
    return IdentifierBytes(static_cast<QLineEdit*>(Control(ControlId::kIdentifier))->text(),
                           kMaxIdentifierCharacters);
}

bool RUzurudAva::Converting() const
{
    return run->Running();
}

void RUzurudAva::OnConvert()
{
    // Enter in the identifier field, or a direct call, can come during a run.
    if (Converting()) return;

    auto input = std::make_unique<ByteSource>();
    RefusalReporter refusal(*runReporter);
    if (!OpenConversionInput(*input, PathText(ControlId::kInputPath), refusal)) return;
    ConversionOptions options;
    options.outputPath = PathText(ControlId::kOutputPath);
    options.reverseComplement = static_cast<QCheckBox*>(Control(ControlId::kReverseComplement))->isChecked();
    options.identifier = IdentifierText();

    runInput = std::move(input);
    ByteSource& source = *runInput;
    run->Start(
        [this, &source, options](MessageService& relay) { return conversion(source, options, relay); });
    SetRunning(true);
}

void RUzurudAva::OnRunFinished(bool converted)
{
    runInput.reset();
    SetRunning(false);
    emit conversionFinished(converted);
    if (closeAfterRun) {
        closeAfterRun = false;
        QDialog::reject();
    }
}

void RUzurudAva::SetRunning(bool running)
{
    if (running) focusBeforeRun = focusWidget();
    // Focus moves on to Exit when "Convert" is disabled; Enter must not then
    // press it, only a click or Space.
    static_cast<QPushButton*>(Control(ControlId::kExit))->setAutoDefault(!running);
    for (int id : {ControlId::kInputPath, ControlId::kOutputPath, ControlId::kReverseComplement,
                   ControlId::kOpenFile, ControlId::kChooseFile, ControlId::kConvert})
        Control(id)->setEnabled(!running);
    auto* bar = static_cast<QProgressBar*>(Control(ControlId::kProgress));
    bar->setRange(0, 0);
    bar->setVisible(running);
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
    auto* statusLine = static_cast<QLabel*>(Control(ControlId::kStatusLine));
    statusLine->setText(TextFromBytes(text));
    // Painted now: a stage over before the next paint would never be seen.
    statusLine->repaint();
    auto* bar = static_cast<QProgressBar*>(Control(ControlId::kProgress));
    if (text == kStatusDone || text == kStatusFailed) {
        bar->hide();
    } else {
        // Each stage's progress starts afresh; until the run says how far it
        // is, the bar only shows that it is busy.
        bar->setRange(0, 0);
    }
}

void RUzurudAva::ShowProgress(int percent)
{
    auto* bar = static_cast<QProgressBar*>(Control(ControlId::kProgress));
    bar->setRange(0, 100);
    bar->setValue(percent);
}

void RUzurudAva::ClearStatus()
{
    // During a run the status line shows its stage.
    if (!Converting()) static_cast<QLabel*>(Control(ControlId::kStatusLine))->clear();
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

void RUzurudAva::OnExit()
{
    reject();
}

void RUzurudAva::OnOpenFile()
{
    const FileRequest request{
        FileRequest::Purpose::OpenExisting,
        {QStringLiteral("Fasta Files (*.fas *.fst *.fsa *.fasta *.fa *.fna *.ffn *.aln)"),
         QStringLiteral("Compressed FASTA (*.gz *.xz *.bz2 *.zst)"), QStringLiteral("All Files (*)")},
        QStringLiteral("fas")};
    if (const auto path = picker->Pick(this, request))
        static_cast<QLineEdit*>(Control(ControlId::kInputPath))->setText(*path);
}

void RUzurudAva::OnChooseFile()
{
    // The .xls stays the default; the format follows the extension chosen.
    const FileRequest request{
        FileRequest::Purpose::Save,
        {QStringLiteral("Excel Workbook (*.xlsx)"), QStringLiteral("Excel 97-2003 Workbook (*.xls)"),
         QStringLiteral("Tab-separated text (*.tsv)")},
        QStringLiteral("xls"),
        1};
    if (const auto path = picker->Pick(this, request))
        static_cast<QLineEdit*>(Control(ControlId::kOutputPath))
            ->setText(WithDefaultSuffix(*path, request.defaultSuffix));
}

}  // namespace Rozideve
