// The layouts of the program's dialogs, as data: each dialog by its template id, its controls in
// template order (which is also the tab order of the tab-stop controls), rectangles in dialog
// units. CDialog (ui/Dialog.h) builds a window from them.
#pragma once

#include <vector>

// Template ids.
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_SCORES = 131;
inline constexpr int IDD_SETTINGS = 133;
inline constexpr int IDD_GAME = 140;
inline constexpr int IDD_SEND_SCORES = 141;
inline constexpr int IDD_HELP = 142;
inline constexpr int IDD_DEAL_NUMBER = 150;

// Control ids that the dialogs address. Labels carry no id.
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_SCORE_LIST = 1000;
inline constexpr int IDC_COLORS = 1004;
inline constexpr int IDC_COLUMNS = 1005;
inline constexpr int IDC_ROWS = 1006;
inline constexpr int IDC_BALL_SIZE = 1008;
inline constexpr int IDC_SHIFT_RIGHT = 1010;
inline constexpr int IDC_REFILL = 1011;
inline constexpr int IDC_PLAYER_NAME = 1013;
inline constexpr int IDC_SCHEME = 1014;
inline constexpr int IDC_DEAL_NUMBER = 1020;

// x, y, width and height in dialog units.
struct DialogRect {
    int x;
    int y;
    int width;
    int height;
};

enum class ControlKind {
    Label,              // static text, left aligned, wraps at word boundaries; no mnemonics
    Icon,               // the program icon
    Edit,               // single-line edit with a border, scrolls horizontally
    DropDownList,       // non-editable drop-down list; its height includes the opened list
    ListBox,            // bordered, unsorted, vertical scroll bar when needed
    CheckBox,           // automatic check box
    PushButton,         // command button
    DefaultPushButton,  // command button that Enter presses
};

struct ControlTemplate {
    int id;  // IDC_STATIC for labels and icons
    ControlKind kind;
    const char* text;  // UTF-8; nullptr for controls without text
    DialogRect rect;
    bool tabStop;
    std::vector<const char*> initialItems = {};  // entries a drop-down list starts with
};

struct DialogTemplate {
    int id;
    const char* caption;  // UTF-8
    DialogRect rect;      // the client area; every dialog has a caption and a close box
    bool minimizeBox;
    std::vector<ControlTemplate> controls;
};

// The template with this id, or nullptr when there is none.
const DialogTemplate* FindDialogTemplate(int id);
