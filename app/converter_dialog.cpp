#include "app/converter_dialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/dialog_template.h"
#include "app/dialog_unit_layout.h"
#include "app/file_picker.h"
#include "app/message_box_service.h"
#include "convert/conversion_input.h"
#include "convert/identifier.h"
#include "convert/status_texts.h"

namespace Rozideve {

namespace {

// Hands the run's status texts to the status line and everything else on to
// the message service.
class StatusLineReporter final : public MessageService {
public:
    StatusLineReporter(QLabel& statusLine, MessageService& messages)
        : statusLine(statusLine), messages(messages)
    {
    }

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        messages.ShowMessage(owner, text, title, icon);
    }

    void SetStatusText(const std::string& text) override
    {
        statusLine.setText(TextFromBytes(text));
        // The run keeps the event loop busy until it ends: paint now, or only
        // the last status would ever be seen.
        statusLine.repaint();
        messages.SetStatusText(text);
    }

private:
    QLabel& statusLine;
    MessageService& messages;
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
      picker(desktopPicker.get())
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
        if (c.kind == ControlKind::Edit) {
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

void RUzurudAva::OnConvert()
{
    // A message box of the run could let a second press through.
    if (converting) return;

    ByteSource input;
    if (!OpenConversionInput(input, PathText(ControlId::kInputPath), *messages)) return;
    const std::string outputPath = PathText(ControlId::kOutputPath);
    const bool reverseComplement =
        static_cast<QCheckBox*>(Control(ControlId::kReverseComplement))->isChecked();
    const std::string identifier = IdentifierText();

    converting = true;
    StatusLineReporter reporter(*static_cast<QLabel*>(Control(ControlId::kStatusLine)), *messages);
    conversion(input, outputPath, identifier, reverseComplement, reporter);
    converting = false;
    input.Close();
}

void RUzurudAva::OnExit()
{
    reject();
}

void RUzurudAva::OnOpenFile()
{
    const FileRequest request{
        FileRequest::Purpose::OpenExisting,
        {QStringLiteral("Fasta Files (*.fas *.fst *.fsa *.fasta)"), QStringLiteral("All Files (*)")},
        QStringLiteral("fas")};
    if (const auto path = picker->Pick(this, request))
        static_cast<QLineEdit*>(Control(ControlId::kInputPath))->setText(*path);
}

void RUzurudAva::OnChooseFile()
{
    const FileRequest request{FileRequest::Purpose::Save,
                              {QStringLiteral("Excel Files (*.xls)"), QStringLiteral("All Files (*)")},
                              QStringLiteral("xls")};
    if (const auto path = picker->Pick(this, request))
        static_cast<QLineEdit*>(Control(ControlId::kOutputPath))->setText(*path);
}

}  // namespace Rozideve
