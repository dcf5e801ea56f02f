#pragma once
// Answers modal message boxes while a test waits in their event loop, and
// records how each one looked, so no test blocks on a box.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace rozideve_app_test {

struct CaughtBox {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    QMessageBox::StandardButtons buttons;
    QString informativeText;
    bool onGuiThread = false;  // the box belongs to the application's thread
};

class ModalBoxCatcher : public QObject {
public:
    ModalBoxCatcher();
    std::vector<CaughtBox> boxes;

private:
    void Poll();
    QTimer timer;
};

}  // namespace rozideve_app_test
