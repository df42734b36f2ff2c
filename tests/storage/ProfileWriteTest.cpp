/*
 * Exercises writes to the profile on a real file system and compares the resulting bytes as well
 * as the values read back. Tables cover line editing, key removal and value quoting; other tests
 * put something awkward in the way, such as a link, a pipe, a held lock or a leftover temporary
 * file, and check both the reported error and what remains on disk. The fixture clears the
 * directory once per test, not once per table row, so loops reset whatever the next row must not
 * inherit. Tests that depend on user rights or device nodes skip themselves where those conditions
 * are not met.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "storage/Profile.h"
#include "tests/common/UmaskGuard.h"

namespace {

// One edit and the exact bytes expected after it. An empty `before` means that no file exists, not
// that an empty one does. An inserted line ends in CR LF even when its neighbours end in LF, while
// a changed line keeps the end it had.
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

// Separates what is written from what comes back, because the two may differ: line breaks and NULs
// cannot be stored and are replaced or dropped on the way in.
struct ValueCase {
    const char* what;
    std::string value;
    std::string line;      // as it stands in the file
    std::string readBack;  // as the next read gives it
};

// The reader trims blanks and strips one pair of matching quotes, so a value that starts or ends
// with a blank, or is itself wrapped in matching quotes, gets an extra pair of double quotes. A
// lone quote needs none, as the reader leaves it. CR LF turns into one blank, but an LF and a CR
// standing apart turn into one each. Dropping a NUL between CR and LF still leaves a single break,
// hence one blank. The explicit lengths keep the NULs, at which a plain C string would end.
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
    {"NULs dropped", std::string("\0a\0b\0", 5), "k=ab", "ab"},
    {"NUL inside a line break", std::string("a\r\0\nb", 5), "k=a b", "a b"},
};

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// alike here.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates an existing file and follows a link at `path`. The parent directory must already
// exist, or nothing is written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Looks at the entry itself and does not follow a link, so a link in the file's place would not
// pass with its target's mode.
std::filesystem::perms Permissions(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions();
}

// A file-system object in the profile's place that is not a regular file: made at `path`, either
// itself or behind a link to it from `link`.
struct SpecialCase {
    const char* what;
    // Tells whether the object was made; the caller asserts on it, since the checks that follow
    // mean nothing without the object.
    std::function<bool(const std::filesystem::path&)> make;
    bool behindLink;
};

// A plain blocking open of a pipe for reading waits until a writer appears, so code that opened it
// that way would hang the test rather than fail it.
bool MakePipe(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0600) == 0; }

// Wraps the library call, which is overloaded and so cannot be put into the table by name alone.
// It returns false if the directory already exists and throws on other errors.
bool MakeDirectory(const std::filesystem::path& path) {
    return std::filesystem::create_directory(path);
}

// The kernel's zero device, made inside the scratch directory: reading it never ends.
bool MakeZeroDevice(const std::filesystem::path& path) {
    return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
}

}  // namespace

using ProfileWrite = ProfileFixture;

TEST_F(ProfileWrite, EditingKeepsTheRestOfTheFile) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        // Without this, a case with an empty `before` would edit the file the previous case left
        // behind.
        std::filesystem::remove(ProfilePath());
        if (!c.before.empty()) WriteProfile(c.before);
        profile::WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ReadProfile(), c.after);
        // Some cases spell the section or key differently in the file, so this also shows that the
        // write and the read agree on which line they mean.
        EXPECT_EQ(profile::ReadString(c.section, c.key, "<missing>", 200), c.value);
    }
}

TEST_F(ProfileWrite, HandEditedFileKeepsEveryOtherByte) {
    // Mixes LF, CR LF and bare CR line ends in one file, with a comment and an unknown section, so
    // any normalising of the text would show up in the comparison.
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
    // The new value replaces everything from just after the equals sign to the last non-blank
    // character. The blank before the sign and the one at the end of the line stay, while the one
    // in front of the 2 goes.
    profile::WriteString("Ogolne", "Schemat", "-1");
    // Finds [Ogolne] despite the lower-case name and inserts the line after the last non-blank
    // one, ahead of the empty line that separates the sections.
    profile::WriteString("ogolne", "Gracz", "Ala");
    profile::WriteString("Wynik_3_5_8_8_1_1", "Liczba", "2");
    // The new line goes below Wynik_1 and ends in CR LF, although the rest of this section uses
    // bare LF.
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
        // Compares the raw line as well, because the value read back alone would not show whether
        // quotes were added where none were needed.
        EXPECT_EQ(ReadProfile(), "[S]\r\n" + c.line + "\r\n");
        EXPECT_EQ(profile::ReadString("S", "k", "<missing>", 200), c.readBack);
    }
}

TEST_F(ProfileWrite, DirectoryIsCreatedOnTheFirstWrite) {
    setenv("XDG_CONFIG_HOME", (root / "a" / "b").c_str(), 1);
    // Reading must leave no trace: the default comes back and neither of the two missing directory
    // levels is created.
    EXPECT_EQ(profile::ReadInt("S", "k", 1), 1);
    EXPECT_FALSE(std::filesystem::exists(root / "a"));
    profile::WriteString("S", "k", "2");
    profile::Flush();
    EXPECT_EQ(profile::ReadInt("S", "k", 1), 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "a" / "b" / "zambrola" / "Kwiro.ini"));
}

TEST_F(ProfileWrite, SeveralKeysLandInOneWriteInTheOrderGiven) {
    WriteProfile("[S]\r\nb=old\r\n");
    // A key that exists is changed where it stands, and the new ones follow in the order given. So
    // b stays first, then come a and c.
    EXPECT_FALSE(profile::WriteStrings("S", {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    // The section is missing, so one header is added and both keys go under it.
    EXPECT_FALSE(profile::WriteStrings("T", {{"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(ReadProfile(), "[S]\r\nb=2\r\na=1\r\nc=3\r\n[T]\r\nx=1\r\ny=2\r\n");
}

// Removing takes the key's every line of the section's first block, in any letter case, and
// nothing else; a key that is not there leaves the file as it was.
TEST_F(ProfileWrite, RemovedKeysLeaveWithTheirWholeLines) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> removed;
        std::string after;
    };
    // Removing a key takes its line end along and leaves the header, even when the section has no
    // lines left. An absent section is not created just because something was to be removed from
    // it. When the last line goes, the line before it keeps its own CR LF.
    const std::vector<Case> cases = {
        {"one key", "[S]\r\na=1\r\nk=2\r\nb=3\r\n", {"k"}, "[S]\r\na=1\r\nb=3\r\n"},
        {"every copy, any case", "[S]\r\nk=1\r\n K =2\r\na=1\r\nk=3\r\n", {"k"}, "[S]\r\na=1\r\n"},
        {"last line without an end", "[S]\r\na=1\r\nk=2", {"k"}, "[S]\r\na=1\r\n"},
        {"bare LF lines", "[S]\nk=1\na=1\n", {"k"}, "[S]\na=1\n"},
        {"other sections and blocks kept",
         "[T]\r\nk=1\r\n[S]\r\nk=2\r\n[S]\r\nk=3\r\n",
         {"k"},
         "[T]\r\nk=1\r\n[S]\r\n[S]\r\nk=3\r\n"},
        {"comments and lookalikes kept",
         "[S]\r\n;k=1\r\nkk=2\r\nk=3\r\n",
         {"k"},
         "[S]\r\n;k=1\r\nkk=2\r\n"},
        {"absent key", "[S]\r\na=1\r\n", {"k", "z"}, "[S]\r\na=1\r\n"},
        {"absent section", "[T]\r\nk=1\r\n", {"k"}, "[T]\r\nk=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile(c.before);
        // Nothing is set here, so the only possible change to the file is the removal.
        EXPECT_FALSE(profile::WriteStrings("S", {}, c.removed));
        EXPECT_EQ(ReadProfile(), c.after);
    }
    // Set and removed in one write: the value first, the removal after it.
    WriteProfile("[S]\r\nold=1\r\n");
    EXPECT_FALSE(profile::WriteStrings("S", {{"new", "2"}}, {"old"}));
    EXPECT_EQ(ReadProfile(), "[S]\r\nnew=2\r\n");
}

TEST_F(ProfileWrite, WriteIntoAnImpossiblePlaceReportsWhy) {
    // A directory where the file should be.
    std::filesystem::create_directories(ProfilePath());
    // The profile's own error code rather than one from the system: the object in its place is
    // recognised and refused.
    EXPECT_EQ(profile::WriteString("S", "k", "v"), profile::WriteFailure::kNotARegularFile);
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
    EXPECT_TRUE(StrayFiles().empty());

    // A plain file where the configuration directory should be.
    const std::filesystem::path notADirectory = root / "plain";
    std::ofstream(notADirectory) << "keep";
    // The profile directory would now have to lie below a plain file, which the system refuses
    // with ENOTDIR.
    setenv("XDG_CONFIG_HOME", notADirectory.c_str(), 1);
    EXPECT_EQ(profile::WriteString("S", "k", "v"), std::errc::not_a_directory);
    // Reading from the same impossible place is no error to the caller; it gives the default.
    EXPECT_EQ(profile::ReadString("S", "k", "none", 10), "none");
    std::ifstream in(notADirectory);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(ProfileWrite, ReadOnlyDirectoryLeavesTheFileAsItWas) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteProfile("[S]\r\nk=old\r\n");
    profile::WriteString("S", "k", "first");  // creates the lock file while still allowed
    // Only the directory loses its write permission; the file keeps its mode. Entries can no
    // longer be created or renamed there, so a write that builds a new file and swaps it in has to
    // fail. The fixture's TearDown gives the permission back.
    std::filesystem::permissions(ProfileDirectory(), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    EXPECT_EQ(profile::WriteString("S", "k", "new"), std::errc::permission_denied);
    EXPECT_EQ(ReadProfile(), "[S]\r\nk=first\r\n");
}

// A disk that fills up in the middle of the write: the old file must survive whole.
TEST_F(ProfileWrite, WriteThatFailsHalfwayLeavesTheOldFileWhole) {
    const std::string before = "[S]\r\nk=old\r\n";
    WriteProfile(before);
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and the test runner stays unaffected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that exceeds the limit. Ignored, it lets the
        // write fail with EFBIG, which arrives here as file_too_large.
        signal(SIGXFSZ, SIG_IGN);
        // The old file has 12 bytes and the new one would have 109, so the first 16 bytes can be
        // written before the limit stops the rest.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::error_code error = profile::WriteString("S", "k", std::string(100, 'x'));
        // Ends the child at once. Returning would run the fixture's TearDown and remove the
        // directory the parent is still using, and a normal exit would flush output buffers copied
        // from the parent.
        _exit(error == std::errc::file_too_large ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status counts only if the child ended normally; one killed by a signal must fail
    // the test too.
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

// WriteString needs the lock itself, so a caller that already holds it must not be shut out by its
// own lock. Leaving the inner scope must not upset the outer one either, hence the second write
// after it.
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
    // Renaming a new file over the profile path would replace the link and leave the real file
    // with its old value. The link has to survive and its target has to change.
    EXPECT_TRUE(std::filesystem::is_symlink(ProfilePath()));
    std::ifstream in(elsewhere, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\r\nk=2\r\n");
}

TEST_F(ProfileWrite, DanglingLinkIsWrittenByCreatingItsTarget) {
    const std::filesystem::path dotfiles = root / "dotfiles";
    const std::filesystem::path target = dotfiles / "Kwiro.ini";
    struct Case {
        const char* what;
        // The exact text of the link, which must read the same after the write. The relative one
        // is resolved from the profile directory and not from the current one:
        // root/zambrola/../dotfiles is root/dotfiles.
        std::filesystem::path linkTo;
    };
    const std::vector<Case> cases = {
        {"absolute", target},
        {"relative", std::filesystem::path("..") / "dotfiles" / "Kwiro.ini"},
        {"through a second link", dotfiles / "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory comes back empty for each case, so every link dangles again; otherwise the
        // target written by the previous case would still be there.
        std::filesystem::remove_all(dotfiles);
        std::filesystem::remove_all(ProfileDirectory());
        std::filesystem::create_directories(dotfiles);
        std::filesystem::create_directories(ProfileDirectory());
        // Also points at the missing target, so the third case has to follow two links before it
        // reaches the place to create.
        std::filesystem::create_symlink(target, dotfiles / "second");
        std::filesystem::create_symlink(c.linkTo, ProfilePath());

        EXPECT_FALSE(profile::WriteString("S", "k", "v"));
        EXPECT_TRUE(std::filesystem::is_symlink(ProfilePath()));
        EXPECT_EQ(std::filesystem::read_symlink(ProfilePath()), c.linkTo);
        EXPECT_EQ(ReadFile(target), "[S]\r\nk=v\r\n");
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
}

TEST_F(ProfileWrite, StaleTemporaryFilesOfOursGoAtTheNextWrite) {
    WriteProfile("[S]\r\nk=1\r\n");
    const std::filesystem::path victim = root / "victim";
    WriteFile(victim, "keep");
    // The name decides first: the profile's name, a dot and exactly six letters or digits. So bak
    // is too short, a1B2c3d is too long and a-B2c3 has a hyphen. Then the type decides: a
    // directory or a link stays even when its name fits.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool stays;
    };
    const auto file = [](const std::filesystem::path& path) { WriteFile(path, "[S]\r\nk=0\r\n"); };
    const std::vector<Case> cases = {
        {"Kwiro.ini.a1B2c3", file, false},
        {"Kwiro.ini.ZZZZZZ", file, false},
        {"Kwiro.ini.bak", file, true},
        {"Kwiro.ini.a1B2c3d", file, true},
        {"Kwiro.ini.a-B2c3", file, true},
        {"Other.ini.a1B2c3", file, true},
        {"Kwiro.ini.D1rect", [](const auto& path) { std::filesystem::create_directory(path); },
         true},
        {"Kwiro.ini.L1nk00",
         [&](const auto& path) { std::filesystem::create_symlink(victim, path); }, true},
    };
    // All leftovers are planted together, so a single write has to sort out which ones go.
    for (const Case& c : cases) c.make(ProfileDirectory() / c.name);

    EXPECT_FALSE(profile::WriteString("S", "k", "2"));
    for (const Case& c : cases) {
        // symlink_status looks at the entry itself, so the result for the link does not depend on
        // the file it points to.
        EXPECT_EQ(
            std::filesystem::exists(std::filesystem::symlink_status(ProfileDirectory() / c.name)),
            c.stays)
            << c.name;
    }
    // The matching link leads here; following it to delete or overwrite something would have
    // damaged this file.
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_EQ(ReadProfile(), "[S]\r\nk=2\r\n");
}

namespace {

// Nothing but a regular file is read (without blocking) or replaced, whether it stands in the
// profile's place or behind a link there.
void ExpectRefusedAndUntouched(const SpecialCase& c, const std::filesystem::path& profilePath,
                               const std::filesystem::path& elsewhere, bool exactReason) {
    // The object is made at the far end of the link or directly in the profile's place, and its
    // type is checked there.
    const std::filesystem::path made = c.behindLink ? elsewhere : profilePath;
    // The caller recreates only the profile directory, so the object of the previous linked case
    // may still stand at `elsewhere`: the pipe has to go before a directory can be made there.
    std::filesystem::remove_all(made);
    ASSERT_TRUE(c.make(made)) << std::strerror(errno);
    if (c.behindLink) std::filesystem::create_symlink(elsewhere, profilePath);
    // Taken before any access, to show afterwards that the object was not swapped for a regular
    // file.
    const std::filesystem::file_type type = std::filesystem::status(made).type();

    EXPECT_EQ(profile::ReadInt("S", "k", 5), 5);
    EXPECT_EQ(profile::ReadString("S", "k", "d", 100), "d");
    const std::error_code error = profile::WriteString("S", "k", "v");
    EXPECT_TRUE(error);
    if (exactReason) {
        EXPECT_EQ(error, profile::WriteFailure::kNotARegularFile);
    }
    // The profile path must still be the link, where there was one, and the check after it covers
    // the object behind it.
    EXPECT_EQ(std::filesystem::symlink_status(profilePath).type(),
              c.behindLink ? std::filesystem::file_type::symlink : type);
    EXPECT_EQ(std::filesystem::status(made).type(), type);
}

}  // namespace

TEST_F(ProfileWrite, PipesAndDirectoriesAreNeitherReadNorReplaced) {
    const std::vector<SpecialCase> cases = {
        {"named pipe", MakePipe, false},
        {"directory", MakeDirectory, false},
        {"link to a named pipe", MakePipe, true},
        {"link to a directory", MakeDirectory, true},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's object or link together with the directory, since a link
        // cannot be created over an existing entry.
        std::filesystem::remove_all(ProfileDirectory());
        std::filesystem::create_directories(ProfileDirectory());
        ExpectRefusedAndUntouched(c, ProfilePath(), root / "elsewhere", true);
    }
}

TEST_F(ProfileWrite, DeviceNodesAreNeitherReadNorReplaced) {
    // Making a device node needs special rights, so one is tried first and the test is skipped,
    // not failed, without them.
    if (!MakeZeroDevice(root / "probe")) {
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }
    const std::vector<SpecialCase> cases = {
        {"device node", MakeZeroDevice, false},
        {"link to a device node", MakeZeroDevice, true},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(ProfileDirectory());
        std::filesystem::create_directories(ProfileDirectory());
        // A scratch directory mounted without devices refuses to open the node at all.
        ExpectRefusedAndUntouched(c, ProfilePath(), root / "elsewhere", false);
    }
}

TEST_F(ProfileWrite, OversizedProfileReadsAsUnreadableAndIsKept) {
    // 17 MiB, above the size the profile accepts.
    constexpr std::uintmax_t kSize = std::uintmax_t{17} * 1024 * 1024;
    WriteProfile("[S]\r\nk=1\r\n");
    std::filesystem::resize_file(ProfilePath(), kSize);  // sparse: costs no disk
    // The file still starts with a valid k=1, so getting 5 shows that an oversized file is
    // rejected whole and not read up to a limit.
    EXPECT_EQ(profile::ReadInt("S", "k", 5), 5);
    EXPECT_EQ(profile::WriteString("S", "k", "2"), profile::WriteFailure::kTooLarge);
    EXPECT_EQ(std::filesystem::file_size(ProfilePath()), kSize);
    // The first ten bytes are the original text; the rest is the zeros added by resize_file.
    EXPECT_EQ(ReadProfile().substr(0, 10), "[S]\r\nk=1\r\n");
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

// The profile and its copy hold the player's key: new ones are private whatever the umask. The
// lock file holds nothing and honours the umask; a file that exists keeps its mode.
TEST_F(ProfileWrite, NewProfilesArePrivateAndOldOnesKeepTheirMode) {
    using std::filesystem::perms;
    const std::filesystem::path copy = root / "WDW.txt";
    struct Case {
        mode_t umask;
        perms lock;
    };
    // A lock file is expected to have mode 0666 less the umask: 077 leaves 0600, 022 leaves 0644
    // and 002 leaves 0664. The profile and the copy are 0600 in all three.
    const std::vector<Case> cases = {
        {077, perms::owner_read | perms::owner_write},
        {022, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
        {002, perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                  perms::others_read},
    };
    const perms private_ = perms::owner_read | perms::owner_write;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        // Takes the lock file away too. A mode is given when a file is created, so one left from
        // the previous case would show the wrong umask.
        std::filesystem::remove_all(ProfileDirectory());
        std::filesystem::remove(copy);
        const UmaskGuard mask(c.umask);
        ASSERT_FALSE(profile::WriteString("S", "k", "1"));
        ASSERT_FALSE(profile::CopyTo(copy));
        EXPECT_EQ(Permissions(ProfilePath()), private_);
        EXPECT_EQ(Permissions(ProfileDirectory() / "Kwiro.ini.lock"), c.lock);
        EXPECT_EQ(Permissions(copy), private_);
    }

    // This mask would strip the group's read bit from a newly created file. The 0640 set below
    // survives only if the old file's mode is carried over to its replacement.
    const UmaskGuard mask(077);
    const perms shared = perms::owner_read | perms::owner_write | perms::group_read;
    for (const std::filesystem::path& file : {ProfilePath(), copy}) {
        std::filesystem::permissions(file, shared);
    }
    ASSERT_FALSE(profile::WriteString("S", "k", "2"));
    ASSERT_FALSE(profile::CopyTo(copy));
    EXPECT_EQ(Permissions(ProfilePath()), shared);
    EXPECT_EQ(Permissions(copy), shared);
}

TEST_F(ProfileWrite, AWriteGivesUpWhenAnotherProgramKeepsTheLock) {
    WriteProfile("[S]\r\nk=1\r\n");
    // Stands in for the other program. flock locks belong to the open file and not to the process,
    // so a separate open conflicts with the profile's own lock even from within this process.
    const int other = open((ProfileDirectory() / "Kwiro.ini.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // The write returns with an error instead of waiting for as long as the lock is held, and the
    // file stays as it was.
    EXPECT_EQ(profile::WriteString("S", "k", "2"), profile::WriteFailure::kLockBusy);
    EXPECT_EQ(ReadProfile(), "[S]\r\nk=1\r\n");
    // Closing the only descriptor releases the lock, so the same write now goes through.
    close(other);
    EXPECT_FALSE(profile::WriteString("S", "k", "2"));
    EXPECT_EQ(ReadProfile(), "[S]\r\nk=2\r\n");
}

TEST_F(ProfileWrite, CopyReplacesWhatStandsAtTheTargetNeverWhatItPointsTo) {
    const std::string bytes = "[Ogolne]\r\nGracz=Ola\r\n";
    WriteProfile(bytes);
    const std::filesystem::path work = root / "work";
    const std::filesystem::path copy = work / "WDW.txt";
    const std::filesystem::path victim = root / "victim";
    struct Case {
        const char* what;
        // Puts something at the copy's path just before the copy is made.
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"nothing there", [] {}},
        {"an earlier copy", [&] { WriteFile(copy, std::string(5000, 'x')); }},
        {"a link to another file", [&] { std::filesystem::create_symlink(victim, copy); }},
        {"a link to nothing", [&] { std::filesystem::create_symlink(root / "nowhere", copy); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        WriteFile(victim, "keep");
        c.plant();

        EXPECT_FALSE(profile::CopyTo(copy));
        EXPECT_EQ(std::filesystem::symlink_status(copy).type(),
                  std::filesystem::file_type::regular);
        // The copy is byte for byte the profile, and the next two checks show that neither link
        // was followed: the victim is unchanged and no file has appeared at the missing target.
        EXPECT_EQ(ReadFile(copy), bytes);
        EXPECT_EQ(ReadFile(victim), "keep");
        EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
        // Only the copy itself may be in the directory, so no temporary file was left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), {}), 1);
    }

    std::filesystem::remove(copy);
    // A directory is the one thing here that a copy does not replace: the call reports an error
    // and the directory stays.
    std::filesystem::create_directory(copy);
    EXPECT_TRUE(profile::CopyTo(copy));
    EXPECT_TRUE(std::filesystem::is_directory(copy));
    std::filesystem::remove(ProfilePath());
    // Without a profile there is nothing to copy, and the failure must not leave an empty file at
    // the target.
    EXPECT_EQ(profile::CopyTo(work / "other.txt"), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(work / "other.txt"));
}

// A profile the game may not read (its permissions changed by hand, say) is never replaced: the
// new file would hold only the new key, and every recorded score would be gone.
TEST_F(ProfileWrite, UnreadableProfileIsNeverReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions say";
    const std::string before = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=70,1\r\n";
    WriteProfile(before);
    // The directory is still writable, so swapping in a new file would be possible. The write has
    // to stop because it cannot read the old contents it must preserve.
    std::filesystem::permissions(ProfilePath(), std::filesystem::perms::owner_write);
    EXPECT_EQ(profile::WriteString("Ogolne", "Gracz", "Ola"), std::errc::permission_denied);
    // Gives reading back so that ReadProfile can compare the contents; without it the result would
    // be an empty string.
    std::filesystem::permissions(ProfilePath(), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadProfile(), before);
}
