#include "mail/ScoreMail.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mail/PrivateCopy.h"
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

// How long the hand-over may take before it counts as done. xdg-email itself returns within a
// fraction of a second when the mail client is already running, and a missing or broken client
// makes it fail within about a second. When it is still running after this, it is waiting for a
// mail client it has just started, which runs in its foreground until the player quits it
// (Thunderbird does so); the compose window is open or about to open, and keeping the game frozen
// until the mail program quits would help nobody.
constexpr std::chrono::milliseconds kHandOverTime = std::chrono::seconds(3);
constexpr std::chrono::milliseconds kExitPollInterval{10};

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

// The whole command line as the bytes the program gets: the texts in UTF-8, the attachment's path
// as the file system spells it, whatever its encoding. The recipient goes last, as a bare
// address: xdg-email takes addresses as plain arguments, and a display name equal to the address
// would add nothing.
std::vector<std::string> MailCommand(const QString& program,
                                     const std::filesystem::path& attachment,
                                     const QString& recipient) {
    std::vector<std::string> command{QFile::encodeName(program).toStdString()};
    for (const QString& text : {QStringLiteral("--utf8"), QStringLiteral("--subject"), kSubject,
                                QStringLiteral("--body"), kNoteText, QStringLiteral("--attach")}) {
        command.push_back(text.toStdString());
    }
    command.push_back(attachment.native());
    command.push_back(recipient.toStdString());
    return command;
}

// Starts the program directly (no shell), with its input from /dev/null, no signal blocked and
// broken pipes ending it as usual. Not through QProcess, whose destructor would kill a mail client
// that outlives the hand-over. Its process id, or nothing when it could not be started.
std::optional<pid_t> Start(std::vector<std::string> command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigaddset(&signalSet, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    return pid;
}

// Runs the event loop until the process ends or `limit` has passed. Its exit status (-1 when a
// signal ended it), or nothing while it is still running.
std::optional<int> WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
    std::optional<int> status;
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kExitPollInterval);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        int raw = 0;
        const pid_t ended = waitpid(pid, &raw, WNOHANG);
        if (ended == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (ended != 0 || deadline.hasExpired()) loop.quit();
    });
    poll.start();
    loop.exec();
    return status;
}

// Collects the exit of a process left running whenever it comes, so that it leaves no zombie
// behind; the game neither waits for it nor ends it, and it outlives the game.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The exit status of the program; 0 as well when it is still running after kHandOverTime, which
// is left to finish in the background. Nothing when it could not be started.
std::optional<int> HandOver(std::vector<std::string> command) {
    const std::optional<pid_t> pid = Start(std::move(command));
    if (!pid) return std::nullopt;
    if (const std::optional<int> status = WaitAtMost(*pid, kHandOverTime)) return status;
    ReapInBackground(*pid);
    return 0;
}

}  // namespace

int SendScoreMail(const std::filesystem::path& attachment, const QString& recipient) {
    CWaitCursor waitCursor;
    if (g_mailProgram.isEmpty()) g_mailProgram = QStandardPaths::findExecutable("xdg-email");
    if (g_mailProgram.isEmpty()) {
        AfxMessageBox(kMailProgramMissing);
        return 1;
    }
    // The copy in the current folder only when no plain private copy can be made.
    const std::filesystem::path handed = MakePrivateCopy(attachment).value_or(attachment);
    std::optional<int> status;
    {
        CInputBlock inputBlock;
        status = HandOver(MailCommand(g_mailProgram, handed, recipient));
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
