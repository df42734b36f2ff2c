// The profile directory on a full disk and on a read-only file system, each a mount of its own
// in a private mount namespace: every write is refused with the system's reason and the file
// stays exactly as it was. Mounting needs root and a root directory that is a mount point (not a
// plain chroot); elsewhere these tests are skipped.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/GameSettings.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "storage/Settings.h"

namespace {

constexpr const char* kSection = "Wynik_-1_4_10_8_0_1";
constexpr const char* kFiller = "filler";

void LoadCustomBook(CScoreBook& book) {
    g_settings.scheme = kCustomScheme;
    book.Load(4, 10, 8, 0, 1);
}

struct WriteCase {
    const char* what;
    std::function<std::error_code()> write;
};

// The three things the game stores: a finished game's score, the settings, the player's name.
const std::vector<WriteCase> kWrites = {
    {"score",
     [] {
         CScoreBook book;
         LoadCustomBook(book);
         return book.Add(134);
     }},
    {"settings",
     [] {
         g_settings.ApplyScheme(7);
         return SaveSettings();
     }},
    {"name", [] { return SavePlayerName("Zażółć"); }},
};

class ProfileMount : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
        if (unshare(CLONE_NEWNS) != 0) {
            GTEST_SKIP() << "no private mount namespace: " << std::strerror(errno);
        }
        // Nothing mounted here may reach the namespace the test was started in. A root that is not
        // a mount point of its own (a chroot) cannot be made private, so mounting is not safe.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            const int error = errno;
            if (error == EINVAL)
                GTEST_SKIP() << "the root directory is not a mount point (a chroot)";
            FAIL() << "cannot make the mounts private: " << std::strerror(error);
        }
        std::filesystem::create_directories(ProfileDirectory());
    }

    void TearDown() override {
        if (mounted) umount2(ProfileDirectory().c_str(), MNT_DETACH);
        ProfileFixture::TearDown();
    }

    void MountTmpfs(const char* options) {
        ASSERT_EQ(mount("tmpfs", ProfileDirectory().c_str(), "tmpfs", 0, options), 0)
            << std::strerror(errno);
        mounted = true;
    }

    void MakeReadOnly() {
        const std::string path = ProfileDirectory().string();
        const char* directory = path.c_str();
        ASSERT_EQ(mount(directory, directory, nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        mounted = true;
        ASSERT_EQ(mount(nullptr, directory, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    }

    // Fills the file system of the profile directory up to the last byte.
    void FillUp() const {
        std::ofstream filler(ProfileDirectory() / kFiller, std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }

    // Score entries and count agree, as the next start reads them.
    void ExpectCountMatchesEntries() const {
        const profile::Snapshot file;
        const int32_t count = file.ReadInt(kSection, "Liczba", 0);
        EXPECT_EQ(file.Entries(kSection).size(), static_cast<std::size_t>(count) + 1);
        for (int32_t n = 1; n <= count; ++n) {
            EXPECT_NE(file.ReadString(kSection, "Wynik_" + std::to_string(n), "", 200), "") << n;
        }
    }

  private:
    bool mounted = false;
};

}  // namespace

TEST_F(ProfileMount, FullDiskRefusesEveryWriteAndKeepsTheFile) {
    MountTmpfs("size=64k,mode=0700");
    CScoreBook book;
    LoadCustomBook(book);
    for (const int32_t score : {26, 312, 90}) ASSERT_FALSE(book.Add(score));
    FillUp();
    const std::string before = ReadProfile();

    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(), std::errc::no_space_on_device);
        EXPECT_EQ(ReadProfile(), before);
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{kFiller});
    }
    ExpectCountMatchesEntries();

    std::filesystem::remove(ProfileDirectory() / kFiller);
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.write());
    }
    ExpectCountMatchesEntries();
    LoadCustomBook(book);
    EXPECT_EQ(book.list, (std::vector<int32_t>{312, 134, 90, 26}));
}

TEST_F(ProfileMount, ReadOnlyFileSystemRefusesEveryWriteAndKeepsTheFile) {
    CScoreBook book;
    LoadCustomBook(book);
    ASSERT_FALSE(book.Add(26));
    ASSERT_FALSE(SavePlayerName("Ola"));
    const std::string before = ReadProfile();
    MakeReadOnly();

    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(), std::errc::read_only_file_system);
        EXPECT_EQ(ReadProfile(), before);
    }
    EXPECT_EQ(profile::ReadString("Ogolne", "Gracz", "", 100), "Ola");
    ExpectCountMatchesEntries();
}
