// The dialog class every window of the program derives from: built from a dialog template
// (res/DialogTemplates.h) and run modally.
//
//   CMyDlg dlg(parent);                  // derives from CDialog(IDD_..., parent)
//   if (dlg.DoModal() == IDOK) ...       // IDOK (1) or IDCANCEL (2)
//
// The run: DoModal calls OnInitDialog (the default runs UpdateData(false)); when it returns true
// the first enabled tab-stop control gets the focus (an edit with its text selected); then the
// window is shown, centred over its parent (over the screen without one), and runs modally until
// EndDialog. Escape and the close box reach OnCancel; Enter presses the focused or the default
// push button, and without a default button reaches OnOK. Push button IDOK runs OnOK and
// IDCANCEL runs OnCancel. Every key press addressed to the window or one of its controls passes
// through PreTranslateMessage first.
#pragma once

#include <QDialog>
#include <QHash>

#include "res/DialogTemplates.h"

class CDataExchange;
class QKeyEvent;

class CDialog : public QDialog {
  public:
    // The controls of the template are created here, in template order, in the dialog font.
    CDialog(int templateId, QWidget* parent);

    // Runs the dialog modally; returns the result given to EndDialog.
    int DoModal();

    // Ends the modal run with `result`.
    void EndDialog(int result);

    // Runs DoDataExchange: save false moves the fields into the controls, save true moves the
    // controls into the fields with their checks. False when a check failed: its message was
    // shown, the control has the focus, and the exchange stopped at that check.
    bool UpdateData(bool save);

    // The control with this id, or nullptr.
    QWidget* GetDlgItem(int id) const;

  protected:
    // Before the window is shown. Return true to let the dialog give the focus to the first
    // tab-stop control, false when the override has set the focus itself.
    virtual bool OnInitDialog();
    // Default: UpdateData(true), then EndDialog(IDOK) if it succeeded.
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL), no exchange.
    virtual void OnCancel();
    // Default: exchanges nothing. Overrides call the DDX_/DDV_ routines of ui/DataExchange.h.
    virtual void DoDataExchange(CDataExchange& exchange);
    // Sees every key press of the window before it is delivered; return true to swallow it.
    // Default: false.
    virtual bool PreTranslateMessage(QKeyEvent* message);

    // Qt's entry points, turned into the handlers above.
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls(const DialogTemplate& layout);
    void FocusFirstTabStop();
    bool HasDefaultButton() const;

    const DialogTemplate* dialogTemplate;
    QHash<int, QWidget*> controls;
};
