// The settings dialog driven through its controls: range checks, presets and the custom entry,
// the ball size, and what OK stores in g_settings.
#include <QCheckBox>
#include <array>

#include "tests/common/PrintSettings.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/SettingsDlg.h"

namespace {

// Both bounds are inclusive: RangeMessage(3, 10) gives "Podaj liczbę całkowitą od 3 do 10." The
// tests compare the whole text, so the wording must match the dialog's exactly.
QString RangeMessage(int min, int max) {
    return QStringLiteral("Podaj liczbę całkowitą od %1 do %2.").arg(min).arg(max);
}

const QString kNumberMessage = QStringLiteral("Podaj liczbę całkowitą.");

// The cast gives null when the control is not a check box, and callers dereference the result at
// once, so the id must name a check box.
QCheckBox* CheckOf(const CDialog& dialog, int id) {
    return qobject_cast<QCheckBox*>(dialog.GetDlgItem(id));
}

// The values the controls show: colours, columns, rows, ball-size entry, refill, slide right.
struct Shown {
    // The three numbers stay as text because an edit can hold something that is no number, and the
    // comparison is then with exactly what is displayed.
    QString colors;
    QString columns;
    QString rows;
    int sizeIndex;
    bool refill;
    bool shiftRight;

    // The defaulted comparison covers every member, so a field added here takes part in each
    // EXPECT_EQ without further work.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this through argument-dependent lookup when an expectation fails, so it has to
// stay in the namespace of Shown. The two flags print as 1 or 0.
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.colors.toStdString() << ", " << shown.columns.toStdString() << ", "
         << shown.rows.toStdString() << ", size " << shown.sizeIndex << ", refill " << shown.refill
         << ", slide " << shown.shiftRight;
}

Shown ShownBy(const CDialog& dialog) {
    // The values are matched to the members by position, so this list must follow the declaration
    // order of Shown.
    return {
        EditOf(dialog, IDC_COLORS)->text(),       EditOf(dialog, IDC_COLUMNS)->text(),
        EditOf(dialog, IDC_ROWS)->text(),         ListOf(dialog, IDC_BALL_SIZE)->currentIndex(),
        CheckOf(dialog, IDC_REFILL)->isChecked(), CheckOf(dialog, IDC_SHIFT_RIGHT)->isChecked()};
}

// Which of the five controls that only custom settings may change are enabled.
std::array<bool, 5> CustomControlsEnabled(const CDialog& dialog) {
    // The order is colours, columns, rows, refill, slide right. The ball-size list is left out
    // because it stays enabled under a preset.
    return {EditOf(dialog, IDC_COLORS)->isEnabled(), EditOf(dialog, IDC_COLUMNS)->isEnabled(),
            EditOf(dialog, IDC_ROWS)->isEnabled(), CheckOf(dialog, IDC_REFILL)->isEnabled(),
            CheckOf(dialog, IDC_SHIFT_RIGHT)->isEnabled()};
}

constexpr std::array<bool, 5> kAllEnabled = {true, true, true, true, true};
constexpr std::array<bool, 5> kAllDisabled = {false, false, false, false, false};

// Entry of the preset list: 0 is the custom entry, 1..10 the presets.
int EntryOf(int scheme) { return scheme + 1; }

// g_settings is global and OK writes to it, so each test starts again from the same custom
// settings. A test that wants another state changes g_settings before it calls Run.
class SettingsDlgTest : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        UseCustomSettings();
    }

    // Custom: 6 colours on 20 × 12 cells of 30 pixels, rows slide right, no refill.
    static void UseCustomSettings() { g_settings = GameSettings{-1, 2, 30, 20, 12, 6, 0, 1}; }

    // Each call builds a new dialog, runs the script while it is modal and returns the code it
    // closed with, such as IDOK or IDCANCEL. Changes to g_settings meant for the dialog must
    // therefore come before the call.
    static int Run(const std::function<void(CSettingsDlg&)>& script) {
        CSettingsDlg dialog(nullptr);
        return RunModal(dialog, [&] { script(dialog); });
    }
};

TEST_F(SettingsDlgTest, EachBoundIsAcceptedAndEachValueBeyondItRefusedWithTheDialogKeptOpen) {
    struct Case {
        int id;
        const char* text;
        // The pointer to member names the setting that the control feeds, so one loop can check
        // colours, columns and rows alike.
        int32_t GameSettings::*field;
        int min;
        int max;
    };
    // Each control gets its two bounds and the values just outside them: for colours 3 and 10 are
    // accepted, 2 and 11 refused.
    const Case cases[] = {
        {IDC_COLORS, "3", &GameSettings::colors, 3, 10},
        {IDC_COLORS, "10", &GameSettings::colors, 3, 10},
        {IDC_COLORS, "2", &GameSettings::colors, 3, 10},
        {IDC_COLORS, "11", &GameSettings::colors, 3, 10},
        {IDC_COLUMNS, "4", &GameSettings::columns, 4, 100},
        {IDC_COLUMNS, "100", &GameSettings::columns, 4, 100},
        {IDC_COLUMNS, "3", &GameSettings::columns, 4, 100},
        {IDC_COLUMNS, "101", &GameSettings::columns, 4, 100},
        {IDC_ROWS, "5", &GameSettings::rows, 5, 100},
        {IDC_ROWS, "100", &GameSettings::rows, 5, 100},
        {IDC_ROWS, "4", &GameSettings::rows, 5, 100},
        {IDC_ROWS, "101", &GameSettings::rows, 5, 100},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "control " << test.id << " = " << test.text);
        // An accepted case stores its value, so without this reset the second case would start
        // with the 3 colours left by the first.
        UseCustomSettings();
        // Messages would otherwise pile up over the cases, and the exact comparisons below expect
        // those of one case.
        boxes.seen.clear();
        const GameSettings before = g_settings;
        const int value = QString::fromUtf8(test.text).toInt();
        const bool inRange = value >= test.min && value <= test.max;

        const int result = Run([&](CSettingsDlg& dialog) {
            QLineEdit* edit = EditOf(dialog, test.id);
            Retype(edit, QString::fromUtf8(test.text));
            Press(dialog, IDOK);
            // An accepted OK has already ended the dialog; what follows holds for a refused value
            // only.
            if (inRange) return;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), edit);
            // The refused text is left selected, so the user's next typing replaces it.
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(test.text));
            EXPECT_EQ(g_settings, before);
            // A refused OK leaves the dialog running, so the script closes it itself; that is why
            // the result below is IDCANCEL.
            Press(dialog, IDCANCEL);
        });

        if (inRange) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(g_settings.*test.field, value);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            // Comparing with a list of one entry also proves that the message appeared just once.
            EXPECT_EQ(Messages(), QStringList{RangeMessage(test.min, test.max)});
            EXPECT_EQ(g_settings, before);
        }
    }
}

TEST_F(SettingsDlgTest, TextThatIsNoWholeNumberIsRefusedAndTheFirstFailureEndsTheCheck) {
    // Reading only the leading digits would turn "3.5" into 3 and "7x" into 7, and reading
    // hexadecimal would turn "0x5" into 5. All three lie within 3 to 10, so a refusal shows that
    // the entire text must be a decimal number.
    for (const char* text : {"abc", "", "3.5", "7x", "0x5"}) {
        SCOPED_TRACE(text);
        boxes.seen.clear();
        const GameSettings before = g_settings;
        const int result = Run([&](CSettingsDlg& dialog) {
            Retype(EditOf(dialog, IDC_COLORS), QString::fromUtf8(text));
            // 1000 rows is out of range too. A single message, with the focus on the colours,
            // shows that the check stopped before reaching the rows.
            Retype(EditOf(dialog, IDC_ROWS), QStringLiteral("1000"));
            Press(dialog, IDOK);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), EditOf(dialog, IDC_COLORS));
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Messages(), QStringList{kNumberMessage});
        EXPECT_EQ(g_settings, before);
    }
}

TEST_F(SettingsDlgTest, APresetShowsItsValuesAndLocksThemAndTheCustomEntryKeepsThemEditable) {
    const int result = Run([](CSettingsDlg& dialog) {
        EXPECT_EQ(ShownBy(dialog), (Shown{"6", "20", "12", 2, false, true}));
        EXPECT_EQ(CustomControlsEnabled(dialog), kAllEnabled);

        ChooseEntry(ListOf(dialog, IDC_SCHEME), EntryOf(4));  // "maxi"
        EXPECT_EQ(ListOf(dialog, IDC_SCHEME)->currentText(), "maxi");
        EXPECT_EQ(ShownBy(dialog), (Shown{"5", "25", "16", 2, true, false}));
        EXPECT_EQ(CustomControlsEnabled(dialog), kAllDisabled);
        EXPECT_TRUE(ListOf(dialog, IDC_BALL_SIZE)->isEnabled());

        ChooseEntry(ListOf(dialog, IDC_SCHEME), 0);
        EXPECT_EQ(ListOf(dialog, IDC_SCHEME)->currentText(), "NIESTANDARDOWA");
        // Going back to the custom entry does not bring back 6, 20 and 12; the preset's values
        // stay as the starting point for editing.
        EXPECT_EQ(ShownBy(dialog), (Shown{"5", "25", "16", 2, true, false}));
        EXPECT_EQ(CustomControlsEnabled(dialog), kAllEnabled);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The fields are scheme, size index, cell size, columns, rows, colours, refill and slide
    // right. The scheme is -1 although the values equal the preset's, because the custom entry was
    // selected at OK.
    EXPECT_EQ(g_settings, (GameSettings{-1, 2, 30, 25, 16, 5, 1, 0}));
}

TEST_F(SettingsDlgTest, ChoosingAPresetDropsWhatWasTypedAndTheCustomEntryThenShowsThePreset) {
    const int result = Run([](CSettingsDlg& dialog) {
        Retype(EditOf(dialog, IDC_COLORS), QStringLiteral("9"));
        Retype(EditOf(dialog, IDC_COLUMNS), QStringLiteral("50"));
        // The click turns sliding off, so that the preset has something to turn back on.
        CheckOf(dialog, IDC_SHIFT_RIGHT)->click();
        ChooseEntry(ListOf(dialog, IDC_BALL_SIZE), 0);

        ChooseEntry(ListOf(dialog, IDC_SCHEME), EntryOf(1));  // "mini plus"
        EXPECT_EQ(ShownBy(dialog), (Shown{"4", "6", "6", 4, true, true}));
        ChooseEntry(ListOf(dialog, IDC_SCHEME), 0);
        EXPECT_EQ(ShownBy(dialog), (Shown{"4", "6", "6", 4, true, true}));
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_settings, (GameSettings{-1, 4, 50, 6, 6, 4, 1, 1}));
}

TEST_F(SettingsDlgTest, UnderAPresetTheBallSizeIsFreeAndOkKeepsThePreset) {
    // The size was changed under "standard" earlier: the dialog shows the preset's own size.
    g_settings.ApplyScheme(2);
    // The size is overwritten after ApplyScheme, so the settings hold preset 2 with a size that
    // differs from the preset's entry 4.
    g_settings.sizeIndex = 0;
    g_settings.cellSize = 10;
    int result = Run([](CSettingsDlg& dialog) {
        EXPECT_EQ(ShownBy(dialog), (Shown{"5", "8", "8", 4, true, false}));
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_settings, (GameSettings{2, 4, 50, 8, 8, 5, 1, 0}));

    // This dialog opens on what the first OK stored. Entry 1 changes the size index to 1 and the
    // cell size to 20, while the scheme stays 2.
    result = Run([](CSettingsDlg& dialog) {
        ChooseEntry(ListOf(dialog, IDC_BALL_SIZE), 1);
        EXPECT_EQ(ListOf(dialog, IDC_BALL_SIZE)->currentText(), "20");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_settings, (GameSettings{2, 1, 20, 8, 8, 5, 1, 0}));
}

TEST_F(SettingsDlgTest, EverySchemeOpensOnItsOwnEntryAndTheListKeepsTableOrder) {
    // -1 stands for the custom settings, which SetUp has already put in place, so ApplyScheme is
    // called from 0 on.
    for (int scheme = -1; scheme < kSchemeCount; ++scheme) {
        SCOPED_TRACE(scheme);
        if (scheme >= 0) g_settings.ApplyScheme(scheme);
        Run([scheme](CSettingsDlg& dialog) {
            QComboBox* list = ListOf(dialog, IDC_SCHEME);
            // ASSERT_EQ leaves only this lambda, which must return void for it; the entries are
            // not compared when their number is wrong.
            ASSERT_EQ(list->count(), kSchemeCount + 1);
            for (int entry = 0; entry < list->count(); ++entry) {
                EXPECT_EQ(list->itemText(entry).toStdString(), SchemeName(entry - 1));
                // The item data carries the scheme number, one less than the position: entry 0
                // holds -1 and entry 5 holds 4.
                EXPECT_EQ(list->itemData(entry).toInt(), entry - 1);
            }
            EXPECT_EQ(list->currentIndex(), EntryOf(scheme));
            EXPECT_EQ(list->currentText().toStdString(), SchemeName(scheme));
            EXPECT_EQ(dialog.focusWidget(), list);
        });
    }
}

TEST_F(SettingsDlgTest, PresetNamesThatBeginAnotherNameSelectTheirOwnEntry) {
    // "mini" begins "mini plus", and the name ending in "I" begins those ending in "II" and "III",
    // so selecting by prefix could land on the wrong entry.
    const std::pair<int, const char*> cases[] = {
        {0, "mini"},
        {1, "mini plus"},
        {7, "kto się zmęczy pierwszy I"},
        {8, "kto się zmęczy pierwszy II"},
        {9, "kto się zmęczy pierwszy III"},
    };
    for (const auto& [scheme, name] : cases) {
        SCOPED_TRACE(name);
        g_settings.ApplyScheme(scheme);
        Run([expected = QString::fromUtf8(name)](CSettingsDlg& dialog) {
            EXPECT_EQ(ListOf(dialog, IDC_SCHEME)->currentText(), expected);
        });
    }
}

TEST_F(SettingsDlgTest, HandEditedSchemeAndSizeOpenAsCustomSettingsWithTheNearestSize) {
    // Scheme 12 lies beyond the last preset, 9, so the dialog falls back to the custom entry but
    // keeps the stored colours, columns and rows.
    g_settings.scheme = 12;
    g_settings.sizeIndex = 7;
    g_settings.cellSize = 80;
    const int result = Run([](CSettingsDlg& dialog) {
        EXPECT_EQ(ListOf(dialog, IDC_SCHEME)->currentText(), "NIESTANDARDOWA");
        EXPECT_EQ(ShownBy(dialog), (Shown{"6", "20", "12", 4, false, true}));
        EXPECT_EQ(CustomControlsEnabled(dialog), kAllEnabled);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK writes the corrected values back: scheme 12 becomes -1, and cell size 80 becomes 50 with
    // index 4.
    EXPECT_EQ(g_settings, (GameSettings{-1, 4, 50, 20, 12, 6, 0, 1}));
}

TEST_F(SettingsDlgTest, CancelLeavesTheSettingsAsTheyWere) {
    const GameSettings before = g_settings;
    const int result = Run([](CSettingsDlg& dialog) {
        // Choosing a preset changes the controls only; g_settings must stay untouched until OK.
        ChooseEntry(ListOf(dialog, IDC_SCHEME), EntryOf(3));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_settings, before);
}

}  // namespace
