// Data exchange between a dialog's fields and its controls, run by CDialog::UpdateData inside
// the dialog's DoDataExchange:
//
//   void CMyDlg::DoDataExchange(CDataExchange& dx) {
//       DDX_Text(dx, IDC_COLORS, colors);
//       DDV_MinMaxInt(dx, colors, 3, 10);
//   }
//
// Loading (dx.saveAndValidate false) writes the fields into the controls; the checks do nothing.
// Saving reads the controls into the fields and checks them. A failed check shows its message,
// gives the focus to the control it concerns (an edit with its text selected) and ends the
// exchange: nothing after it runs, and UpdateData returns false. A check of the dialog's own calls
// dx.PrepareEditCtrl(id), shows its message and calls dx.Fail(). The routines may only be called
// from DoDataExchange.
#pragma once

#include <QString>
#include <QWidget>

class CDialog;
class QLineEdit;

class CDataExchange {
  public:
    CDataExchange(CDialog& target, bool saving);

    const bool saveAndValidate;
    CDialog& dialog;

    // The control with this id; a check that fails after this concerns it.
    QWidget* PrepareCtrl(int id);
    // The edit with this id; a check that fails after this concerns it and selects its text.
    QLineEdit* PrepareEditCtrl(int id);

    // The edit of the last Prepare call, nullptr when that control is no edit.
    QLineEdit* LastEdit() const;

    // Focuses the control of the last Prepare call and ends the exchange as failed.
    [[noreturn]] void Fail();

    // Thrown by Fail, caught by CDialog::UpdateData.
    struct Failure {};

  private:
    QWidget* lastControl = nullptr;
    bool lastControlIsEdit = false;
};

// Edit text as a whole decimal number (blanks around it allowed); on saving anything else fails
// with a message that a whole number is required.
void DDX_Text(CDataExchange& dx, int id, int& value);
// Edit text as it stands.
void DDX_Text(CDataExchange& dx, int id, QString& value);
// On saving: value must lie in min..max, else a message naming both bounds. Follows the DDX_Text
// of the same control.
void DDV_MinMaxInt(CDataExchange& dx, int value, int min, int max);
// On loading: the edit takes no more than `count` characters from typing. On saving: a longer
// value fails with a message naming the limit. Follows the DDX_Text of the same control.
void DDV_MaxChars(CDataExchange& dx, const QString& value, int count);
// Index of the selected entry of a drop-down list (-1 for none).
void DDX_CBIndex(CDataExchange& dx, int id, int& index);
// Check box state: 1 checked, 0 clear; loading checks the box for any nonzero value.
void DDX_Check(CDataExchange& dx, int id, int& value);

// Ties `control` to the dialog's control with this id, in either direction, the first time.
template <typename Control>
void DDX_Control(CDataExchange& dx, int id, Control*& control) {
    if (control == nullptr) control = qobject_cast<Control*>(dx.PrepareCtrl(id));
}
