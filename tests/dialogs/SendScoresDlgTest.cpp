// The send-scores dialog with a recording stand-in for xdg-email alone on the PATH: the name is
// checked and stored, the profile copied to "WDW.txt" and handed over with the right arguments,
// and every failure keeps the dialog open after one message.
#include <QtTest/qtestspontaneevent.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "mail/ScoreMail.h"
#include "mail/SendScoresDlg.h"
#include "storage/Cp1250.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

const QString kNameMessage = QStringLiteral("Podaj swoje imię i nazwisko.");
const QString kCopyFailed = QStringLiteral("Nie udało się wysłać wyników.");
const QString kMailProgramMissing = QStringLiteral(
    "Nie udało się załadować systemu poczty: nie można uruchomić programu xdg-email.");
const QString kSendingFailed = QStringLiteral("Wysłanie poczty nie powiodło się.");
const QString kNoteText = QStringLiteral(
    "Proszę nie zmianiać niczego w tej wiadomości. Może to spowodować, że wyniki nie zostaną "
    "wczytane przez automat do przechowywania wyników.");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The stand-in for xdg-email: records its arguments and a copy of the file after --attach, then
// exits with the status it was installed with. Installed in one directory for the whole run,
// because the game keeps the program it has found.
class FakeXdgEmail {
  public:
    static FakeXdgEmail& Get() {
        static FakeXdgEmail fake;
        return fake;
    }

    QString Directory() const { return directory.path(); }

    // With `waitForRelease`, it stays running after recording until Release().
    void Install(int status, bool waitForRelease = false) {
        Forget();
        QByteArray script =
            "#!/bin/sh\n"
            "printf '%s\\0' \"$@\" > \"$0.args\"\n"
            "while [ $# -gt 0 ]; do\n"
            "  if [ \"$1\" = --attach ]; then /bin/cat \"$2\" > \"$0.attachment\"; fi\n"
            "  shift\n"
            "done\n"
            ": > \"$0.started\"\n";
        if (waitForRelease) {
            // Bounded, so that a failed test cannot leave it running for ever.
            script +=
                "i=0\n"
                "while [ ! -e \"$0.release\" ] && [ $i -lt 3000 ]; do\n"
                "  /bin/sleep 0.01; i=$((i + 1))\n"
                "done\n";
        }
        script += "exit " + QByteArray::number(status) + "\n";
        WriteAll(Program(), script);
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Remove() {
        Forget();
        QFile::remove(Program());
    }

    bool Started() const { return QFile::exists(Program() + ".started"); }
    void Release() const { WriteAll(Program() + ".release", {}); }

    // Empty when it did not run.
    QStringList Arguments() const {
        QByteArray bytes = ReadAll(Program() + ".args");
        if (bytes.isEmpty()) return {};
        bytes.chop(1);  // the last terminator
        QStringList arguments;
        for (const QByteArray& argument : bytes.split('\0')) {
            arguments << QString::fromUtf8(argument);
        }
        return arguments;
    }

    QByteArray Attachment() const { return ReadAll(Program() + ".attachment"); }

  private:
    FakeXdgEmail() { EXPECT_TRUE(directory.isValid()); }

    QString Program() const { return directory.filePath(QStringLiteral("xdg-email")); }

    void Forget() const {
        for (const char* suffix : {".args", ".attachment", ".started", ".release"}) {
            QFile::remove(Program() + suffix);
        }
    }

    QTemporaryDir directory;
};

QStringList ExpectedArguments(const QString& attachment) {
    return {"--utf8",  "--subject", "Zambrola-wyniki", "--body",
            kNoteText, "--attach",  attachment,        g_scoreRecipient};
}

class SendScoresDlgTest : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        oldPath = qgetenv("PATH");
        qputenv("PATH", FakeXdgEmail::Get().Directory().toUtf8());
        FakeXdgEmail::Get().Install(0);
    }

    void TearDown() override {
        qputenv("PATH", oldPath);
        DialogFixture::TearDown();
    }

    static FakeXdgEmail& Fake() { return FakeXdgEmail::Get(); }

    static QString CopyPath() {
        return QDir::current().absoluteFilePath(QStringLiteral("WDW.txt"));
    }

    static QByteArray Profile() { return ReadAll(QFile::decodeName(profile::FilePath().c_str())); }

    // Two finished games of the start-up settings in the profile.
    static void RecordTwoScores() {
        CScoreBook book;
        book.Load(g_settings.colors, g_settings.columns, g_settings.rows, g_settings.refill,
                  g_settings.shiftRight);
        book.Add(120);
        book.Add(30);
    }

    // Opens the dialog, runs `script` in it; returns how it closed.
    static int Run(const std::function<void(CSendScoresDlg&)>& script) {
        CSendScoresDlg dialog(nullptr);
        return RunModal(dialog, [&] { script(dialog); });
    }

    // Opens the dialog, types `name` over what it shows and presses OK.
    static int SendAs(const QString& name) {
        return Run([&](CSendScoresDlg& dialog) {
            Retype(EditOf(dialog, IDC_PLAYER_NAME), name);
            Press(dialog, IDOK);
        });
    }

    // What the edit shows when the dialog opens.
    static QString ShownName() {
        QString shown;
        Run([&](CSendScoresDlg& dialog) { shown = EditOf(dialog, IDC_PLAYER_NAME)->text(); });
        return shown;
    }

  private:
    QByteArray oldPath;
};

TEST_F(SendScoresDlgTest, HandsTheCopyOfTheProfileToXdgEmailWithTheNameInIt) {
    RecordTwoScores();
    const QString name = QStringLiteral("Zażółć Gęślą Jaźń");

    EXPECT_EQ(SendAs(name), IDOK);

    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(CopyPath()));
    const QByteArray attachment = Fake().Attachment();
    EXPECT_EQ(attachment, Profile());
    EXPECT_EQ(ReadAll(CopyPath()), attachment);
    EXPECT_TRUE(attachment.contains(
        "Gracz=" + QByteArray::fromStdString(Utf8ToCp1250(name.toStdString())) + "\r\n"));
    EXPECT_TRUE(attachment.contains("Wynik_1=120,"));
    EXPECT_TRUE(attachment.contains("Wynik_2=30,"));
    EXPECT_EQ(ShownName(), name);
}

TEST_F(SendScoresDlgTest, AnEmptyNameIsRefusedAndNothingIsWrittenOrSent) {
    const int result = Run([](CSendScoresDlg& dialog) {
        Press(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), EditOf(dialog, IDC_PLAYER_NAME));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Messages(), QStringList{kNameMessage});
    EXPECT_FALSE(Fake().Started());
    EXPECT_FALSE(QFile::exists(CopyPath()));
    EXPECT_TRUE(Profile().isEmpty());
}

TEST_F(SendScoresDlgTest, ANameOfBlanksIsAcceptedAndKeptWhole) {
    EXPECT_EQ(SendAs(QStringLiteral("   ")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Fake().Started());
    EXPECT_EQ(LoadPlayerName(), "   ");
}

TEST_F(SendScoresDlgTest, AnEarlierCopyIsReplacedWithoutAQuestion) {
    WriteAll(CopyPath(), QByteArray(5000, 'x'));
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(ReadAll(CopyPath()), Profile());
    EXPECT_EQ(Fake().Attachment(), Profile());
}

// A directory in the profile's place: the name cannot be stored, so nothing is copied or sent.
TEST_F(SendScoresDlgTest, ANameThatCannotBeStoredStopsTheSendWithTheReason) {
    const QString profilePath = QFile::decodeName(profile::FilePath().c_str());
    ASSERT_TRUE(QDir().mkpath(profilePath));
    const int result = Run([](CSendScoresDlg& dialog) {
        Retype(EditOf(dialog, IDC_PLAYER_NAME), QStringLiteral("Ola"));
        Press(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(
        Messages(),
        QStringList{QStringLiteral("Nie udało się zapisać pliku %1:\nto nie jest zwykły plik.")
                        .arg(profilePath)});
    EXPECT_EQ(boxes.seen[0].caption, QStringLiteral("Zambrola"));
    EXPECT_FALSE(Fake().Started());
    EXPECT_FALSE(QFile::exists(CopyPath()));
}

TEST_F(SendScoresDlgTest, APlantedLinkInTheCopysPlaceIsReplacedAndItsTargetKept) {
    const QString victim = workDir.filePath(QStringLiteral("victim.txt"));
    WriteAll(victim, "keep");
    ASSERT_TRUE(QFile::link(victim, CopyPath()));
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_FALSE(QFileInfo(CopyPath()).isSymLink());
    EXPECT_EQ(ReadAll(CopyPath()), Profile());
    EXPECT_EQ(Fake().Attachment(), Profile());
}

TEST_F(SendScoresDlgTest, WithoutXdgEmailThePlayerIsToldAndTheNextSendLooksForItAgain) {
    Fake().Remove();
    int result = Run([](CSendScoresDlg& dialog) {
        Retype(EditOf(dialog, IDC_PLAYER_NAME), QStringLiteral("Ola"));
        Press(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        Fake().Install(0);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Messages(), QStringList{kMailProgramMissing});
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(CopyPath()));
}

TEST_F(SendScoresDlgTest, AFailedSendIsReportedOnceAndTheDialogStaysOpen) {
    // 3: no mail client; 4: the client failed; 1, 2 and 5: xdg-email refused its arguments.
    for (const int status : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(status);
        boxes.seen.clear();
        Fake().Install(status);
        const int result = Run([](CSendScoresDlg& dialog) {
            QLineEdit* edit = EditOf(dialog, IDC_PLAYER_NAME);
            Retype(edit, QStringLiteral("Ola"));
            Press(dialog, IDOK);
            EXPECT_TRUE(Fake().Started());
            // Open, and ready for another try as before the send.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.isEnabled());
            EXPECT_TRUE(edit->isEnabled());
            EXPECT_EQ(dialog.focusWidget(), edit);
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Messages(), QStringList{kSendingFailed});
        EXPECT_EQ(LoadPlayerName(), "Ola");
        EXPECT_TRUE(QFile::exists(CopyPath()));
    }
}

TEST_F(SendScoresDlgTest, AFailedCopyIsReportedAndNothingIsSent) {
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("WDW.txt")));
    const int result = Run([](CSendScoresDlg& dialog) {
        Retype(EditOf(dialog, IDC_PLAYER_NAME), QStringLiteral("Ola"));
        Press(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Messages(), QStringList{kCopyFailed});
    EXPECT_FALSE(Fake().Started());
    EXPECT_EQ(LoadPlayerName(), "Ola");
}

TEST_F(SendScoresDlgTest, AVanishedCurrentDirectoryIsReportedLikeAFailedCopy) {
    const QString gone = workDir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), 0);
    EXPECT_EQ(Messages(), QStringList{kCopyFailed});
    EXPECT_FALSE(Fake().Started());
}

TEST_F(SendScoresDlgTest, DirectoriesWithLongPathsWork) {
    QString deep = workDir.path();
    QString deepProfile = profileDir.path();
    for (int level = 0; level < 6; ++level) {
        deep += QStringLiteral("/katalog-o-bardzo-długiej-nazwie-") + QString(40, QChar('k'));
        deepProfile += QStringLiteral("/ustawienia-") + QString(50, QChar('u'));
    }
    ASSERT_GT(deep.size(), 300);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QDir::setCurrent(deep));
    qputenv("XDG_CONFIG_HOME", deepProfile.toUtf8());

    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(deep + QStringLiteral("/WDW.txt")));
    EXPECT_TRUE(Fake().Attachment().contains("Gracz=Ola\r\n"));
}

TEST_F(SendScoresDlgTest, AHundredCharacterNameComesBackWholeAndForeignLettersAsQuestionMarks) {
    const QString polish = QStringLiteral("Żółć ĄĘŚĆŃŹ łąka ").repeated(6).left(100);
    ASSERT_EQ(polish.size(), 100);
    EXPECT_EQ(SendAs(polish + QStringLiteral("ś")), IDOK);  // the 101st letter does not fit
    EXPECT_EQ(ShownName(), polish);

    EXPECT_EQ(SendAs(QStringLiteral("Jan Новак 李")), IDOK);
    EXPECT_EQ(ShownName(), QStringLiteral("Jan ????? ?"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SendScoresDlgTest, CancelKeepsTheStoredName) {
    SavePlayerName("Ola");
    const int result = Run([](CSendScoresDlg& dialog) {
        EXPECT_EQ(EditOf(dialog, IDC_PLAYER_NAME)->text(), "Ola");
        Retype(EditOf(dialog, IDC_PLAYER_NAME), QStringLiteral("Ewa"));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(LoadPlayerName(), "Ola");
    EXPECT_FALSE(Fake().Started());
}

// Looked at from a timer of the send's own event loop while the stand-in runs; meanwhile a
// window of the "mail client" takes the activation.
TEST_F(SendScoresDlgTest, WhileTheMailProgramRunsTheWindowsRepaintButTakeNoInput) {
    Fake().Install(0, true);
    struct Seen {
        bool checked = false;
        bool anyEnabled = true;
        bool waitCursor = false;
        QString textAfterInput;
        bool visibleAfterClose = false;
        int paints = 0;
    } seen;

    Run([&](CSendScoresDlg& dialog) {
        QLineEdit* edit = EditOf(dialog, IDC_PLAYER_NAME);
        Retype(edit, QStringLiteral("Ola"));
        QWidget mailClient;
        PaintCounter paints(dialog);
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!Fake().Started()) return;
            if (!seen.checked) {
                seen.checked = true;
                seen.anyEnabled = dialog.isEnabled() || edit->isEnabled();
                seen.waitCursor = QApplication::overrideCursor() != nullptr &&
                                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                QTest::keyClick(dialog.windowHandle(), Qt::Key_X);
                QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
                QCloseEvent close;
                QSpontaneKeyEvent::setSpontaneous(&close);
                QApplication::sendEvent(dialog.windowHandle(), &close);
                seen.textAfterInput = edit->text();
                seen.visibleAfterClose = dialog.isVisible();
                mailClient.show();
                mailClient.activateWindow();
                paints.count = 0;
                dialog.update();
                return;
            }
            if (paints.count == 0) return;
            seen.paints = paints.count;
            watch.stop();
            mailClient.hide();
            Fake().Release();
        });
        watch.start();

        WriteAll(CopyPath(), "[Ogolne]\r\n");
        EXPECT_EQ(SendScoreMail(CopyPath(), g_scoreRecipient), 0);

        ProcessEvents();  // activation arrives from the window system
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        EXPECT_EQ(dialog.focusWidget(), edit);
        EXPECT_EQ(edit->text(), "Ola");
        Press(dialog, IDCANCEL);
    });

    ASSERT_TRUE(seen.checked);
    EXPECT_FALSE(seen.anyEnabled);
    EXPECT_TRUE(seen.waitCursor);
    EXPECT_EQ(seen.textAfterInput, "Ola");
    EXPECT_TRUE(seen.visibleAfterClose);
    EXPECT_GT(seen.paints, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Messages().isEmpty());
}

}  // namespace
