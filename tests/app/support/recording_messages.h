#pragma once
// A message service that records instead of showing boxes, and sees what the
// status line shows (and whether it was painted) at each status text, and
// from which thread it was called.

#include <QLabel>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "messages/message_service.h"

namespace rozideve_app_test {

struct RecordedMessage {
    Rozideve::MessageOwner owner;
    std::string text;
    std::string title;
    Rozideve::MessageIcon icon;
    bool operator==(const RecordedMessage&) const = default;
};

QString Describe(const RecordedMessage& message);
QStringList Describe(const std::vector<RecordedMessage>& messages);
QStringList ToStringList(const std::vector<std::string>& texts);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);
    int Count() const { return count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count = 0;
};

class RecordingMessages : public Rozideve::MessageService {
public:
    // `statusLine` may be null when only the calls matter.
    explicit RecordingMessages(QLabel* statusLine = nullptr);

    void ShowMessage(Rozideve::MessageOwner owner, const std::string& text, const std::string& title,
                     Rozideve::MessageIcon icon) override;
    void SetStatusText(const std::string& text) override;
    // Paint events the status line has had so far.
    int StatusLinePaints() const { return paints ? paints->Count() : 0; }

    std::vector<RecordedMessage> messages;
    std::vector<std::string> statuses;
    // False once a message or status text came from a thread other than the
    // application's.
    bool allOnGuiThread = true;
    // Called with each status text, and each message, once it is recorded.
    std::function<void(const std::string&)> onStatus;
    std::function<void(const RecordedMessage&)> onMessage;
    QStringList shownAtStatus;        // the status line's text at each status call
    std::vector<int> paintsAtStatus;  // the status line's paint count at each status call

private:
    QLabel* statusLine;
    std::unique_ptr<PaintCounter> paints;
};

}  // namespace rozideve_app_test
