/*
 * Moves values between a dialog's fields and its controls, in the direction the exchange object
 * gives. A DDX routine looks its control up through that object, which remembers it, so that a DDV
 * check called next can act on it. An unknown control ends the program, whereas refused input
 * throws Failure and so leaves the whole DoDataExchange at once.
 */
#include "ui/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "ui/Dialog.h"
#include "ui/MessageBox.h"

namespace {

template <typename Control>
Control* PrepareCtrlOf(CDataExchange& dx, int id) {
    // An unknown id has already ended the program inside PrepareCtrl, so null here means a control
    // of another class.
    auto* control = qobject_cast<Control*>(dx.PrepareCtrl(id));
    if (control == nullptr) qFatal("Control %d is of another kind", id);
    return control;
}

}  // namespace

CDataExchange::CDataExchange(CDialog& target, bool saving)
    : saveAndValidate(saving), dialog(target) {}

QWidget* CDataExchange::PrepareCtrl(int id) {
    QWidget* control = dialog.GetDlgItem(id);
    if (control == nullptr) qFatal("Dialog has no control %d", id);
    lastControl = control;
    // PrepareEditCtrl sets this again only after its cast has succeeded, which is what makes the
    // static_casts in LastEdit and Fail valid.
    lastControlIsEdit = false;
    return control;
}

QLineEdit* CDataExchange::PrepareEditCtrl(int id) {
    auto* edit = qobject_cast<QLineEdit*>(PrepareCtrl(id));
    if (edit == nullptr) qFatal("Control %d is no edit", id);
    lastControlIsEdit = true;
    return edit;
}

QLineEdit* CDataExchange::LastEdit() const {
    return lastControlIsEdit ? static_cast<QLineEdit*>(lastControl) : nullptr;
}

void CDataExchange::Fail() {
    if (lastControl != nullptr) {
        lastControl->setFocus(Qt::OtherFocusReason);
        if (lastControlIsEdit) static_cast<QLineEdit*>(lastControl)->selectAll();
    }
    throw Failure{};
}

void DDX_Text(CDataExchange& dx, int id, int& value) {
    QLineEdit* edit = dx.PrepareEditCtrl(id);
    if (!dx.saveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    bool isNumber = false;
    // Empty text and numbers beyond the range of int fail here as well, and value then keeps its
    // old content because Fail throws.
    const int number = edit->text().toInt(&isNumber, 10);
    if (!isNumber) {
        AfxMessageBox(QStringLiteral("Podaj liczbę całkowitą."));
        dx.Fail();
    }
    value = number;
}

void DDX_Text(CDataExchange& dx, int id, QString& value) {
    QLineEdit* edit = dx.PrepareEditCtrl(id);
    if (dx.saveAndValidate) {
        value = edit->text();
    } else {
        edit->setText(value);
    }
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int min, int max) {
    // Both bounds pass: with 3 to 10, the value 10 is accepted and 11 refused. A preceding
    // DDX_Text has stored the refused number in the field by then.
    if (!dx.saveAndValidate || (value >= min && value <= max)) return;
    AfxMessageBox(QStringLiteral("Podaj liczbę całkowitą od %1 do %2.").arg(min).arg(max));
    dx.Fail();
}

void DDV_MaxChars(CDataExchange& dx, const QString& value, int count) {
    if (!dx.saveAndValidate) {
        // A longer text that is already there stays whole; the save check refuses it.
        if (QLineEdit* edit = dx.LastEdit()) {
            // QLineEdit cuts its text to a shorter maximum, so 25 characters loaded under a count
            // of 20 raise the limit to 25.
            edit->setMaxLength(std::max<int>(count, edit->text().size()));
        }
        return;
    }
    if (value.size() <= count) return;
    AfxMessageBox(QStringLiteral("Liczba znaków nie może przekroczyć %1.").arg(count));
    dx.Fail();
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index) {
    auto* list = PrepareCtrlOf<QComboBox>(dx, id);
    if (dx.saveAndValidate) {
        index = list->currentIndex();
    } else {
        list->setCurrentIndex(index);
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    auto* box = PrepareCtrlOf<QCheckBox>(dx, id);
    if (dx.saveAndValidate) {
        value = box->isChecked() ? 1 : 0;
    } else {
        box->setChecked(value != 0);
    }
}
