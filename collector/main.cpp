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

int Usage() {
    std::cerr << "użycie: zambrola-collector ingest BAZA MAILDIR\n"
                 "        zambrola-collector ranking BAZA [--all] [--html KATALOG]\n";
    return kUsageError;
}

int RunIngest(const std::string& database, const std::string& maildir) {
    ScoreStore store(database);
    const IngestCounts counts = Ingest(store, maildir, std::cout);
    std::cout << "wiadomości: " << counts.messages << ", przyjęte: " << counts.taken
              << ", już znane: " << counts.known << ", odrzucone: " << counts.rejected << '\n';
    return 0;
}

int RunRanking(const std::string& database, const std::string* htmlDirectory, bool withUnverified) {
    ScoreStore store(database);
    const std::vector<CombinationRanking> ranking = store.Ranking(withUnverified);
    if (htmlDirectory != nullptr) {
        WriteRankingSite(ranking, *htmlDirectory);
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
            return Usage();
        }
    }
    return RunRanking(args[1], htmlDirectory, withUnverified);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "ingest") return RunIngest(args[1], args[2]);
        if (args.size() >= 2 && args[0] == "ranking") return RankingCommand(args);
        return Usage();
    } catch (const std::exception& error) {
        std::cerr << "zambrola-collector: " << error.what() << '\n';
        return kFailure;
    }
}
