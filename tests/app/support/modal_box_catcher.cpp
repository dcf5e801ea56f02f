/*
 * Polls from a timer inside whatever event loop is running, so a box opened with exec() is
 * recorded and then closed from within its own loop.
 */
#include "tests/app/support/modal_box_catcher.h"

#include <QApplication>
#include <QPushButton>

namespace rozideve_app_test {

ModalBoxCatcher::ModalBoxCatcher()
{
    connect(&timer, &QTimer::timeout, this, &ModalBoxCatcher::Poll);
    timer.start(5);
}

void ModalBoxCatcher::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // The record is taken before the box is answered, while it is still visible and surely alive.
    boxes.push_back({box->parentWidget(), box->icon(), box->text(), box->windowTitle(), box->textFormat(),
                     box->windowModality(), box->standardButtons(), box->informativeText(),
                     box->thread() == QApplication::instance()->thread()});
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
}

}  // namespace rozideve_app_test
