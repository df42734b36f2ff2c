/*
 * Checks how profile text is parsed and how missing or odd input falls back to the caller's
 * default. Tables of small files go through WriteProfile and are read back with the free
 * functions, which see the file as it stands at that moment. Further tests build a Snapshot, which
 * parses once and then answers from memory, either from the file or from text handed to it. The
 * last ones bound the cost of reading a large snapshot and follow the environment variables that
 * choose the directory.
 */
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "storage/Profile.h"

namespace {

// Passed as the default, so getting it back means the key was not found, which an empty stored
// value could not show.
constexpr const char* kMissing = "<missing>";

struct ReadCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;  // kMissing: the default comes back
};

// Files as people and other programs write them: every shape here is legal.
const std::vector<ReadCase> kReadCases = {
    {"CR LF line ends", "[S]\r\nk=v\r\n", "S", "k", "v"},
    {"bare LF line ends", "[S]\nk=v\n", "S", "k", "v"},
    {"bare CR line ends", "[S]\rk=v\r", "S", "k", "v"},
    {"mixed ends, no final one", "[S]\r\na=1\nb=2\rk=v", "S", "k", "v"},
    {"blank lines everywhere", "\r\n\r\n[S]\r\n\r\n\r\nk=v\r\n\r\n", "S", "k", "v"},
    {"blanks around everything", "  [ S ]\t \r\n \t k \t=  v w \t\r\n", "S", "k", "v w"},
    {"section and key ignore case", "[sEcTiOn]\r\nKEY=v\r\n", "Section", "key", "v"},
    {"case is ignored for A-Z only", "[S]\r\n\xD3=v\r\n", "S", "\xF3", kMissing},
    {"split at the first equals sign", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"line without equals is no entry", "[S]\r\nk\r\n", "S", "k", kMissing},
    {"comment line", "[S]\r\n;k=v\r\n", "S", "k", kMissing},
    {"indented comment line", "[S]\r\n  ;k=v\r\n", "S", "k", kMissing},
    {"no comment at the end of a line", "[S]\r\nk=v ; x\r\n", "S", "k", "v ; x"},
    {"first block of a section wins", "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=late\r\n", "S", "k", kMissing},
    {"first of two equal keys wins", "[S]\r\nk=first\r\nK=second\r\n", "S", "k", "first"},
    {"entry before any section", "k=v\r\n[S]\r\n", "S", "k", kMissing},
    {"key of another section", "[S]\r\n[T]\r\nk=v\r\n", "S", "k", kMissing},
    {"missing section", "[T]\r\nk=v\r\n", "S", "k", kMissing},
    {"empty value", "[S]\r\nk=\r\n", "S", "k", ""},
    {"double quotes", "[S]\r\nk=\"v\"\r\n", "S", "k", "v"},
    {"single quotes", "[S]\r\nk='v'\r\n", "S", "k", "v"},
    {"quotes keep blanks", "[S]\r\nk=\" v \"\r\n", "S", "k", " v "},
    {"only one pair of quotes goes", "[S]\r\nk=\"\"v\"\"\r\n", "S", "k", "\"v\""},
    {"mismatched quotes stay", "[S]\r\nk=\"v'\r\n", "S", "k", "\"v'"},
    {"a lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", "\""},
    {"text after the closing bracket", "[S] x\r\nk=v\r\n", "S", "k", "v"},
    {"key with an inner blank", "[S]\r\nmy key=v\r\n", "S", "my key", "v"},
    {"bytes above 0x7F", "[S]\r\nk=\xA3\xF3\xBF\r\n", "S", "k", "\xA3\xF3\xBF"},
};

struct IntCase {
    const char* value;
    int32_t expected;
};

// Different from 0 on purpose: text without digits parses to 0, while an empty or absent value
// gives this default.
constexpr int32_t kFallback = 77;

// Out-of-range numbers wrap modulo 2^32 instead of saturating: 2147483648 is one past INT_MAX and
// lands on INT_MIN, and 4294967297 is 2^32 + 1 and becomes 1. Quotes are stripped before parsing,
// so a quoted 12 is still 12 and an empty pair counts as empty.
const std::vector<IntCase> kIntCases = {
    {"-1", -1},
    {"42", 42},
    {" +42x", 42},
    {"12 34", 12},
    {"abc", 0},
    {"- 5", 0},
    {"--5", 0},
    {"", kFallback},
    {"\"\"", kFallback},
    {"\"12\"", 12},
    {"\" 7\"", 7},
    {"2147483647", INT_MAX},
    {"2147483648", INT_MIN},
    {"-2147483649", INT_MAX},
    {"4294967297", 1},
};

}  // namespace

using ProfileRead = ProfileFixture;

TEST_F(ProfileRead, HandWrittenFilesReadLikeTheWindowsFunctions) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        WriteProfile(c.file);
        EXPECT_EQ(profile::ReadString(c.section, c.key, kMissing, 200), c.expected);
    }
}

TEST_F(ProfileRead, IntegersParseLikeAtoiAndWrap) {
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.value);
        WriteProfile(std::string("[S]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(profile::ReadInt("S", "k", kFallback), c.expected);
    }
    // Still reads the file of the last case, in which the section exists but this key does not.
    EXPECT_EQ(profile::ReadInt("S", "absent", kFallback), kFallback);
}

// The size counts the terminating NUL as a C buffer would, so 4 leaves room for three characters
// and 7 is just enough for the six of abcdef. The default is cut by the same rule: xyz with size 3
// becomes xy.
TEST_F(ProfileRead, StringIsCutToTheBuffer) {
    WriteProfile("[S]\r\nk=abcdef\r\n");
    EXPECT_EQ(profile::ReadString("S", "k", "", 4), "abc");
    EXPECT_EQ(profile::ReadString("S", "k", "", 7), "abcdef");
    EXPECT_EQ(profile::ReadString("S", "k", "", 1), "");
    EXPECT_EQ(profile::ReadString("S", "k", "", 0), "");
    EXPECT_EQ(profile::ReadString("S", "absent", "xyz", 3), "xy");
}

TEST_F(ProfileRead, NoFileOrAnUnreadableOneGivesDefaults) {
    // Nothing has been written yet, so not even the profile directory exists for these two reads.
    EXPECT_EQ(profile::ReadInt("S", "k", 5), 5);
    EXPECT_EQ(profile::ReadString("S", "k", "d", 100), "d");
    std::filesystem::create_directories(ProfilePath());  // a directory where the file should be
    EXPECT_EQ(profile::ReadInt("S", "k", 5), 5);
    EXPECT_EQ(profile::ReadString("S", "k", "d", 100), "d");
}

TEST_F(ProfileRead, SnapshotListsTheFirstBlockInFileOrder) {
    WriteProfile("[S]\r\nb=\"2\"\r\n;c=3\r\nA=1\r\nb=4\r\n[T]\r\nx=1\r\n[S]\r\nz=9\r\n");
    const profile::Snapshot snapshot;
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries keeps both b lines, in file order and with quotes removed, while a lookup by key
    // takes the first. The comment line is left out, and so is z, which stands in a second [S]
    // block.
    EXPECT_EQ(snapshot.Entries("s"), (Entries{{"b", "2"}, {"A", "1"}, {"b", "4"}}));
    EXPECT_EQ(snapshot.ReadInt("S", "b", 0), 2);
    EXPECT_TRUE(snapshot.Entries("U").empty());
    WriteProfile("");  // the snapshot keeps what it read
    EXPECT_EQ(snapshot.ReadString("T", "x", "", 10), "1");
}

TEST_F(ProfileRead, SnapshotOfReceivedTextIgnoresTheFileAndListsEachSectionOnce) {
    WriteProfile("[Ogolne]\r\nGracz=Plik\r\n");
    const profile::Snapshot received(
        "[ Ogolne "
        "]\nGracz=Ala\n[Wynik_3_5_8_8_1_1]\r\n;[Komentarz]\r\n[ogolne]\r\nGracz=Ola\r\n[x");
    // The profile on disk says Plik and the later [ogolne] block says Ola; Ala comes from the
    // first matching block of the received text.
    EXPECT_EQ(received.ReadString("Ogolne", "Gracz", "", 100), "Ala");
    // Sections are compared without regard to case and listed under their first spelling, so
    // [ogolne] adds nothing. A commented header is no section, but [x counts even without its
    // closing bracket.
    EXPECT_EQ(received.Sections(), (std::vector<std::string>{"Ogolne", "Wynik_3_5_8_8_1_1", "x"}));
    EXPECT_TRUE(profile::Snapshot("").Sections().empty());
}

// CPU time this process has used, in seconds: unlike the clock on the wall, no other program
// running meanwhile adds to it.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The shortest of a few runs, as the one least disturbed.
template <typename Work>
double LeastCpuSeconds(Work work) {
    // Larger than any run could take, so the first measurement replaces it.
    double least = 1e9;
    for (int run = 0; run < 3; ++run) {
        const double start = CpuSeconds();
        work();
        least = std::min(least, CpuSeconds() - start);
    }
    return least;
}

// A received profile of 2 MB in 200 sections, each read as the collector reads a submission:
// the listing and every section's entries together cost a few parses of the text at most, not
// one parse per section.
TEST_F(ProfileRead, SnapshotParsesAManySectionProfileOnce) {
    std::string text;
    for (int section = 0; section < 200; ++section) {
        text += "[Wynik_3_5_8_8_1_" + std::to_string(section) + "]\r\nLiczba=100\r\n";
        for (int entry = 1; entry <= 100; ++entry) {
            text += "Wynik_" + std::to_string(entry) + "=" + std::string(90, '7') + "\r\n";
        }
    }
    // Each section's entry lines take 100 * 99 bytes plus 192 digits of entry numbers, 10092 in
    // all, so 200 sections come to just over 2 MB.
    ASSERT_GT(text.size(), std::size_t{2'000'000});
    const double parse = LeastCpuSeconds([&] { profile::Snapshot{text}.Size(); });
    const profile::Snapshot snapshot(text);
    std::size_t entries = 0;
    const double readAll = LeastCpuSeconds([&] {
        // The lambda runs three times; without the reset the count would be three times too high.
        entries = 0;
        for (const std::string& section : snapshot.Sections()) {
            if (snapshot.ReadInt(section, "Liczba", 0) > 0) {
                entries += snapshot.Entries(section).size();
            }
        }
    });
    // Each section holds 100 score lines and the Liczba line, hence 101.
    EXPECT_EQ(entries, std::size_t{200} * 101);
    // The limit is relative to a parse timed on the same machine, so its speed cancels out.
    // Parsing again for every section would cost around 200 parses, far beyond the 10 allowed.
    EXPECT_LT(readAll, 10 * parse) << "reading took " << readAll << " s, one parse " << parse;
}

TEST_F(ProfileRead, DirectoryFollowsTheEnvironmentOnEveryCall) {
    EXPECT_EQ(profile::Directory(), root / "zambrola");
    EXPECT_EQ(profile::FilePath(), root / "zambrola" / "Kwiro.ini");
    setenv("XDG_CONFIG_HOME", (root / "other").c_str(), 1);
    EXPECT_EQ(profile::Directory(), root / "other" / "zambrola");

    const char* oldHome = std::getenv("HOME");
    // Copied into a string before HOME is changed, because setenv may invalidate the pointer
    // getenv returned.
    const std::optional<std::string> savedHome =
        oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(profile::Directory(), root / "home" / ".config" / "zambrola");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(profile::Directory(), root / "home" / ".config" / "zambrola");
    // A relative path would depend on the current directory: it does not count.
    for (const char* relative : {"config", "./config", "../config"}) {
        setenv("XDG_CONFIG_HOME", relative, 1);
        EXPECT_EQ(profile::Directory(), root / "home" / ".config" / "zambrola") << relative;
    }
    // A HOME that was not set has to be removed again, as an empty one is not the same to later
    // code in this process.
    if (savedHome) {
        setenv("HOME", savedHome->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}
