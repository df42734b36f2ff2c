/*
 * Describes the program's dialogs as constant data and finds one by its identifier. Each entry
 * gives a title, a rectangle and a list of controls, and each control has its own kind, caption
 * and rectangle. Rectangles read as x, y, width, height: the OK button of the first dialog starts
 * at 178 and is 50 wide, so it ends at 228, 7 short of the dialog's 235. Controls without a
 * caption, such as edits and lists, hold a null pointer there, which code reading the table must
 * allow for.
 */
#include "res/DialogTemplates.h"

#include <array>

namespace {

using enum ControlKind;

// The array size is spelled out, so a new dialog needs it raised as well. IDC_STATIC is shared by
// many labels and cannot pick out one of them. The ball sizes must stay in this order, because an
// entry's position is the size index: position 0 is 10 pixels, position 4 is 50. The help dialog
// sets keys and their meanings in two labels side by side, 15 lines each, matched only by line
// number, so a line added to one needs its partner at the same place in the other.
const std::array<DialogTemplate, 7> kTemplates = {{
    {IDD_ABOUT,
     "Zambrola",
     {0, 0, 235, 55},
     false,
     {
         {IDC_STATIC, Icon, nullptr, {11, 17, 20, 20}, false},
         {IDC_STATIC, Label, "Zambrola - wersja 0.1", {40, 10, 119, 8}, false},
         {IDC_STATIC,
          Label,
          "© Zespół Quovel, autorzy gry.\nWszelkie prawa zastrzeżone.",
          {40, 25, 119, 23},
          false},
         {IDOK, DefaultPushButton, "OK", {178, 7, 50, 14}, true},
     }},
    {IDD_SCORES,
     "Wyniki",
     {0, 0, 172, 122},
     false,
     {
         {IDOK, DefaultPushButton, "OK", {109, 7, 56, 14}, true},
         {IDC_SCORE_LIST, ListBox, nullptr, {7, 7, 91, 109}, true},
     }},
    {IDD_SETTINGS,
     "Ustawienia",
     {0, 0, 280, 134},
     false,
     {
         {IDC_STATIC, Label, "Ustawienia:", {7, 11, 38, 8}, false},
         {IDC_SCHEME, DropDownList, nullptr, {98, 7, 112, 136}, true},
         {IDC_STATIC, Label, "Liczba kolorów kulek:", {7, 33, 70, 8}, false},
         {IDC_COLORS, Edit, nullptr, {98, 31, 40, 14}, true},
         {IDC_STATIC, Label, "Liczba kulek w poziomie:", {7, 50, 80, 8}, false},
         {IDC_COLUMNS, Edit, nullptr, {98, 48, 40, 14}, true},
         {IDC_STATIC, Label, "Liczba kulek w pionie:", {7, 67, 91, 8}, false},
         {IDC_ROWS, Edit, nullptr, {98, 65, 40, 14}, true},
         {IDC_STATIC, Label, "Rozmiar kulki (w pixelach):", {7, 84, 84, 8}, false},
         {IDC_BALL_SIZE,
          DropDownList,
          nullptr,
          {98, 82, 40, 92},
          true,
          {"10", "20", "30", "40", "50"}},
         {IDC_STATIC, Label, "Inne parametry gry:", {7, 101, 61, 8}, false},
         {IDC_SHIFT_RIGHT, CheckBox, "Przesuwanie w prawo kulek", {98, 101, 104, 10}, true},
         {IDC_REFILL, CheckBox, "Dokładanie kulek gdy pusta kolumna", {98, 117, 134, 10}, true},
         {IDOK, DefaultPushButton, "OK", {223, 7, 50, 14}, true},
         {IDCANCEL, PushButton, "Anuluj", {223, 24, 50, 14}, true},
     }},
    {IDD_GAME, "Quovel: Zambrola ", {0, 0, 186, 95}, true, {}},
    {IDD_SEND_SCORES,
     "Wyślij Wyniki",
     {0, 0, 219, 54},
     false,
     {
         {IDC_STATIC,
          Label,
          "Twoje imię i nazwisko\n (lub jakikolwiek identyfikator) :",
          {7, 10, 104, 18},
          false},
         {IDC_PLAYER_NAME, Edit, nullptr, {112, 10, 100, 14}, true},
         {IDOK, DefaultPushButton, "OK", {103, 33, 50, 14}, true},
         {IDCANCEL, PushButton, "Anuluj", {162, 33, 50, 14}, true},
     }},
    {IDD_HELP,
     "Pomoc",
     {0, 0, 270, 168},
     false,
     {
         {IDC_STATIC,
          Label,
          "Kliknij kulkę, która dotyka kulki tego samego koloru: znika cała\n"
          "ich grupa, a n kulek daje n×(n−1) punktów. Gra kończy się, gdy\n"
          "żadne dwie sąsiednie kulki nie mają tego samego koloru.",
          {7, 7, 200, 26},
          false},
         {IDC_STATIC,
          Label,
          "H\nF2\nF3\nF4\nF11\nF12\nStrzałki\nHome, End\nPgUp, PgDn\nTab, Shift+Tab\n"
          "Spacja\nK\nP\nN\nEsc",
          {7, 38, 62, 123},
          false},
         {IDC_STATIC,
          Label,
          "pomoc\nnowa gra\nustawienia\nwyniki\nwyślij wyniki\no grze\n"
          "kursor o jedno pole\npoczątek i koniec wiersza\ngóra i dół kolumny\n"
          "następna i poprzednia grupa\nusuwa grupę pod kursorem\nznaczki na kulkach\n"
          "paleta dla nierozróżniających kolorów\nnumer partii\nzamknięcie gry",
          {72, 38, 191, 123},
          false},
         {IDOK, DefaultPushButton, "OK", {213, 7, 50, 14}, true},
     }},
    {IDD_DEAL_NUMBER,
     "Numer partii",
     {0, 0, 186, 54},
     false,
     {
         {IDC_STATIC, Label, "Numer partii:", {7, 10, 45, 8}, false},
         {IDC_DEAL_NUMBER, Edit, nullptr, {56, 8, 64, 14}, true},
         {IDOK, DefaultPushButton, "OK", {70, 33, 50, 14}, true},
         {IDCANCEL, PushButton, "Anuluj", {129, 33, 50, 14}, true},
     }},
}};

}  // namespace

// A linear search is enough for so short a table. The pointer refers to the table's own entry, so
// the caller must not delete it.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate& dialogTemplate : kTemplates) {
        if (dialogTemplate.id == id) return &dialogTemplate;
    }
    // An unknown identifier gives null, which callers have to check before using the result.
    return nullptr;
}
