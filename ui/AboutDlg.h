// The About dialog (F12): the program's icon, name, version and notice of rights; all of it is
// in the dialog template.
#pragma once

#include "ui/Dialog.h"

class CAboutDlg : public CDialog {
  public:
    explicit CAboutDlg(QWidget* parent);
};
