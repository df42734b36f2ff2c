/*
 * Builds a dialog's widgets from its template and runs it modally, routing Qt's events into a
 * small set of virtual handlers. The constructor creates the controls and files them by id, which
 * is how the data exchange finds them later. DoModal then hooks the key filter, initialises the
 * fields and focus, and enters Qt's event loop. Buttons, Enter and Qt's accept and reject lead to
 * OnOK or OnCancel, whose default versions leave the loop through EndDialog.
 */
#include "ui/Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>

#include "res/Sprites.h"
#include "ui/DataExchange.h"
#include "ui/DialogUnits.h"

namespace {

constexpr int kIconPixels = 32;

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent) {
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    switch (control.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(text, parent);
            // Otherwise QLabel guesses the format and would render text that looks like markup as
            // rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::Icon: {
            auto* icon = new QLabel(parent);
            icon->setPixmap(ProgramIcon().pixmap(kIconPixels, kIconPixels));
            icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return icon;
        }
        case ControlKind::Edit:
            return new QLineEdit(parent);
        case ControlKind::DropDownList: {
            auto* list = new QComboBox(parent);
            for (const char* item : control.initialItems) list->addItem(QString::fromUtf8(item));
            return list;
        }
        case ControlKind::ListBox:
            return new QListWidget(parent);
        case ControlKind::CheckBox:
            return new QCheckBox(text, parent);
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            return button;
        }
    }
    return nullptr;
}

// The rectangle of a drop-down list includes its opened list; closed it is as high as the
// toolkit draws it.
QRect ClosedGeometry(const ControlTemplate& control, QRect pixels, const QWidget& widget) {
    if (control.kind == ControlKind::DropDownList) pixels.setHeight(widget.sizeHint().height());
    if (control.kind == ControlKind::Icon) pixels.setSize(QSize(kIconPixels, kIconPixels));
    return pixels;
}

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

CDialog::CDialog(int templateId, QWidget* parent)
    : QDialog(parent), dialogTemplate(FindDialogTemplate(templateId)) {
    // qFatal ends the program, so the code from here on uses the pointer unchecked.
    if (dialogTemplate == nullptr) qFatal("No dialog template %d", templateId);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate->minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromUtf8(dialogTemplate->caption));
    // Has to come before CreateControls, which measures this font to get the layout units.
    setFont(DialogFont());
    CreateControls(*dialogTemplate);
}

void CDialog::CreateControls(const DialogTemplate& layout) {
    const DialogBaseUnits units = LayoutUnitsOf(layout, font());
    // The controls sit at fixed pixel positions with no layout manager to move them, so the window
    // cannot be resized either.
    setFixedSize(DialogUnitsToPixels(layout.rect, units).size());
    for (const ControlTemplate& control : layout.controls) {
        QWidget* widget = CreateControl(control, this);
        // Without a tab stop a control takes no focus from a mouse click either, not just none
        // from the Tab key.
        widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
        widget->setGeometry(
            ClosedGeometry(control, DialogUnitsToPixels(control.rect, units), *widget));
        // Controls with IDC_STATIC stay out of the map, so GetDlgItem returns nullptr for that id.
        // Other ids must be unique within a template, since a second insert replaces the first.
        if (control.id != IDC_STATIC) controls.insert(control.id, widget);
        // The lambdas call the virtual handlers at click time, so overrides in a derived class
        // run.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (control.id == IDOK)
                connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
            if (control.id == IDCANCEL) {
                connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
            }
        }
    }
}

int CDialog::DoModal() {
    winId();  // the native window exists from here on, for the key filter and OnInitDialog
    QWindow* window = windowHandle();
    window->installEventFilter(this);
    if (OnInitDialog()) FocusFirstTabStop();
    const int result = exec();
    window->removeEventFilter(this);
    return result;
}

// Calls done directly because accept and reject are overridden here to run OnOK and OnCancel,
// which come back to this method and would recurse without end.
void CDialog::EndDialog(int result) { done(result); }

bool CDialog::UpdateData(bool save) {
    CDataExchange exchange(*this, save);
    try {
        DoDataExchange(exchange);
    } catch (const CDataExchange::Failure&) {
        // The exception has left DoDataExchange midway: on saving, fields exchanged before the
        // failed check hold their new values, later ones their old.
        return false;
    }
    return true;
}

QWidget* CDialog::GetDlgItem(int id) const { return controls.value(id, nullptr); }

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // After a failed check the dialog stays open with the focus on the control concerned.
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::PreTranslateMessage(QKeyEvent*) { return false; }

void CDialog::accept() { OnOK(); }

void CDialog::reject() { OnCancel(); }

void CDialog::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad carries KeypadModifier and still counts as plain; with Ctrl or Shift
    // held, the key goes to QDialog instead.
    const bool plainEnter =
        event->modifiers() == Qt::NoModifier ||
        (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    // QDialog answers Enter by clicking its default button and would do nothing without one.
    if (IsEnterKey(*event) && plainEnter && !HasDefaultButton()) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Key presses reach the native window before any widget, once each, auto-repeats included.
bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the event at the native window, so a key that PreTranslateMessage
    // swallows reaches no widget and never gets to keyPressEvent.
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        return PreTranslateMessage(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void CDialog::FocusFirstTabStop() {
    for (const ControlTemplate& control : dialogTemplate->controls) {
        if (!control.tabStop) continue;
        QWidget* widget = GetDlgItem(control.id);
        // A tab stop with the id IDC_STATIC is not in the map and is passed over here like a
        // disabled control.
        if (widget == nullptr || !widget->isEnabled()) continue;
        widget->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
        return;
    }
}

bool CDialog::HasDefaultButton() const {
    // Asks the live buttons and not the template, since Qt can make an auto-default button the
    // default while it has the focus.
    for (const QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault()) return true;
    }
    return false;
}
