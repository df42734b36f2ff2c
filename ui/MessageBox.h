// Message boxes of the program: modal over the window in front, captioned with the application
// title ("Zambrola"), with an exclamation-mark icon.
#pragma once

#include <QString>

// Button sets.
inline constexpr int MB_OK = 0;     // an OK button
inline constexpr int MB_YESNO = 4;  // Yes and No, Yes the default

// What closed the box. IDOK and IDCANCEL (1, 2) are in res/DialogTemplates.h.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows `text` and waits for the player. Returns IDOK for MB_OK; IDYES or IDNO for MB_YESNO
// (Escape or the close box count as No).
int AfxMessageBox(const QString& text, int type = MB_OK);
