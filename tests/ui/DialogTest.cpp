// The dialog services every window rests on: template layout, modal run, data exchange with its
// failures, message boxes and the wait cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "tests/ui/ModalDriver.h"
#include "tests/ui/PlayerActions.h"
#include "ui/DataExchange.h"
#include "ui/Dialog.h"
#include "ui/DialogUnits.h"
#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

namespace {

// The settings layout with a plain exchange: two checked numbers, a list index, a check box.
class NumbersDlg : public CDialog {
  public:
    // Tests run this dialog without a parent window. Its own part is only the exchange below;
    // controls and their texts come from the template.
    NumbersDlg() : CDialog(IDD_SETTINGS, nullptr) {}

    // These starting values pass the checks below, so an untouched dialog could be accepted. Tests
    // also use them to show that nothing was saved: colors is still 4 after a cancel, refill still
    // 1 after a refusal.
    int colors = 4;
    int columns = 10;
    int sizeIndex = 2;
    int refill = 1;
    // Set by a test to make the save fail after every other item has been exchanged, so the fields
    // already hold the new values by then.
    bool ownCheckFails = false;

    // Yields null for an id that is missing or belongs to another kind of control. The tests use
    // the result unchecked, so pass only ids of edits.
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }

  protected:
    // Runs in both directions, from fields to controls and back. Each DDV call must directly
    // follow the DDX call of its edit: it gets no control id, so the edit to blame is the one
    // exchanged last. A refusal has to end the whole function, or the later items would still be
    // saved.
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, IDC_COLORS, colors);
        DDV_MinMaxInt(dx, colors, 3, 10);
        DDX_Text(dx, IDC_COLUMNS, columns);
        DDV_MinMaxInt(dx, columns, 4, 100);
        DDX_CBIndex(dx, IDC_BALL_SIZE, sizeIndex);
        DDX_Check(dx, IDC_REFILL, refill);
        if (dx.saveAndValidate && ownCheckFails) {
            // IDC_ROWS is not exchanged above, so it must be named here before Fail; otherwise the
            // refusal would not put the focus on that edit. Fail shows no text for this check,
            // hence the message before it.
            dx.PrepareEditCtrl(IDC_ROWS);
            AfxMessageBox(QStringLiteral("Własny błąd."));
            dx.Fail();
        }
    }
};

// The send-scores layout with a limited text.
class NameDlg : public CDialog {
  public:
    NameDlg() : CDialog(IDD_SEND_SCORES, nullptr) {}

    QString name;

    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_PLAYER_NAME)); }

  protected:
    void DoDataExchange(CDataExchange& dx) override {
        // The limit works in two ways: typing stops at 100 characters, while a longer text loaded
        // from the field is shown whole and refused only on saving.
        DDX_Text(dx, IDC_PLAYER_NAME, name);
        DDV_MaxChars(dx, name, 100);
    }
};

// click() runs the button's handlers before it returns, so a test can check the outcome of OK on
// the next line.
void PressOk(CDialog& dialog) { qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click(); }

class DialogTest : public ::testing::Test {
  protected:
    // Records each message box in seen and gives queued answers in order. A box without a queued
    // answer is still recorded and dismissed, so tests that expect only an OK box may queue
    // nothing. Each test gets a new fixture and so starts with an empty list.
    MessageBoxDriver boxes;
};

TEST_F(DialogTest, LaysOutTheTemplateInDialogUnitsOfTheDialogFont) {
    NumbersDlg dialog;
    const DialogBaseUnits units = BaseUnitsOf(DialogFont());
    const QFontMetrics metrics(DialogFont());
    EXPECT_EQ(units.y, metrics.height());
    // The horizontal unit is the average letter width rounded to whole pixels. Rounding is off by
    // at most half a pixel per letter, which over 52 letters makes 26: a width of 390 averages
    // 7.5, and a unit of 8 gives 416.
    EXPECT_NEAR(units.x * 52,
                metrics.horizontalAdvance(
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                26);
    const DialogBaseUnits layout = LayoutUnitsOf(*FindDialogTemplate(IDD_SETTINGS), DialogFont());
    EXPECT_EQ(layout.y, units.y);
    // The layout may use a wider horizontal unit than the font's own, so that texts fit, but the
    // vertical unit must stay the same.
    EXPECT_GE(layout.x, units.x);
    // Template sizes count quarters of the horizontal and eighths of the vertical unit; adding 2
    // or 4 before dividing rounds to the nearest pixel. With a horizontal unit of 7, a position of
    // 98 gives (686 + 2) / 4 = 172, where plain division would give 171.
    EXPECT_EQ(dialog.size(), QSize((280 * layout.x + 2) / 4, (134 * layout.y + 4) / 8));
    EXPECT_EQ(dialog.GetDlgItem(IDC_COLORS)->geometry(),
              QRect((98 * layout.x + 2) / 4, (31 * layout.y + 4) / 8, (40 * layout.x + 2) / 4,
                    (14 * layout.y + 4) / 8));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ustawienia"));
    auto* sizes = qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_BALL_SIZE));
    ASSERT_NE(sizes, nullptr);
    // The class fills no list itself, so the five entries must already be there after
    // construction.
    EXPECT_EQ(sizes->count(), 5);
    EXPECT_EQ(sizes->itemText(4), QStringLiteral("50"));
    EXPECT_EQ(dialog.GetDlgItem(IDC_STATIC), nullptr);
}

// The desktop's sans-serif is wider than the font the layouts were made for: no label or check
// box of any dialog may lose part of its text.
TEST_F(DialogTest, EveryTextFitsItsControl) {
    for (int templateId : {IDD_ABOUT, IDD_SCORES, IDD_SETTINGS, IDD_SEND_SCORES, IDD_DEAL_NUMBER}) {
        CDialog dialog(templateId, nullptr);
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            QString text;
            // A label may hold several lines, so its widest line decides, not the length of the
            // whole text.
            int needed = 0;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                text = label->text();
                for (const QString& line : text.split(u'\n')) {
                    needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
                }
            } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                text = box->text();
                // The size hint includes the box itself and the gap beside it; the width of the
                // text alone would let a clipped caption pass.
                needed = box->sizeHint().width();
            } else {
                continue;
            }
            EXPECT_LE(needed, widget->width()) << templateId << ": " << text.toStdString();
        }
    }
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopAndTabFollowsTheTemplateOrder) {
    // The first id is checked before any key is pressed, which covers the initial focus. The last
    // repeats the first, to show that Tab wraps from Cancel back to the start.
    const std::vector<int> tabStops = {IDC_SCHEME,    IDC_COLORS,      IDC_COLUMNS, IDC_ROWS,
                                       IDC_BALL_SIZE, IDC_SHIFT_RIGHT, IDC_REFILL,  IDOK,
                                       IDCANCEL,      IDC_SCHEME};
    NumbersDlg dialog;
    RunModal(dialog, [&] {
        for (int id : tabStops) {
            ASSERT_EQ(dialog.focusWidget(), dialog.GetDlgItem(id)) << id;
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        }
    });
}

TEST_F(DialogTest, LoadsFieldsIntoControlsAndOkSavesThemBack) {
    NumbersDlg dialog;
    // The lambda runs while the dialog is open; RunModal then returns the dialog's result. The
    // fields may therefore be checked for saved values only after the call.
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.Edit(IDC_COLORS)->text(), QStringLiteral("4"));
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_BALL_SIZE))->currentIndex(), 2);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_REFILL))->isChecked());
        // Blanks around a number are accepted, so this is saved as 7.
        dialog.Edit(IDC_COLORS)->setText(QStringLiteral(" 7 "));
        qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_BALL_SIZE))->setCurrentIndex(4);
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_REFILL))->setChecked(false);
        PressOk(dialog);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.colors, 7);
    EXPECT_EQ(dialog.sizeIndex, 4);
    EXPECT_EQ(dialog.refill, 0);
    EXPECT_TRUE(boxes.seen.empty());
}

// A failed check: its message, the focus on the edit with all its text selected, the dialog still
// open, and nothing after the check exchanged.
TEST_F(DialogTest, RefusedNumbersKeepTheDialogOpenWithTheEditSelected) {
    struct Case {
        int id;
        QString text;
        QString message;
    };
    // A number too large for int, such as 99999999999, gets the message for text that is no
    // integer, not the one for the range. The values 2, 11 and 101 lie just outside their limits.
    const std::vector<Case> cases = {
        {IDC_COLORS, QStringLiteral("abc"), QStringLiteral("Podaj liczbę całkowitą.")},
        {IDC_COLORS, QStringLiteral("5.5"), QStringLiteral("Podaj liczbę całkowitą.")},
        {IDC_COLORS, QString(), QStringLiteral("Podaj liczbę całkowitą.")},
        {IDC_COLORS, QStringLiteral("99999999999"), QStringLiteral("Podaj liczbę całkowitą.")},
        {IDC_COLORS, QStringLiteral("2"), QStringLiteral("Podaj liczbę całkowitą od 3 do 10.")},
        {IDC_COLORS, QStringLiteral("11"), QStringLiteral("Podaj liczbę całkowitą od 3 do 10.")},
        {IDC_COLUMNS, QStringLiteral("101"), QStringLiteral("Podaj liczbę całkowitą od 4 do 100.")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        // The driver outlives the single case, so the list is emptied for the count of one box
        // below to concern this case only.
        boxes.seen.clear();
        NumbersDlg dialog;
        const int result = RunModal(dialog, [&] {
            QLineEdit* edit = dialog.Edit(testCase.id);
            edit->setText(testCase.text);
            // The check box is exchanged after both numbers. That refill is still 1 at the end
            // shows that the refusal stopped the exchange before it.
            qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_REFILL))->setChecked(false);
            PressOk(dialog);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), testCase.text);
        });
        EXPECT_EQ(result, 0);  // ended by the test, not by OK
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text, testCase.message);
        EXPECT_EQ(dialog.refill, 1);
    }
}

TEST_F(DialogTest, OwnCheckFailsThroughPrepareEditCtrl) {
    NumbersDlg dialog;
    dialog.ownCheckFails = true;
    RunModal(dialog, [&] {
        dialog.Edit(IDC_ROWS)->setText(QStringLiteral("x"));
        PressOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit(IDC_ROWS));
        EXPECT_EQ(dialog.Edit(IDC_ROWS)->selectedText(), QStringLiteral("x"));
        // A direct save reports the refusal through its return value and shows the message again,
        // which makes two boxes with the one from OK.
        EXPECT_FALSE(dialog.UpdateData(true));
    });
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Własny błąd."));
}

TEST_F(DialogTest, TextExchangeKeepsPolishLettersAndLimitsTheLength) {
    NameDlg dialog;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit());
        TypeText(dialog.Edit(), QStringLiteral("Zażółć Gęślą"));
        EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Zażółć Gęślą"));
        dialog.Edit()->clear();
        // The limit counts characters, not bytes: this letter takes two bytes in UTF-8, yet 100 of
        // them fit and only the 101st is dropped.
        TypeText(dialog.Edit(), QString(101, u'ą'));
        EXPECT_EQ(dialog.Edit()->text(), QString(100, u'ą'));
        dialog.Edit()->setText(QStringLiteral("Zażółć Gęślą"));
        // Return inside the edit has to act as OK and save the text.
        QTest::keyClick(dialog.Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.name, QStringLiteral("Zażółć Gęślą"));
}

TEST_F(DialogTest, TooLongTextIsRefusedWithTheLimitNamed) {
    NameDlg dialog;
    // Loading neither cuts nor refuses the text; the limit is enforced when OK saves.
    dialog.name = QString(150, u'x');
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.Edit()->text().size(), 150);
        PressOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit());
        EXPECT_EQ(dialog.Edit()->selectedText().size(), 150);
    });
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Liczba znaków nie może przekroczyć 100."));
}

TEST_F(DialogTest, EscapeCloseBoxAndCancelEndWithCancelWithoutExchange) {
    const std::vector<std::function<void(NumbersDlg&)>> ways = {
        [](NumbersDlg& dialog) { QTest::keyClick(dialog.Edit(IDC_COLORS), Qt::Key_Escape); },
        [](NumbersDlg& dialog) { dialog.close(); },
        [](NumbersDlg& dialog) {
            qobject_cast<QPushButton*>(dialog.GetDlgItem(IDCANCEL))->click();
        },
    };
    for (const auto& close : ways) {
        NumbersDlg dialog;
        const int result = RunModal(dialog, [&] {
            // 9 is a valid number, so only a skipped exchange, not a failed check, can leave
            // colors at 4.
            dialog.Edit(IDC_COLORS)->setText(QStringLiteral("9"));
            close(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.colors, 4);
    }
}

TEST_F(DialogTest, MessageBoxesAreCaptionedWithTheTitleAndAnswerInPolish) {
    // Answers are used in the order they are queued, one for each box below.
    boxes.Answer(QMessageBox::Yes);
    boxes.Answer(QMessageBox::No);
    boxes.Answer(QMessageBox::Ok);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Pytanie?"), MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Pytanie?"), MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Wiadomość")), IDOK);
    ASSERT_EQ(boxes.seen.size(), 3u);
    // The icon is the warning sign even for the question, whose call passes only the button flag.
    for (const MessageBoxDriver::Box& box : boxes.seen) {
        EXPECT_EQ(box.caption, QStringLiteral("Zambrola"));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }
    EXPECT_EQ(boxes.seen[0].buttons, (QStringList{QStringLiteral("&Tak"), QStringLiteral("&Nie")}));
    EXPECT_EQ(boxes.seen[0].defaultButton, QStringLiteral("&Tak"));
    EXPECT_EQ(boxes.seen[2].buttons.size(), 1);
}

TEST_F(DialogTest, WaitCursorHoldsForItsScope) {
    // Qt returns null when no override cursor is set. Checking it first makes sure that the null
    // after the scope means the cursor was taken back.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
