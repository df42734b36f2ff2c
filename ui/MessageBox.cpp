#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "res/DialogTemplates.h"
#include "res/StringTable.h"

namespace {

// The window the box belongs to: the modal dialog in front, else the active window.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

int AfxMessageBox(const QString& text, int type) {
    const bool yesNo = type == MB_YESNO;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(LoadStringResource(AFX_IDS_APP_TITLE)),
                    text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    if (!yesNo) {
        box.exec();
        return IDOK;
    }
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
}
