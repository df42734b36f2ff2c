// zambrola-collector: mailed score profiles become a ranking per combination of settings.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "collector/Ingest.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

// The manual page's synopsis, word for word.
constexpr const char* kUsage =
    "użycie: zambrola-collector ingest DB MAILDIR\n"
    "        zambrola-collector ranking DB [--html DIR]\n";

int RunIngest(const std::string& database, const std::string& maildir) {
    ScoreStore store(database, ScoreStore::Access::kWrite);
    const IngestCounts counts = Ingest(store, maildir, std::cout);
    std::cout << "wiadomości: " << counts.messages << ", przyjęte: " << counts.taken
              << ", już znane: " << counts.known << ", odrzucone: " << counts.rejected
              << ", pominięte: " << counts.skipped << '\n';
    return 0;
}

// The whole ranking is read before a page is written, so a database that cannot be read leaves
// the published pages as they were.
int RunRanking(const std::string& database, const std::string* htmlDirectory) {
    std::vector<CombinationRanking> ranking;
    {
        ScoreStore store(database, ScoreStore::Access::kReadOnly);
        ranking = store.Ranking();
    }
    if (htmlDirectory != nullptr) {
        WriteRankingSite(ranking, *htmlDirectory);
    } else {
        PrintRanking(ranking, std::cout);
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() == 3 && args[0] == "ingest") return RunIngest(args[1], args[2]);
    if (args.size() == 2 && args[0] == "ranking") return RunRanking(args[1], nullptr);
    if (args.size() == 4 && args[0] == "ranking" && args[2] == "--html") {
        return RunRanking(args[1], &args[3]);
    }
    std::cerr << kUsage;
    return kUsageError;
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
