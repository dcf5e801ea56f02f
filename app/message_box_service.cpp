/*
 * Turns a byte-string message into a modal Qt box and waits until the user closes it. Title and
 * text are decoded separately, so one may be read as UTF-8 and the other as Latin-1.
 */
#include "app/message_box_service.h"

#include <QMessageBox>
#include <QStringDecoder>

namespace Rozideve {

QString TextFromBytes(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError() means something only after it.
    // One bad byte sends the whole text to Latin-1, where a lone 0xE9 shows as "é".
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxService::ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                                    MessageIcon icon)
{
    QWidget* parent = owner == MessageOwner::Dialog ? dialog : nullptr;
    QMessageBox box(BoxIcon(icon), TextFromBytes(title), TextFromBytes(text), QMessageBox::Ok, parent);
    // Paths and sequence names could otherwise be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace Rozideve
