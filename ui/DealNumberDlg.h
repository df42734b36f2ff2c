// The deal-number dialog (N): shows the current deal's number, selected, so that Enter deals it
// again; another number typed over it deals that one. OK takes any state the generator can start
// from.
#pragma once

#include <cstdint>

#include "ui/Dialog.h"

class CDealNumberDlg : public CDialog {
  public:
    CDealNumberDlg(uint32_t dealNumber, QWidget* parent);

    // The number to deal; read after OK.
    uint32_t DealNumber() const { return static_cast<uint32_t>(number); }

  protected:
    void DoDataExchange(CDataExchange& exchange) override;

  private:
    int number;
};
