// The settings dialog (F3): one of the presets or custom values for the colours, the board's
// width and height, the ball size and the two optional rules. OK stores them in g_settings; the
// profile file is not touched (the game window saves the settings when it closes).
#pragma once

#include "game/GameSettings.h"
#include "ui/Dialog.h"

class QComboBox;

class CSettingsDlg : public CDialog {
  public:
    // Starts from a copy of g_settings.
    explicit CSettingsDlg(QWidget* parent);

    // Runs when the player picks another entry of the preset list: shows that preset's values,
    // or makes the custom values editable, dropping whatever was typed since the last load.
    void OnSchemeChanged();

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

  private:
    // Load direction, once the preset list is attached: select the scheme's entry, show a
    // preset's values and let only custom values be edited.
    void LoadScheme();
    void StoreSettings() const;

    QComboBox* schemeList = nullptr;  // attached by the first exchange
    // The values shown, scheme -1 for custom settings; the cell size follows the ball size only
    // when stored.
    GameSettings values;
};
