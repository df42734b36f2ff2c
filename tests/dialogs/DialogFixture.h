// What the dialog tests share: a fresh profile and current directory per test, answers to every
// message box, and the player's ways of working controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "game/GameSettings.h"
#include "tests/common/ScratchConfigHome.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/PaintCounter.h"
#include "tests/ui/PlayerActions.h"
#include "ui/Dialog.h"

// Every test gets its own empty profile directory and its own current directory (a send leaves
// "WDW.txt" there), the start-up settings, and answers to every message box.
class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        g_settings = GameSettings{};
    }

    void TearDown() override { QDir::setCurrent(oldCurrent); }

    // The message texts seen so far.
    QStringList Messages() const {
        QStringList texts;
        for (const MessageBoxDriver::Box& box : boxes.seen) texts << box.text;
        return texts;
    }

    // The folder the profile lives in: "<ProfileDir>/zambrola/Kwiro.ini".
    QDir ProfileDir() const { return QDir(QString::fromStdString(configHome.path().string())); }

    ScratchConfigHome configHome{"zambrola-dialogs"};
    QTemporaryDir workDir;
    MessageBoxDriver boxes;

  private:
    QString oldCurrent;
};

// Runs `script` on the dialog of type Dialog that `launch` opens modally, then ends that dialog
// if the script left it open. False when no such dialog opened.
template <typename Dialog>
bool WithNextDialog(const std::function<void()>& launch,
                    const std::function<void(Dialog&)>& script) {
    bool opened = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll.stop();
        opened = true;
        script(*dialog);
        if (dialog->isVisible()) dialog->EndDialog(0);
    });
    poll.start();
    launch();
    return opened;
}

inline QLineEdit* EditOf(const CDialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

inline QComboBox* ListOf(const CDialog& dialog, int id) {
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
}

inline void Press(const CDialog& dialog, int buttonId) {
    qobject_cast<QPushButton*>(dialog.GetDlgItem(buttonId))->click();
}

// Replaces the whole text of an edit as the player would: select all, then type over it.
inline void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, text);
}

// Picks an entry of a drop-down list as the player does: opens the list and clicks the entry.
inline void ChooseEntry(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex entry = view->model()->index(index, 0);
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}
