#include "app/GameApp.h"

#include <ctime>

#include "game/Random.h"
#include "res/StringTable.h"
#include "ui/GameDlg.h"
#include "ui/Translations.h"

CGameApp::CGameApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromUtf8(LoadStringResource(AFX_IDS_APP_TITLE)));
    InstallPolishTranslations(*this);
}

bool CGameApp::InitInstance() {
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    CGameDlg dialog;
    dialog.DoModal();
    return false;
}
