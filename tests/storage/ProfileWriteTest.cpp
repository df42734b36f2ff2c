#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "storage/Profile.h"

namespace {

struct EditCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

// Only the one value or the one new line changes; every other byte stays where it was.
const std::vector<EditCase> kEditCases = {
    {"file from nothing", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    {"existing key on an LF line", "[S]\nk=old\nz=1\n", "S", "k", "new", "[S]\nk=new\nz=1\n"},
    {"existing key keeps spelling and blanks", ";c\r\n[s]\r\n  K = old  \r\n", "S", "k", "new",
     ";c\r\n[s]\r\n  K =new  \r\n"},
    {"existing key on a bare CR line", "[S]\rk=1\rz=2", "S", "k", "22", "[S]\rk=22\rz=2"},
    {"first of two equal keys", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "9", "[S]\r\nk=9\r\nk=2\r\n"},
    {"odd lines and other sections kept", "junk\r\n[S]\r\nk=1\r\n[T]\r\nk=1\r\n", "S", "k", "2",
     "junk\r\n[S]\r\nk=2\r\n[T]\r\nk=1\r\n"},
    {"new key after the last non-blank line", "[S]\r\na=1\r\n\r\n;tail\r\n\r\n[T]\r\nb=2\r\n", "S",
     "k", "v", "[S]\r\na=1\r\n\r\n;tail\r\nk=v\r\n\r\n[T]\r\nb=2\r\n"},
    {"new key under a bare header", "[S]\n[T]\n", "S", "k", "v", "[S]\nk=v\r\n[T]\n"},
    {"new key when the last line has no end", "[S]\r\na=1", "S", "k", "v", "[S]\r\na=1\r\nk=v\r\n"},
    {"new key goes to the first block", "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=old\r\n", "S", "k", "new",
     "[S]\r\na=1\r\nk=new\r\n[T]\r\n[S]\r\nk=old\r\n"},
    {"key before any section is not the section's", "k=1\r\n", "S", "k", "2",
     "k=1\r\n[S]\r\nk=2\r\n"},
    {"new section at the end", "[T]\r\nb=2\r\n", "S", "k", "v", "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
    {"new section after a missing line end", "[T]\r\nb=2", "S", "k", "v",
     "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
    {"new section after a bare CR", "[T]\rb=2\r", "S", "k", "v", "[T]\rb=2\r[S]\r\nk=v\r\n"},
    {"bytes above 0x7F stored as they are", "", "S", "k", "\xA3\xF3\xBF",
     "[S]\r\nk=\xA3\xF3\xBF\r\n"},
};

struct ValueCase {
    const char* what;
    std::string value;
    std::string line;      // as it stands in the file
    std::string readBack;  // as the next read gives it
};

const std::vector<ValueCase> kValueCases = {
    {"plain", "Jan Kowalski", "k=Jan Kowalski", "Jan Kowalski"},
    {"empty", "", "k=", ""},
    {"equals and semicolon", "a=b;c", "k=a=b;c", "a=b;c"},
    {"leading blank", " lead", "k=\" lead\"", " lead"},
    {"trailing tab", "trail\t", "k=\"trail\t\"", "trail\t"},
    {"only blanks", "  ", "k=\"  \"", "  "},
    {"surrounded by double quotes", "\"q\"", "k=\"\"q\"\"", "\"q\""},
    {"surrounded by single quotes", "'q'", "k=\"'q'\"", "'q'"},
    {"a lone quote", "\"", "k=\"", "\""},
    {"quote at one end only", "\"q", "k=\"q", "\"q"},
    {"CR LF inside", "a\r\nb", "k=a b", "a b"},
    {"LF and CR inside", "a\nb\rc", "k=a b c", "a b c"},
    {"break at the end", "a\n", "k=\"a \"", "a "},
};

}  // namespace

using ProfileWrite = ProfileFixture;

TEST_F(ProfileWrite, EditingKeepsTheRestOfTheFile) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ProfilePath());
        if (!c.before.empty()) WriteProfile(c.before);
        profile::WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ReadProfile(), c.after);
        EXPECT_EQ(profile::ReadString(c.section, c.key, "<missing>", 200), c.value);
    }
}

TEST_F(ProfileWrite, HandEditedFileKeepsEveryOtherByte) {
    const std::string head =
        "; written by hand\n"
        "[Ogolne]\r\n"
        "Schemat = 2 \r\n"
        "\r\n"
        "[Wynik_3_5_8_8_1_1]\n"
        "Liczba=1\n"
        "Wynik_1=10,5\n"
        "\n"
        "[Unknown]\r"
        "x=\"y\"\r";
    WriteProfile(head);
    profile::WriteString("Ogolne", "Schemat", "-1");
    profile::WriteString("ogolne", "Gracz", "Ala");
    profile::WriteString("Wynik_3_5_8_8_1_1", "Liczba", "2");
    profile::WriteString("Wynik_3_5_8_8_1_1", "Wynik_2", "20,6");
    EXPECT_EQ(ReadProfile(),
              "; written by hand\n"
              "[Ogolne]\r\n"
              "Schemat =-1 \r\n"
              "Gracz=Ala\r\n"
              "\r\n"
              "[Wynik_3_5_8_8_1_1]\n"
              "Liczba=2\n"
              "Wynik_1=10,5\n"
              "Wynik_2=20,6\r\n"
              "\n"
              "[Unknown]\r"
              "x=\"y\"\r");
}

TEST_F(ProfileWrite, ValuesThatWouldBreakTheFileAreKeptReadable) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ProfilePath());
        profile::WriteString("S", "k", c.value);
        EXPECT_EQ(ReadProfile(), "[S]\r\n" + c.line + "\r\n");
        EXPECT_EQ(profile::ReadString("S", "k", "<missing>", 200), c.readBack);
    }
}

TEST_F(ProfileWrite, DirectoryIsCreatedOnTheFirstWrite) {
    setenv("XDG_CONFIG_HOME", (root / "a" / "b").c_str(), 1);
    EXPECT_EQ(profile::ReadInt("S", "k", 1), 1);
    EXPECT_FALSE(std::filesystem::exists(root / "a"));
    profile::WriteString("S", "k", "2");
    profile::Flush();
    EXPECT_EQ(profile::ReadInt("S", "k", 1), 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "a" / "b" / "zambrola" / "Kwiro.ini"));
}

TEST_F(ProfileWrite, WriteIntoAnImpossiblePlaceIsSilent) {
    // A directory where the file should be.
    std::filesystem::create_directories(ProfilePath());
    profile::WriteString("S", "k", "v");
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
    EXPECT_TRUE(StrayFiles().empty());

    // A plain file where the configuration directory should be.
    const std::filesystem::path notADirectory = root / "plain";
    std::ofstream(notADirectory) << "keep";
    setenv("XDG_CONFIG_HOME", notADirectory.c_str(), 1);
    profile::WriteString("S", "k", "v");
    EXPECT_EQ(profile::ReadString("S", "k", "none", 10), "none");
    std::ifstream in(notADirectory);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(ProfileWrite, ReadOnlyDirectoryLeavesTheFileAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteProfile("[S]\r\nk=old\r\n");
    profile::WriteString("S", "k", "first");  // creates the lock file while still allowed
    std::filesystem::permissions(ProfileDirectory(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    profile::WriteString("S", "k", "new");
    EXPECT_EQ(ReadProfile(), "[S]\r\nk=first\r\n");
}

// A disk that fills up in the middle of the write: the old file must survive whole.
TEST_F(ProfileWrite, WriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string before = "[S]\r\nk=old\r\n";
    WriteProfile(before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        profile::WriteString("S", "k", std::string(100, 'x'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadProfile(), before);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(ProfileWrite, FileKeepsItsPermissions) {
    WriteProfile("[S]\r\nk=1\r\n");
    std::filesystem::permissions(
        ProfilePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    profile::WriteString("S", "k", "2");
    EXPECT_EQ(std::filesystem::status(ProfilePath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ProfileWrite, LockIsReentrantWithinTheProcess) {
    const profile::Lock outer;
    {
        const profile::Lock inner;
        profile::WriteString("S", "k", "1");
    }
    profile::WriteString("S", "k", "2");
    EXPECT_EQ(profile::ReadInt("S", "k", 0), 2);
}

TEST_F(ProfileWrite, ProfileBehindASymbolicLinkIsUpdatedInPlace) {
    const std::filesystem::path elsewhere = root / "dotfiles" / "Kwiro.ini";
    std::filesystem::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere, std::ios::binary) << "[S]\r\nk=1\r\n";
    std::filesystem::create_directories(ProfileDirectory());
    std::filesystem::create_symlink(elsewhere, ProfilePath());
    profile::WriteString("S", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(ProfilePath()));
    std::ifstream in(elsewhere, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\r\nk=2\r\n");
}
