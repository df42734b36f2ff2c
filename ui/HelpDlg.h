// The help dialog (H): the rules in short and every key the game knows; all of it is in the
// dialog template. Escape and Enter close it.
#pragma once

#include "ui/Dialog.h"

class CHelpDlg : public CDialog {
  public:
    explicit CHelpDlg(QWidget* parent);
};
