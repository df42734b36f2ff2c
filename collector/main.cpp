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
                 "        zambrola-collector ranking BAZA [--html KATALOG]\n";
    return kUsageError;
}

int RunIngest(const std::string& database, const std::string& maildir) {
    ScoreStore store(database);
    const IngestCounts counts = Ingest(store, maildir, std::cout);
    std::cout << "wiadomości: " << counts.messages << ", przyjęte: " << counts.taken
              << ", już znane: " << counts.known << ", odrzucone: " << counts.rejected
              << ", pominięte: " << counts.skipped << '\n';
    return 0;
}

int RunRanking(const std::string& database, const std::string* htmlDirectory) {
    ScoreStore store(database);
    const std::vector<CombinationRanking> ranking = store.Ranking();
    if (htmlDirectory != nullptr) {
        WriteRankingSite(ranking, *htmlDirectory);
    } else {
        PrintRanking(ranking, std::cout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "ingest") return RunIngest(args[1], args[2]);
        if (args.size() == 2 && args[0] == "ranking") return RunRanking(args[1], nullptr);
        if (args.size() == 4 && args[0] == "ranking" && args[2] == "--html") {
            return RunRanking(args[1], &args[3]);
        }
        return Usage();
    } catch (const std::exception& error) {
        std::cerr << "zambrola-collector: " << error.what() << '\n';
        return kFailure;
    }
}
