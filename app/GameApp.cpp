#include "app/GameApp.h"

#include "game/Random.h"
#include "res/StringTable.h"
#include "ui/GameDlg.h"
#include "ui/Translations.h"

CGameApp::CGameApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromUtf8(LoadStringResource(AFX_IDS_APP_TITLE)));
    // Lets the desktop match the window to the installed menu entry and its icon.
    setDesktopFileName(QStringLiteral("pl.zambrola.Zambrola"));
    InstallPolishTranslations(*this);
}

bool CGameApp::InitInstance() {
    SeedRandomFromClock();
    CGameDlg dialog;
    dialog.DoModal();
    return false;
}
