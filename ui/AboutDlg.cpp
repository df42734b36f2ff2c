/*
 * Ties the dialog to its template IDD_ABOUT, adding no behaviour.
 */
#include "ui/AboutDlg.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(IDD_ABOUT, parent) {}
