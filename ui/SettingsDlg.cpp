#include "ui/SettingsDlg.h"

#include <QComboBox>

#include "ui/DataExchange.h"

namespace {

int SchemeInTable(int scheme) { return scheme >= 0 && scheme < kSchemeCount ? scheme : -1; }

}  // namespace

CSettingsDlg::CSettingsDlg(QWidget* parent) : CDialog(IDD_SETTINGS, parent), values(g_settings) {
    // Only a hand-edited profile brings values outside the table; they open as custom settings
    // and the nearest ball size, so OK can never store a size without a list entry.
    values.scheme = SchemeInTable(values.scheme);
    values.sizeIndex = kSizeIndexRange.Clamp(values.sizeIndex);
}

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
    DDX_Text(dx, IDC_COLORS, values.colors);
    DDV_MinMaxInt(dx, values.colors, kColorsRange.min, kColorsRange.max);
    DDX_Text(dx, IDC_COLUMNS, values.columns);
    DDV_MinMaxInt(dx, values.columns, kColumnsRange.min, kColumnsRange.max);
    DDX_Text(dx, IDC_ROWS, values.rows);
    DDV_MinMaxInt(dx, values.rows, kRowsRange.min, kRowsRange.max);
    DDX_CBIndex(dx, IDC_BALL_SIZE, values.sizeIndex);
    DDX_Check(dx, IDC_REFILL, values.refill);
    DDX_Check(dx, IDC_SHIFT_RIGHT, values.shiftRight);
    if (dx.saveAndValidate) StoreSettings();
}

void CSettingsDlg::LoadScheme() {
    // Exact text, so "mini" is never taken for "mini plus" nor "... I" for "... II".
    const QString name = QString::fromStdString(SchemeName(values.scheme));
    schemeList->setCurrentIndex(schemeList->findText(name));
    // A preset shows all its values, its ball size included.
    if (values.scheme != kCustomScheme) values.ApplyScheme(values.scheme);
    // The ball size stays free under a preset.
    for (int id : {IDC_COLORS, IDC_COLUMNS, IDC_ROWS, IDC_REFILL, IDC_SHIFT_RIGHT}) {
        GetDlgItem(id)->setEnabled(values.scheme == kCustomScheme);
    }
}

void CSettingsDlg::StoreSettings() const {
    // Without a selected entry the scheme stays what it was.
    const int32_t scheme =
        schemeList->currentIndex() >= 0 ? schemeList->currentData().toInt() : g_settings.scheme;
    g_settings = values;
    g_settings.scheme = scheme;
    g_settings.cellSize = CellSizeOf(values.sizeIndex);
}

void CSettingsDlg::OnSchemeChanged() {
    if (schemeList->currentIndex() < 0) return;
    values.scheme = schemeList->currentData().toInt();
    UpdateData(false);
}
