// A scratch directory with a Maildir and a database file, and mails built the way a mail client
// sends the game's profile.
#pragma once

#include <fcntl.h>
#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Cp1250.h"
#include "tests/common/ScratchDirectory.h"

namespace collector_test {

// The scores table of a database written before scores had arrival times and verification.
inline constexpr const char* kScoresTableBeforeArrivalTimes =
    "CREATE TABLE scores(player TEXT NOT NULL, scheme INTEGER NOT NULL, colors INTEGER NOT NULL, "
    "columns INTEGER NOT NULL, rows INTEGER NOT NULL, refill INTEGER NOT NULL, shift_right "
    "INTEGER NOT NULL, entry INTEGER NOT NULL, score INTEGER NOT NULL, tag INTEGER NOT NULL, "
    "message TEXT NOT NULL, PRIMARY KEY(player, scheme, colors, columns, rows, refill, "
    "shift_right, entry, score, tag)) WITHOUT ROWID;";

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A profile as the game writes it: the player (UTF-8) and score sections given as whole lines.
inline std::string Profile(std::string_view playerUtf8, std::string_view sections) {
    std::string text =
        "[Ogolne]\r\nSchemat=3\r\nUstawienia_C=5\r\nUstawienia_X=8\r\n"
        "Ustawienia_Y=8\r\nUstawienia_A=1\r\nUstawienia_S=1\r\nUstawienia_R=4\r\n";
    if (!playerUtf8.empty()) text += "Gracz=" + Utf8ToCp1250(playerUtf8) + "\r\n";
    return text + std::string(sections);
}

inline std::string Base64Lines(std::string_view bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text;
    for (std::string_view rest(encoded); !rest.empty();
         rest.remove_prefix(std::min<std::size_t>(76, rest.size()))) {
        text += std::string(rest.substr(0, 76)) + "\n";
    }
    g_free(encoded);
    return text;
}

// A score mail with the profile attached as "WDW.txt" in base64; no Message-ID when id is empty.
inline std::string ScoreMail(std::string_view messageId, std::string_view sender,
                             std::string_view profile) {
    std::string mail = "From: <" + std::string(sender) + ">\n" +
                       "To: zambrola-wyniki@example.org\nSubject: Zambrola-wyniki\n";
    if (!messageId.empty()) mail += "Message-ID: <" + std::string(messageId) + ">\n";
    mail +=
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
        "--b\nContent-Type: text/plain; charset=UTF-8\n\nWyniki.\n"
        "--b\nContent-Type: text/plain; charset=windows-1250; name=\"WDW.txt\"\n"
        "Content-Disposition: attachment; filename=\"WDW.txt\"\n"
        "Content-Transfer-Encoding: base64\n\n" +
        Base64Lines(profile) + "--b--\n";
    return mail;
}

struct CollectorRun {
    int status;  // the exit status, -1 when killed
    std::string out;
    std::string err;
};

// A program, here the collector or a tool that starts it. As an unprivileged user when asked
// (root reads and writes whatever the modes say), with `home` and everything in it handed to
// that user first.
inline CollectorRun RunProgram(const std::vector<std::string>& command,
                               const std::filesystem::path& home, bool unprivileged) {
    constexpr uid_t kNobody = 65534;
    const std::filesystem::path out = home / ".collector-out", err = home / ".collector-err";
    const pid_t child = fork();
    if (child == 0) {
        if (unprivileged && getuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
                if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(120);
            }
            if (chown(home.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
                setgid(kNobody) != 0 || setuid(kNobody) != 0) {
                _exit(120);
            }
        }
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
            dup2(errFd, STDERR_FILENO) < 0) {
            _exit(121);
        }
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(122);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CollectorRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

// The real program.
inline CollectorRun RunCollector(const std::vector<std::string>& args,
                                 const std::filesystem::path& home, bool unprivileged = false) {
    std::vector<std::string> command = {COLLECTOR_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, home, unprivileged);
}

class MaildirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"new", "cur", "tmp"}) {
            std::filesystem::create_directories(Maildir() / folder);
        }
    }

    std::filesystem::path Maildir() const { return scratch.path() / "Maildir"; }
    std::filesystem::path Database() const { return scratch.path() / "wyniki.sqlite"; }

    // Delivers into new/ as a mail server would: written in tmp/, then moved.
    void Deliver(const std::string& name, std::string_view bytes) const {
        WriteFile(Maildir() / "tmp" / name, bytes);
        std::filesystem::rename(Maildir() / "tmp" / name, Maildir() / "new" / name);
    }

    std::vector<std::string> Folder(const char* folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Maildir() / folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDirectory scratch{"zambrola-collector"};
};

}  // namespace collector_test
