#include "app/GameApp.h"

#include "game/Random.h"
#include "res/StringTable.h"
#include "ui/GameDlg.h"
#include "ui/Translations.h"

namespace {
// Every start deals a new board. A build for pictures of the game fixes the deal instead, so the
// same moves always lead to the same picture.
void SeedDeal() {
#ifdef ZAMBROLA_FIXED_DEAL_SEED
    SeedRandom(ZAMBROLA_FIXED_DEAL_SEED);
#else
    SeedRandomFromClock();
#endif
}
}  // namespace

CGameApp::CGameApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromUtf8(LoadStringResource(AFX_IDS_APP_TITLE)));
    // Lets the desktop match the window to the installed menu entry and its icon.
    setDesktopFileName(QStringLiteral("pl.zambrola.Zambrola"));
    InstallPolishTranslations(*this);
}

bool CGameApp::InitInstance() {
    SeedDeal();
    CGameDlg dialog;
    dialog.DoModal();
    return false;
}
