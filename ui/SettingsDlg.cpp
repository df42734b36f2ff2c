#include "ui/SettingsDlg.h"

#include <QComboBox>
#include <algorithm>

#include "game/GameSettings.h"
#include "ui/DataExchange.h"

namespace {

constexpr int kLargestSizeIndex = 4;

// Only a hand-edited profile brings values outside the table; they open as custom settings
// and the nearest ball size, so OK can never store a size without a list entry.
int SchemeInTable(int scheme) { return scheme >= 0 && scheme < kSchemeCount ? scheme : -1; }

int SizeIndexInList(int sizeIndex) { return std::clamp(sizeIndex, 0, kLargestSizeIndex); }

}  // namespace

CSettingsDlg::CSettingsDlg(QWidget* parent)
    : CDialog(IDD_SETTINGS, parent),
      scheme(SchemeInTable(g_settings.scheme)),
      colors(g_settings.colors),
      columns(g_settings.columns),
      rows(g_settings.rows),
      sizeIndex(SizeIndexInList(g_settings.sizeIndex)),
      refill(g_settings.refill),
      shiftRight(g_settings.shiftRight) {}

bool CSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    schemeList->addItem(QString::fromStdString(SchemeName(kCustomScheme)), kCustomScheme);
    for (int index = 0; index < kSchemeCount; ++index) {
        schemeList->addItem(QString::fromUtf8(g_schemes[index].name), index);
    }
    // Only a choice of the player's counts, not the selections the exchange makes.
    connect(schemeList, &QComboBox::activated, this, [this] { OnSchemeChanged(); });
    UpdateData(false);
    return true;
}

void CSettingsDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    if (!dx.saveAndValidate && schemeList != nullptr) LoadScheme();
    DDX_Control(dx, IDC_SCHEME, schemeList);
    DDX_Text(dx, IDC_COLORS, colors);
    DDV_MinMaxInt(dx, colors, 3, 10);
    DDX_Text(dx, IDC_COLUMNS, columns);
    DDV_MinMaxInt(dx, columns, 4, 100);
    DDX_Text(dx, IDC_ROWS, rows);
    DDV_MinMaxInt(dx, rows, 5, 100);
    DDX_CBIndex(dx, IDC_BALL_SIZE, sizeIndex);
    DDX_Check(dx, IDC_REFILL, refill);
    DDX_Check(dx, IDC_SHIFT_RIGHT, shiftRight);
    if (dx.saveAndValidate) StoreSettings();
}

void CSettingsDlg::LoadScheme() {
    // Exact text, so "mini" is never taken for "mini plus" nor "... I" for "... II".
    schemeList->setCurrentIndex(schemeList->findText(QString::fromStdString(SchemeName(scheme))));
    if (scheme != kCustomScheme) {
        const GameScheme& preset = g_schemes[scheme];
        colors = preset.colors;
        columns = preset.columns;
        rows = preset.rows;
        sizeIndex = preset.sizeIndex;
        refill = preset.refill;
        shiftRight = preset.shiftRight;
    }
    // The ball size stays free under a preset.
    for (int id : {IDC_COLORS, IDC_COLUMNS, IDC_ROWS, IDC_REFILL, IDC_SHIFT_RIGHT}) {
        GetDlgItem(id)->setEnabled(scheme == kCustomScheme);
    }
}

void CSettingsDlg::StoreSettings() const {
    g_settings.colors = colors;
    g_settings.sizeIndex = sizeIndex;
    g_settings.cellSize = sizeIndex * 10 + 10;
    g_settings.columns = columns;
    g_settings.rows = rows;
    g_settings.refill = refill;
    g_settings.shiftRight = shiftRight;
    if (schemeList->currentIndex() >= 0) g_settings.scheme = schemeList->currentData().toInt();
}

void CSettingsDlg::OnSchemeChanged() {
    if (schemeList->currentIndex() < 0) return;
    scheme = schemeList->currentData().toInt();
    UpdateData(false);
}
