/*
 * Adds nothing to CDialog beyond the choice of dialog template.
 */
#include "ui/HelpDlg.h"

CHelpDlg::CHelpDlg(QWidget* parent) : CDialog(IDD_HELP, parent) {}
