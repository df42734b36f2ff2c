// The one bounded read and the one atomic replace every file of the game and the collector goes
// through, on real files of every kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "storage/FileIo.h"
#include "tests/common/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using file_io::BoundedRead;
using file_io::Links;
using Status = BoundedRead::Status;

// Small enough for the cases to spell out a file of exactly this size and one a byte longer.
constexpr std::size_t kLimit = 8;

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed before the next statement reads
    // it. An existing file is cut to nothing first.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a comparison with the expected
    // bytes fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists hidden entries as well, so a temporary file left behind shows up. Sorted because the
// iterator promises no order.
std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ReadCase {
    const char* what;
    // Puts the entry to be read at the path. It is a function because the path is chosen only when
    // the case runs.
    std::function<void(const fs::path& path)> make;
    Links links;
    Status status;
    // The file type bits of the entry, 0 when nothing is there. For a refused link it is the
    // link's own type, for a followed one the target's.
    mode_t type;
    // Stays empty unless the status is kRead: a file over the limit yields no first part.
    std::string bytes;
};

TEST(BoundedReadTest, ReadsARegularFileWholeAndNothingElse) {
    ScratchDirectory scratch("zambrola-fileio");
    const fs::path file = scratch.path() / "file";
    WriteFile(file, "12345678");
    const auto writes = [](const std::string& bytes) {
        // Captured by value: the returned function runs in the loop below, long after the argument
        // of this call is gone.
        return [bytes](const fs::path& path) { WriteFile(path, bytes); };
    };
    const auto linksTo = [](const fs::path& target) {
        return [target](const fs::path& path) { fs::create_symlink(target, path); };
    };
    // The limit is inclusive: eight bytes are read, nine are too large. A link to nothing counts
    // as missing when followed, but as a link when refused, since then only the entry itself is
    // looked at.
    const std::vector<ReadCase> cases = {
        {"file of the limit's size", writes("12345678"), Links::kRefuse, Status::kRead, S_IFREG,
         "12345678"},
        {"empty file", writes(""), Links::kRefuse, Status::kRead, S_IFREG, ""},
        {"one byte over the limit", writes("123456789"), Links::kFollow, Status::kTooLarge, S_IFREG,
         ""},
        {"nothing there", [](const fs::path&) {}, Links::kFollow, Status::kMissing, 0, ""},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, Links::kFollow,
         Status::kNotARegularFile, S_IFDIR, ""},
        // Opening a pipe for reading would wait for a writer for ever.
        {"pipe", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         Links::kFollow, Status::kNotARegularFile, S_IFIFO, ""},
        {"link followed", linksTo(file), Links::kFollow, Status::kRead, S_IFREG, "12345678"},
        {"link refused", linksTo(file), Links::kRefuse, Status::kNotARegularFile, S_IFLNK, ""},
        {"link to nothing followed", linksTo("/nonexistent/x"), Links::kFollow, Status::kMissing, 0,
         ""},
        {"link to nothing refused", linksTo("/nonexistent/x"), Links::kRefuse,
         Status::kNotARegularFile, S_IFLNK, ""},
    };
    int n = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, entry1, entry2 and so on, so no case meets what an earlier one
        // made.
        const fs::path path = scratch.path() / ("entry" + std::to_string(++n));
        c.make(path);
        const BoundedRead read = file_io::ReadBounded(path, kLimit, c.links);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.bytes, c.bytes);
        // Missing, too large and of the wrong kind are answers told by the status, not errors; the
        // test below has the error set along with kFailed.
        EXPECT_FALSE(read.error);
    }
    // A file standing where a folder of the path should be: nothing is there.
    EXPECT_EQ(file_io::ReadBounded(file / "x", kLimit, Links::kFollow).status, Status::kMissing);
}

TEST(BoundedReadTest, AFileThatCannotBeOpenedSaysWhy) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads whatever the mode says";
    ScratchDirectory scratch("zambrola-fileio");
    const fs::path file = scratch.path() / "file";
    WriteFile(file, "x");
    // Finding out the file's type needs no permission on the file itself, so it is the opening
    // that fails.
    fs::permissions(file, fs::perms::none);
    const BoundedRead read = file_io::ReadBounded(file, kLimit, Links::kFollow);
    EXPECT_EQ(read.status, Status::kFailed);
    EXPECT_EQ(read.error, std::errc::permission_denied);
}

TEST(ReplaceTest, TheNewBytesTakeTheEntrysPlaceWithTheModeAskedFor) {
    ScratchDirectory scratch("zambrola-fileio");
    const fs::path page = scratch.path() / "page.html";
    const fs::path elsewhere = scratch.path() / "elsewhere";
    WriteFile(elsewhere, "kept");
    // The page starts as a link to another file. Writing through it would change "elsewhere";
    // putting a new file in the entry's place leaves that one alone.
    fs::create_symlink(elsewhere, page);
    // The returned error code is true on failure, so ASSERT_FALSE asks for success, here and
    // below.
    ASSERT_FALSE(file_io::ReplaceAtomically(page, "new", 0640, ".tmp-"));
    EXPECT_FALSE(fs::is_symlink(page)) << "the link itself is replaced";
    EXPECT_EQ(ReadFile(page), "new");
    EXPECT_EQ(ReadFile(elsewhere), "kept");
    EXPECT_EQ(fs::status(page).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No third name: the temporary file became the page.
    EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"elsewhere", "page.html"}));

    // Without a mode, what a new file gets under the umask.
    const mode_t mask = umask(027);
    ASSERT_FALSE(file_io::ReplaceAtomically(page, "newer", std::nullopt, ".tmp-"));
    umask(mask);
    EXPECT_EQ(ReadFile(page), "newer");
    EXPECT_EQ(fs::status(page).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceTest, AFailedReplaceLeavesTheFolderAsItWas) {
    ScratchDirectory scratch("zambrola-fileio");
    const fs::path folder = scratch.path() / "index.html";  // a folder where the file goes
    fs::create_directory(folder);
    // Holds just "index.html"; finding the same list afterwards shows that the temporary file was
    // removed when the replace failed.
    const std::vector<std::string> before = Names(scratch.path());
    EXPECT_EQ(file_io::ReplaceAtomically(folder, "x", 0644, ".tmp-"), std::errc::is_a_directory);
    EXPECT_EQ(Names(scratch.path()), before);
    // The missing folder is reported, not created.
    EXPECT_EQ(file_io::ReplaceAtomically(scratch.path() / "none" / "f", "x", 0644, ".tmp-"),
              std::errc::no_such_file_or_directory);
}

// Until the commit the old bytes stand, the new ones only in temporary files; a batch dropped
// uncommitted leaves the folder as it was; a failing rename stops the commit there.
TEST(ReplaceTest, ABatchReplacesItsFilesAtTheCommitAndOnlyThen) {
    ScratchDirectory scratch("zambrola-fileio");
    const fs::path index = scratch.path() / "index.html";
    const fs::path page = scratch.path() / "page.html";
    WriteFile(index, "old");
    {
        // The inner block ends the batch's life without a commit, and its destructor must clear
        // away what Add wrote.
        file_io::BatchReplace dropped(0644, ".tmp-");
        ASSERT_FALSE(dropped.Add(index, "lost"));
        // The old index and one temporary file: Add puts the new bytes on disk at once.
        EXPECT_EQ(Names(scratch.path()).size(), 2U);
    }
    EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"index.html"}));

    file_io::BatchReplace batch(0640, ".tmp-");
    // The page does not exist yet; a batch creates files as well as replacing them.
    ASSERT_FALSE(batch.Add(page, "page"));
    ASSERT_FALSE(batch.Add(index, "new"));
    EXPECT_EQ(ReadFile(index), "old");
    ASSERT_FALSE(batch.Commit());
    EXPECT_EQ(ReadFile(index), "new");
    EXPECT_EQ(ReadFile(page), "page");
    EXPECT_EQ(fs::status(page).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(scratch.path()), (std::vector<std::string>{"index.html", "page.html"}));

    const fs::path folder = scratch.path() / "folder.html";
    fs::create_directory(folder);
    fs::create_directory(folder / "inside");  // a folder with something in it is not replaced
    {
        // The order of the Add calls matters, as Commit goes through them in turn: the page is
        // replaced, the folder fails, the index is not reached.
        file_io::BatchReplace failing(0644, ".tmp-");
        ASSERT_FALSE(failing.Add(page, "first"));
        ASSERT_FALSE(failing.Add(folder, "x"));
        ASSERT_FALSE(failing.Add(index, "never"));
        EXPECT_EQ(failing.Commit(), std::errc::is_a_directory);
    }
    // What was renamed before the failure stays; the commit does not roll it back.
    EXPECT_EQ(ReadFile(page), "first");
    EXPECT_EQ(ReadFile(index), "new");
    // The batch is gone by now, and with it the temporary files of the two entries that were not
    // replaced.
    EXPECT_EQ(Names(scratch.path()),
              (std::vector<std::string>{"folder.html", "index.html", "page.html"}));
}

TEST(ReplaceTest, TemporaryNamesAreThePrefixAndSixLettersOrDigits) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // Each refused name breaks the pattern in one way: five characters after the prefix, seven, a
    // hyphen among the six, none at all, or something before the prefix.
    for (const Case& c : std::vector<Case>{{"Kwiro.ini.Ab12Cd", true},
                                           {"Kwiro.ini.Ab12C", false},
                                           {"Kwiro.ini.Ab12Cde", false},
                                           {"Kwiro.ini.Ab-2Cd", false},
                                           {"Kwiro.ini", false},
                                           {"xKwiro.ini.Ab12Cd", false}}) {
        EXPECT_EQ(file_io::IsTemporaryName(c.name, "Kwiro.ini."), c.temporary) << c.name;
    }
}

}  // namespace
