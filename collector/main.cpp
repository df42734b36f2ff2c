// zambrola-collector: mailed score profiles become a ranking per combination of settings.
#include <malloc.h>
#include <sys/types.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "collector/Archive.h"
#include "collector/CanonicalName.h"
#include "collector/Decisions.h"
#include "collector/Ingest.h"
#include "collector/Ranking.h"
#include "collector/ReplayPage.h"
#include "collector/ScoreStore.h"
#include "storage/FileIo.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
// The run went through, but left something for the operator: an entry skipped, a message set
// aside or one that could not be moved.
constexpr int kForTheOperator = 3;

// Below the example service's ten minutes, so that a run ends by itself, committed and
// reported, before the service would be stopped.
constexpr int kDefaultDeadlineSeconds = 8 * 60;

// A mail and its attachment are megabytes each: allocations from this size on get pages of their
// own, given back when freed, so that a run over many large mails peaks as over one. Left to
// itself, the allocator raises this bound past the first such mail it frees and keeps the rest.
constexpr int kOwnPagesFromBytes = 1024 * 1024;

// The manual page's synopsis, word for word.
constexpr const char* kUsage =
    "użycie: zambrola-collector ingest DB MAILDIR [--deadline SECONDS]\n"
    "        zambrola-collector ranking DB [--all] [--html DIR]\n"
    "        zambrola-collector allow DB NAME ADDRESS\n"
    "        zambrola-collector remove DB NAME\n"
    "        zambrola-collector backup DB FILE\n"
    "        zambrola-collector archive DB MAILDIR DAYS\n";

int UsageError() {
    std::cerr << kUsage;
    return kUsageError;
}

// A database rebuilt from the Maildir first makes the operator's decisions again, so that a
// player's allowed address is taken and a removed player stays out. Until its first message is
// handled, every run does, to the same end.
void ReplayDecisionsIntoNew(ScoreStore& store, const std::string& database) {
    if (store.KnowsAnyFile()) return;
    if (const int made = ReplayDecisions(store, database); made > 0) {
        std::cout << "decyzje z pliku " << DecisionsFile(database) << ": " << made << '\n';
    }
}

// Set by SIGTERM and SIGINT: the run ends after the message in hand.
volatile std::sig_atomic_t stopSignal = 0;

void StopAfterThisMessage(int signal) { stopSignal = signal; }

void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = StopAfterThisMessage;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int RunIngest(const std::string& database, const std::string& maildir, int deadlineSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    StopOnSignals();
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
    ScoreStore store(database, ScoreStore::Access::kCreate);
    ReplayDecisionsIntoNew(store, database);
    // Drawn before any mail of the run is taken, so the games of the day's deal can only come
    // after it; the pages publish it.
    store.DrawDealOfTheDay(std::time(nullptr));
    const IngestCounts counts = Ingest(store, maildir, std::cout, [deadline] {
        return stopSignal != 0 || std::chrono::steady_clock::now() >= deadline;
    });
    if (counts.stopped) {
        std::cout << (stopSignal != 0 ? "przerwano sygnałem" : "koniec czasu przebiegu")
                  << ", reszta w następnym przebiegu\n";
    }
    std::cout << "wiadomości: " << counts.messages << ", przyjęte: " << counts.taken
              << ", już znane: " << counts.known << ", odrzucone: " << counts.rejected
              << ", pominięte: " << counts.skipped << ", odłożone: " << counts.setAside
              << ", czekają: " << counts.waiting << '\n';
    return counts.NeedsOperator() ? kForTheOperator : 0;
}

// "ingest DB MAILDIR [--deadline SECONDS]".
int IngestCommand(const std::vector<std::string>& args) {
    if (args.size() == 3) return RunIngest(args[1], args[2], kDefaultDeadlineSeconds);
    if (args.size() != 5 || args[3] != "--deadline") return UsageError();
    int seconds = -1;
    const std::string& text = args[4];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 0) {
        return UsageError();
    }
    return RunIngest(args[1], args[2], seconds);
}

// The replay page's files, found from the program's own folder as the build and the install lay
// them out.
std::filesystem::path ReplayAssets() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() /
           ZAMBROLA_WEB_ASSETS_FROM_PROGRAM;
}

// The whole ranking is read before a page is written, so a database that cannot be read leaves
// the published pages as they were.
int RunRanking(const std::string& database, const std::string* htmlDirectory, bool withUnverified) {
    const int64_t now = std::time(nullptr);
    std::vector<CombinationRanking> ranking;
    std::vector<RankedDay> days;
    std::vector<WatchableGame> games;
    {
        ScoreStore store(database, ScoreStore::Access::kReadOnly);
        ranking = store.Ranking(withUnverified);
        if (htmlDirectory != nullptr) {
            for (const DealOfTheDay& day : store.DaysOfDeal()) {
                days.push_back({day, store.DayRanking(day)});
            }
            games = store.WatchableGames(now);
        }
    }
    if (htmlDirectory != nullptr) {
        WriteRankingSite(ranking, *htmlDirectory, now, days, games);
        CopyReplayAssets(ReplayAssets(), *htmlDirectory);
    } else {
        PrintRanking(ranking, std::cout);
    }
    return 0;
}

// "ranking DB" and its options, in any order, each at most once.
int RankingCommand(const std::vector<std::string>& args) {
    bool withUnverified = false;
    const std::string* htmlDirectory = nullptr;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--all" && !withUnverified) {
            withUnverified = true;
        } else if (args[i] == "--html" && htmlDirectory == nullptr && i + 1 < args.size()) {
            htmlDirectory = &args[++i];
        } else {
            return UsageError();
        }
    }
    return RunRanking(args[1], htmlDirectory, withUnverified);
}

// The name as the collector knows it; a name with nothing visible is no name.
std::string PlayerNamed(const std::string& typed) {
    std::string name = CanonicalName(typed);
    if (name.empty()) throw std::runtime_error("pusta nazwa gracza");
    return name;
}

int RunAllow(const std::string& database, const std::string& typedName,
             const std::string& address) {
    const std::string name = PlayerNamed(typedName);
    ScoreStore store(database, ScoreStore::Access::kWrite);
    RecordDecision(database, {Decision::Kind::kAllow, name, address});
    store.Allow(name, address);
    std::cout << "gracz " << store.PublishedName(name) << ": dopuszczony adres " << address << '\n';
    return 0;
}

int RunRemove(const std::string& database, const std::string& typedName) {
    const std::string name = PlayerNamed(typedName);
    ScoreStore store(database, ScoreStore::Access::kWrite);
    RecordDecision(database, {Decision::Kind::kRemove, name, {}});
    const int64_t scores = store.Remove(name);
    std::cout << "gracz " << store.PublishedName(name) << ": usunięty, wyników: " << scores << '\n';
    return 0;
}

// The copy is written whole beside FILE and renamed over it: a crash or a full disk leaves the
// previous backup, never half of one. It holds the players' addresses, as the database does.
int RunBackup(const std::string& database, const std::string& file) {
    const std::string snapshot = ScoreStore(database, ScoreStore::Access::kReadOnly).Snapshot();
    constexpr mode_t kPrivateMode = 0600;
    if (const std::error_code error = file_io::ReplaceAtomically(file, snapshot, kPrivateMode,
                                                                 ".zambrola-collector-backup-")) {
        throw std::runtime_error("kopia " + file + ": " + error.message());
    }
    std::cout << "kopia bazy danych zapisana: " << file << '\n';
    return 0;
}

// DAYS as a whole number of days, 0 or more; nothing for anything else.
std::optional<int64_t> Days(const std::string& text) {
    constexpr int64_t kMaxDays = 1'000'000;
    int64_t days = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size() || days < 0 || days > kMaxDays) {
        return std::nullopt;
    }
    return days;
}

int RunArchive(const std::string& database, const std::string& maildir, const std::string& days) {
    const std::optional<int64_t> age = Days(days);
    if (!age) return UsageError();
    ScoreStore store(database, ScoreStore::Access::kReadOnly);
    const long moved = Archive(store, maildir, *age, std::time(nullptr), std::cout);
    std::cout << "przeniesione do " << maildir << "/" << kArchiveFolder << "/cur: " << moved
              << '\n';
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() >= 3 && args[0] == "ingest") return IngestCommand(args);
    if (args.size() >= 2 && args[0] == "ranking") return RankingCommand(args);
    if (args.size() == 4 && args[0] == "allow") return RunAllow(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "remove") return RunRemove(args[1], args[2]);
    if (args.size() == 3 && args[0] == "backup") return RunBackup(args[1], args[2]);
    if (args.size() == 4 && args[0] == "archive") return RunArchive(args[1], args[2], args[3]);
    return UsageError();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const StoreError& error) {
        // Every command names its database second.
        std::cerr << "zambrola-collector: baza danych " << args[1] << ": " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "zambrola-collector: " << error.what() << '\n';
    }
    return kFailure;
}
