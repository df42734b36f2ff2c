// The send-scores dialog (F11): asks for the player's name, stores it in the profile, copies the
// whole profile as "WDW.txt" into the current directory and hands that copy to the mail client.
#pragma once

#include <QString>

#include "ui/Dialog.h"

class CSendScoresDlg : public CDialog {
  public:
    // Starts from the name stored by the last send.
    explicit CSendScoresDlg(QWidget* parent);

  protected:
    void DoDataExchange(CDataExchange& exchange) override;
    // Closes only when the mail client has the message; on every failure the player has been
    // told and the dialog stays open for another try or Cancel.
    void OnOK() override;

  private:
    QString playerName;
};
