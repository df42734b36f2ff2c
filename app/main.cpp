/*
 * Blocks in InitInstance until the game window closes, then exits 0.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) {
    CGameApp application(argc, argv);
    application.InitInstance();
    return 0;
}
