/*
 * Handles dialogs and message boxes without a user, through zero-time timers that fire inside
 * their modal event loops. Replies are used in the order queued, one per box, and a box is
 * recorded before it is answered.
 */
#include "tests/ui/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include "ui/Dialog.h"

int RunModal(CDialog& dialog, const std::function<void()>& script) {
    // Queued before DoModal, which returns only after the run has ended.
    QTimer::singleShot(0, &dialog, [&dialog, &script] {
        script();
        if (dialog.isVisible()) dialog.EndDialog(0);
    });
    return dialog.DoModal();
}

MessageBoxDriver::MessageBoxDriver() {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
    timer.start();
}

void MessageBoxDriver::Answer(QMessageBox::StandardButton button, std::function<void()> whileOpen) {
    replies.push_back({button, std::move(whileOpen)});
}

void MessageBoxDriver::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Box record{box->windowTitle(), box->text(), {}, {}, box->icon()};
    for (QAbstractButton* button : box->buttons()) record.buttons << button->text();
    if (box->defaultButton() != nullptr) record.defaultButton = box->defaultButton()->text();
    seen.push_back(record);

    QAbstractButton* press = box->escapeButton();
    if (!replies.empty()) {
        // Taken off the queue first, so the check may itself call Answer for later boxes.
        Reply reply = std::move(replies.front());
        replies.pop_front();
        if (reply.whileOpen) reply.whileOpen();
        press = box->button(reply.button);
    }
    // Null when the box lacks the queued button, or has no escape button.
    if (press == nullptr) press = box->buttons().value(0);
    press->click();
}

void ProcessEvents() {
    // Handling one event may post another, so a single pass could leave repaints pending.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
