#include "mail/ScoreMail.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <optional>

#include "ui/MessageBox.h"
#include "ui/WaitCursor.h"

const QString g_scoreRecipient = QString::fromUtf8(ZAMBROLA_SCORE_RECIPIENT);

namespace {

const QString kSubject = QStringLiteral("Zambrola-wyniki");
const QString kNoteText = QStringLiteral(
    "Proszę nie zmianiać niczego w tej wiadomości. Może to spowodować, że wyniki nie zostaną "
    "wczytane przez automat do przechowywania wyników.");
const QString kMailProgramMissing = QStringLiteral(
    "Nie udało się załadować systemu poczty: nie można uruchomić programu xdg-email.");
const QString kSendingFailed = QStringLiteral("Wysłanie poczty nie powiodło się.");

// Where xdg-email was found; kept for the rest of the run once it has started, looked for again
// after a search or a start that failed.
QString g_mailProgram;

// While an object of this class lives, the game's windows take no input but go on repainting:
// every top-level window is disabled, so input is dropped (not kept for later), and close
// requests from the window system are refused. Afterwards the window that was active, the
// send-scores dialog, is enabled, active and focused again.
class CInputBlock : public QObject {
  public:
    CInputBlock() {
        owner = QApplication::activeModalWidget();
        if (owner == nullptr) owner = QApplication::activeWindow();
        if (owner != nullptr) focus = owner->focusWidget();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->isEnabled()) continue;
            window->setEnabled(false);
            disabled.append(window);
        }
        qApp->installEventFilter(this);
    }

    ~CInputBlock() override {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget>& window : disabled) {
            if (window != nullptr) window->setEnabled(true);
        }
        if (owner == nullptr) return;
        owner->activateWindow();
        QWidget* target = focus != nullptr ? focus.data() : owner.data();
        target->setFocus(Qt::ActiveWindowFocusReason);
    }

    CInputBlock(const CInputBlock&) = delete;
    CInputBlock& operator=(const CInputBlock&) = delete;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || !event->spontaneous()) return false;
        event->ignore();
        return true;
    }

  private:
    QPointer<QWidget> owner;
    QPointer<QWidget> focus;
    QList<QPointer<QWidget>> disabled;
};

// The recipient goes last, as a bare address: xdg-email takes addresses as plain arguments,
// and a display name equal to the address would add nothing.
QStringList MailArguments(const QString& attachmentPath, const QString& recipient) {
    return {QStringLiteral("--utf8"),
            QStringLiteral("--subject"),
            kSubject,
            QStringLiteral("--body"),
            kNoteText,
            QStringLiteral("--attach"),
            attachmentPath,
            recipient};
}

// Runs the program directly (no shell) until it ends. Its exit status, -1 when it crashed, or
// nothing when it could not be started.
std::optional<int> RunToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) return std::nullopt;
    if (process.state() == QProcess::Running) loop.exec();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

int SendScoreMail(const QString& attachmentPath, const QString& recipient) {
    CWaitCursor waitCursor;
    if (g_mailProgram.isEmpty()) g_mailProgram = QStandardPaths::findExecutable("xdg-email");
    if (g_mailProgram.isEmpty()) {
        AfxMessageBox(kMailProgramMissing);
        return 1;
    }
    std::optional<int> status;
    {
        CInputBlock inputBlock;
        status = RunToEnd(g_mailProgram, MailArguments(attachmentPath, recipient));
    }
    if (!status) {
        g_mailProgram.clear();
        AfxMessageBox(kMailProgramMissing);
        return 1;
    }
    // 3 (no mail client found) and 4 (the client failed) as much as anything else but 0.
    if (*status != 0) {
        AfxMessageBox(kSendingFailed);
        return 1;
    }
    return 0;
}
