// The send-scores dialog with a recording stand-in for xdg-email alone on the PATH: the name is
// checked and stored, the profile copied to "WDW.txt" and a private copy of it handed over with
// the right arguments, a mail program still running after a while is left running, and every
// failure keeps the dialog open after one message.
#include <QtTest/qtestspontaneevent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "mail/ScoreMail.h"
#include "mail/SendScoresDlg.h"
#include "storage/Cp1250.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

const QString kNameMessage = QStringLiteral("Podaj swoje imię i nazwisko.");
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
            "echo $$ > \"$0.pid\"\n"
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
        script += ": > \"$0.finished\"\nexit " + QByteArray::number(status) + "\n";
        WriteAll(Program(), script);
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Remove() {
        Forget();
        QFile::remove(Program());
    }

    bool Started() const { return QFile::exists(Program() + ".started"); }
    bool Finished() const { return QFile::exists(Program() + ".finished"); }
    void Release() const { WriteAll(Program() + ".release", {}); }
    pid_t Pid() const { return ReadAll(Program() + ".pid").trimmed().toInt(); }

    // The arguments as the program got them; empty when it did not run.
    QByteArrayList RawArguments() const {
        QByteArray bytes = ReadAll(Program() + ".args");
        if (bytes.isEmpty()) return {};
        bytes.chop(1);  // the last terminator
        return bytes.split('\0');
    }

    QStringList Arguments() const {
        QStringList arguments;
        for (const QByteArray& argument : RawArguments()) arguments << QString::fromUtf8(argument);
        return arguments;
    }

    QByteArray Attachment() const { return ReadAll(Program() + ".attachment"); }

  private:
    FakeXdgEmail() { EXPECT_TRUE(directory.isValid()); }

    QString Program() const { return directory.filePath(QStringLiteral("xdg-email")); }

    void Forget() const {
        for (const char* suffix :
             {".pid", ".args", ".attachment", ".started", ".release", ".finished"}) {
            QFile::remove(Program() + suffix);
        }
    }

    QTemporaryDir directory;
};

QStringList ExpectedArguments(const QString& attachment) {
    return {"--utf8",  "--subject", "Zambrola-wyniki", "--body",
            kNoteText, "--attach",  attachment,        g_scoreRecipient};
}

// Whether a process with that id exists, a zombie included.
bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// Polls `condition` for up to half a minute, letting events through.
bool Eventually(const std::function<bool()>& condition) {
    for (int round = 0; round < 3000; ++round) {
        if (condition()) return true;
        QTest::qWait(10);
    }
    return condition();
}

class SendScoresDlgTest : public DialogFixture {
  protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ASSERT_TRUE(runtimeDir.isValid());
        ASSERT_TRUE(tempDir.isValid());
        for (const char* name : {"PATH", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            oldEnvironment.emplace_back(name, qgetenv(name));
        }
        qputenv("PATH", FakeXdgEmail::Get().Directory().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
        qputenv("TMPDIR", tempDir.path().toUtf8());
        FakeXdgEmail::Get().Install(0);
    }

    void TearDown() override {
        for (const auto& [name, value] : oldEnvironment) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
        DialogFixture::TearDown();
    }

    static FakeXdgEmail& Fake() { return FakeXdgEmail::Get(); }

    static QString CopyPath() {
        return QDir::current().absoluteFilePath(QStringLiteral("WDW.txt"));
    }

    // Where the copy handed to the mail program goes while $XDG_RUNTIME_DIR is private.
    QString PrivateCopyPath() const {
        return runtimeDir.filePath(QStringLiteral("zambrola/WDW.txt"));
    }

    static QByteArray Profile() { return ReadAll(QFile::decodeName(profile::FilePath().c_str())); }

    static QByteArray PlayerKey() {
        return QByteArray::fromStdString(
            profile::Snapshot().ReadString("Ogolne", "Klucz", "", 100));
    }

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

    QTemporaryDir runtimeDir;
    QTemporaryDir tempDir;

  private:
    std::vector<std::pair<const char*, QByteArray>> oldEnvironment;
};

TEST_F(SendScoresDlgTest, HandsTheCopyOfTheProfileToXdgEmailWithTheNameInIt) {
    RecordTwoScores();
    const QString name = QStringLiteral("Zażółć Gęślą Jaźń");

    EXPECT_EQ(SendAs(name), IDOK);

    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(PrivateCopyPath()));
    const QByteArray attachment = Fake().Attachment();
    EXPECT_EQ(attachment, Profile());
    EXPECT_EQ(ReadAll(CopyPath()), attachment);
    EXPECT_EQ(ReadAll(PrivateCopyPath()), attachment);
    EXPECT_TRUE(attachment.contains(
        "Gracz=" + QByteArray::fromStdString(Utf8ToCp1250(name.toStdString())) + "\r\n"));
    EXPECT_TRUE(attachment.contains("Wynik_1=120,"));
    EXPECT_TRUE(attachment.contains("Wynik_2=30,"));
    EXPECT_TRUE(attachment.contains("Klucz=" + PlayerKey() + "\r\n"));
    EXPECT_EQ(ShownName(), name);
}

// A player who sends before finishing any game still sends a key, and every later send the same.
TEST_F(SendScoresDlgTest, EveryCopyCarriesTheProfilesOneKey) {
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    const QByteArray key = PlayerKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_TRUE(ReadAll(CopyPath()).contains("\r\nKlucz=" + key + "\r\n"));

    RecordTwoScores();
    EXPECT_EQ(SendAs(QStringLiteral("Ewa")), IDOK);
    EXPECT_EQ(PlayerKey(), key);
    EXPECT_TRUE(ReadAll(CopyPath()).contains("\r\nKlucz=" + key + "\r\n"));
    EXPECT_EQ(Fake().Attachment(), ReadAll(CopyPath()));
    EXPECT_TRUE(Messages().isEmpty());
}

// A comma splits the path in some mail clients, a backslash sequence is read as an escape.
TEST_F(SendScoresDlgTest, TheMailProgramGetsAPlainPathWhateverTheCurrentFolderIsCalled) {
    for (const QString& name : {QStringLiteral("Gry, zabawy"), QStringLiteral("a\\tb 'ż' = & %")}) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = workDir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir::setCurrent(folder));
        Fake().Install(0);

        EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
        EXPECT_EQ(Fake().Arguments(), ExpectedArguments(PrivateCopyPath()));
        EXPECT_EQ(Fake().Attachment(), Profile());
        EXPECT_EQ(ReadAll(folder + QStringLiteral("/WDW.txt")), Profile());
    }
    EXPECT_TRUE(Messages().isEmpty());
}

// The runtime folder is used only when nobody else can reach into it and its path is plain;
// otherwise the copy goes to a folder made for the run, with a name nobody could foresee.
TEST_F(SendScoresDlgTest, ThePrivateCopyGoesToTheRuntimeFolderOnlyWhenItIsSafe) {
    const QByteArray runtime = runtimeDir.path().toUtf8();
    const QString ownFolder = runtimeDir.filePath(QStringLiteral("zambrola"));
    const QString elsewhere = tempDir.filePath(QStringLiteral("elsewhere"));
    const QString commaFolder = tempDir.filePath(QStringLiteral("run,time"));
    const QString link = tempDir.filePath(QStringLiteral("link"));
    for (const QString& folder : {elsewhere, commaFolder, workDir.filePath("runtime")}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    ASSERT_TRUE(QFile::link(runtimeDir.path(), link));

    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool inRuntimeFolder;
    };
    std::vector<Case> cases = {
        {"private", [&] { qputenv("XDG_RUNTIME_DIR", runtime); }, true},
        {"unset", [] { qunsetenv("XDG_RUNTIME_DIR"); }, false},
        {"empty", [] { qputenv("XDG_RUNTIME_DIR", ""); }, false},
        {"relative", [] { qputenv("XDG_RUNTIME_DIR", "runtime"); }, false},
        {"with a comma", [&] { qputenv("XDG_RUNTIME_DIR", commaFolder.toUtf8()); }, false},
        {"a link", [&] { qputenv("XDG_RUNTIME_DIR", link.toUtf8()); }, false},
        {"open to others",
         [&] {
             qputenv("XDG_RUNTIME_DIR", runtime);
             ASSERT_EQ(chmod(runtime.constData(), 0755), 0);
         },
         false},
        {"with a link where its own folder belongs",
         [&] {
             ASSERT_EQ(chmod(runtime.constData(), 0700), 0);
             ASSERT_TRUE(QDir(ownFolder).removeRecursively());
             ASSERT_TRUE(QFile::link(elsewhere, ownFolder));
         },
         false},
    };
    // Only root can hand a folder to another user.
    if (geteuid() == 0) {
        cases.push_back({"owned by another user",
                         [&] {
                             ASSERT_TRUE(QFile::remove(ownFolder));
                             ASSERT_EQ(chown(runtime.constData(), 65534, 65534), 0);
                         },
                         false});
    }

    const QRegularExpression runFolderCopy(QStringLiteral("^%1/zambrola-[A-Za-z0-9]{6}/WDW\\.txt$")
                                               .arg(QRegularExpression::escape(tempDir.path())));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        test.prepare();
        Fake().Install(0);
        EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);

        const QStringList arguments = Fake().Arguments();
        ASSERT_EQ(arguments.size(), 8);
        const QString& handed = arguments[6];
        if (test.inRuntimeFolder) {
            EXPECT_EQ(handed, PrivateCopyPath());
        } else {
            EXPECT_TRUE(runFolderCopy.match(handed).hasMatch()) << handed.toStdString();
        }
        EXPECT_EQ(Fake().Attachment(), Profile());
        struct stat folder {};
        ASSERT_EQ(lstat(QFile::encodeName(QFileInfo(handed).path()).constData(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        EXPECT_EQ(folder.st_uid, geteuid());
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
    EXPECT_EQ(chown(runtime.constData(), geteuid(), getegid()), 0);
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/WDW.txt")));
    EXPECT_TRUE(Messages().isEmpty());
}

// The folder made for the run holds each copy until the next replaces it; when no folder can be
// made, the copy in the current folder is handed over.
TEST_F(SendScoresDlgTest, WithoutARuntimeFolderOneFolderServesTheWholeRun) {
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    const QString first = Fake().Arguments().value(6);
    EXPECT_TRUE(first.startsWith(tempDir.path() + QStringLiteral("/zambrola-")));
    EXPECT_TRUE(ReadAll(first).contains("Gracz=Ola\r\n"));

    EXPECT_EQ(SendAs(QStringLiteral("Ewa")), IDOK);
    EXPECT_EQ(Fake().Arguments().value(6), first);
    EXPECT_TRUE(ReadAll(first).contains("Gracz=Ewa\r\n"));

    ASSERT_TRUE(QDir(QFileInfo(first).path()).removeRecursively());
    qputenv("TMPDIR", tempDir.filePath(QStringLiteral("missing")).toUtf8());
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(CopyPath()));
    EXPECT_EQ(Fake().Attachment(), Profile());
    EXPECT_TRUE(Messages().isEmpty());
}

// A mail program that starts the mail client in its foreground (Thunderbird when it was not
// running) only ends when the player quits the client: after a while the message counts as
// handed over, and the program goes on, neither killed nor left as a zombie when it ends.
TEST_F(SendScoresDlgTest, AMailProgramStillRunningAfterAWhileIsLeftToFinishOnItsOwn) {
    // Its late exit status is nobody's business any more.
    Fake().Install(4, true);
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const pid_t pid = Fake().Pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Fake().Started());
    EXPECT_FALSE(Fake().Finished());
    EXPECT_TRUE(ProcessExists(pid));

    Fake().Release();
    EXPECT_TRUE(Eventually([] { return Fake().Finished(); }));
    EXPECT_TRUE(Eventually([pid] { return !ProcessExists(pid); }));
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
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(PrivateCopyPath()));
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

// The message for a copy that could not be written: the send failed, the file and the system's
// reason.
QString CopyFailure(const QString& file, int reason) {
    return QStringLiteral("Nie udało się wysłać wyników.\nNie udało się zapisać pliku %1:\n%2.")
        .arg(file, QString::fromLocal8Bit(std::generic_category().message(reason)));
}

// A folder in the copy's place (which root cannot be kept from writing, unlike a read-only one).
TEST_F(SendScoresDlgTest, AFailedCopyIsReportedWithItsFileAndReasonAndNothingIsSent) {
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("WDW.txt/inside")));
    const int result = Run([](CSendScoresDlg& dialog) {
        Retype(EditOf(dialog, IDC_PLAYER_NAME), QStringLiteral("Ola"));
        Press(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Messages(), QStringList{CopyFailure(CopyPath(), EISDIR)});
    EXPECT_FALSE(Fake().Started());
    EXPECT_EQ(LoadPlayerName(), "Ola");
}

TEST_F(SendScoresDlgTest, AVanishedCurrentDirectoryIsReportedLikeAFailedCopy) {
    const QString gone = workDir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    EXPECT_EQ(SendAs(QStringLiteral("Ola")), 0);
    EXPECT_EQ(Messages(), QStringList{CopyFailure(QStringLiteral("WDW.txt"), ENOENT)});
    EXPECT_FALSE(Fake().Started());
}

// Without a private copy the one in the current folder is handed over, its path byte for byte
// even where the folder's name is no UTF-8.
TEST_F(SendScoresDlgTest, TheCopysPathReachesTheMailProgramAsTheFileSystemSpellsIt) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tempDir.filePath(QStringLiteral("missing")).toUtf8());
    const QByteArray folder = QFile::encodeName(workDir.path()) + "/Gry \xb1\xea";  // Latin-2
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(chdir(folder.constData()), 0);

    EXPECT_EQ(SendAs(QStringLiteral("Ola")), IDOK);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Fake().RawArguments().value(6), folder + "/WDW.txt");
    EXPECT_TRUE(Fake().Attachment().contains("Gracz=Ola\r\n"));
    EXPECT_EQ(Fake().Attachment(), Profile());
    // Qt's own removal of the scratch folder cannot name it.
    std::filesystem::remove_all(folder.toStdString());
}

TEST_F(SendScoresDlgTest, DirectoriesWithLongPathsWork) {
    QString deep = workDir.path();
    QString deepProfile = ProfileDir().path();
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
    EXPECT_EQ(Fake().Arguments(), ExpectedArguments(PrivateCopyPath()));
    EXPECT_TRUE(Fake().Attachment().contains("Gracz=Ola\r\n"));
    EXPECT_EQ(ReadAll(deep + QStringLiteral("/WDW.txt")), Fake().Attachment());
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
        EXPECT_EQ(SendScoreMail(QFile::encodeName(CopyPath()).toStdString(), g_scoreRecipient), 0);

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
