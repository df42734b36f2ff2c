// The application object: starts the one game window and ends the program when it closes.
#pragma once

#include <QApplication>

class CGameApp : public QApplication {
  public:
    CGameApp(int& argc, char** argv);

    // Seeds the random generator from the clock, runs the game window modally and returns false:
    // there is nothing to do once the window has closed.
    bool InitInstance();
};
