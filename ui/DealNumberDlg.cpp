/*
 * Edits the deal number as a signed int, the type the exchange routines take, and accepts 1 up to
 * kMaxRandomState.
 */
#include "ui/DealNumberDlg.h"

#include "game/Random.h"
#include "ui/DataExchange.h"

CDealNumberDlg::CDealNumberDlg(uint32_t dealNumber, QWidget* parent)
    : CDialog(IDD_DEAL_NUMBER, parent), number(static_cast<int>(dealNumber)) {}

void CDealNumberDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_DEAL_NUMBER, number);
    DDV_MinMaxInt(dx, number, 1, static_cast<int>(kMaxRandomState));
}
