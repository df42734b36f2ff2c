// The scores dialog (F4): the recorded scores of the current combination of settings, highest
// first, under a caption that names the settings.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/Dialog.h"

class QListWidget;

class CScoresDlg : public CDialog {
  public:
    // The list is shown, not copied: it must outlive the dialog.
    CScoresDlg(const std::vector<int32_t>& scores, int colorCount, int columnCount, int rowCount,
               QWidget* parent);

  protected:
    void DoDataExchange(CDataExchange& exchange) override;
    bool OnInitDialog() override;

  private:
    QListWidget* listBox = nullptr;
    const std::vector<int32_t>& scoreList;
    int colors;
    int columns;
    int rows;
};
