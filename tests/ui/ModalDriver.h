// Driving modal dialogs and message boxes from a test.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class CDialog;

// Runs `script` inside the dialog's modal run (from a zero-time timer), then ends the run if the
// script left the dialog open. Returns what DoModal returned.
int RunModal(CDialog& dialog, const std::function<void()>& script);

// Answers every message box raised while it lives: records the box, runs the queued check while
// the box is open, then presses the queued button (the box's escape button when nothing is
// queued, so that an unexpected box cannot hang a test).
class MessageBoxDriver {
  public:
    struct Box {
        QString caption;
        QString text;
        QStringList buttons;  // texts, in the box's order
        QString defaultButton;
        QMessageBox::Icon icon;
    };

    MessageBoxDriver();

    void Answer(QMessageBox::StandardButton button, std::function<void()> whileOpen = {});

    std::vector<Box> seen;

  private:
    struct Reply {
        QMessageBox::StandardButton button;
        std::function<void()> whileOpen;
    };

    void Poll();

    QTimer timer;
    std::deque<Reply> replies;
};

// Lets posted events (repaints among them) run.
void ProcessEvents();
