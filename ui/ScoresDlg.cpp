/*
 * Fills a list box from the caller's scores and captions the window from the counts passed in and
 * the global scheme.
 */
#include "ui/ScoresDlg.h"

#include <QListWidget>

#include "game/GameSettings.h"
#include "storage/Settings.h"
#include "ui/DataExchange.h"

CScoresDlg::CScoresDlg(const std::vector<int32_t>& scores, int colorCount, int columnCount,
                       int rowCount, QWidget* parent)
    : CDialog(IDD_SCORES, parent),
      scoreList(scores),
      colors(colorCount),
      columns(columnCount),
      rows(rowCount) {}

void CScoresDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCORE_LIST, listBox);
    // The list is only for display, so saving has nothing to read back.
    if (dx.saveAndValidate) return;
    // One line per score in the book's order; the list box never sorts them as text.
    listBox->clear();
    for (const int32_t score : scoreList) {
        listBox->addItem(QString::fromStdString(IntToString(score)));
    }
}

bool CScoresDlg::OnInitDialog() {
    // The base call runs the first exchange, which attaches and fills the list.
    CDialog::OnInitDialog();
    setWindowTitle(QString::fromStdString(ScoresCaption(g_settings.scheme, colors, columns, rows)));
    return true;
}
