/*
 * Keeps each message and status text in call order, then hands it to the test's callback, which
 * therefore finds the record already in place. With a status line given, each status call also
 * notes what the label shows and how often it has been painted, the count coming from an event
 * filter on the label.
 */
#include "tests/app/support/recording_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace rozideve_app_test {

using Rozideve::MessageIcon;
using Rozideve::MessageOwner;

QString Describe(const RecordedMessage& message)
{
    const char* icon = message.icon == MessageIcon::Error         ? "error"
                       : message.icon == MessageIcon::Information ? "information"
                                                                  : "warning";
    return QStringLiteral("[%1|%2|%3|%4]")
        .arg(QString::fromStdString(message.text), QString::fromStdString(message.title), QLatin1String(icon),
             message.owner == MessageOwner::Dialog ? QStringLiteral("dialog") : QStringLiteral("none"));
}

QStringList Describe(const std::vector<RecordedMessage>& messages)
{
    QStringList out;
    for (const auto& m : messages) out << Describe(m);
    return out;
}

QStringList ToStringList(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const auto& t : texts) out << QString::fromStdString(t);
    return out;
}

PaintCounter::PaintCounter(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) ++count;
    // False passes the event on, so the widget still paints as usual.
    return false;
}

RecordingMessages::RecordingMessages(QLabel* statusLine)
    : statusLine(statusLine), paints(statusLine ? std::make_unique<PaintCounter>(statusLine) : nullptr)
{
}

void RecordingMessages::ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                                    MessageIcon icon)
{
    messages.push_back({owner, text, title, icon});
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) allOnGuiThread = false;
    if (onMessage) onMessage(messages.back());
}

void RecordingMessages::SetStatusText(const std::string& text)
{
    statuses.push_back(text);
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) allOnGuiThread = false;
    if (statusLine) {
        // Read from the label, not from the text passed in, so the two can differ. This list and
        // the paint counts match the statuses by index only when there is a status line; without
        // one they stay empty.
        shownAtStatus << statusLine->text();
        paintsAtStatus.push_back(paints->Count());
    }
    if (onStatus) onStatus(text);
}

}  // namespace rozideve_app_test
