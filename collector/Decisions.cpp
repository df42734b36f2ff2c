/*
 * Keeps the operator's decisions as tab-separated lines in a file that grows by appending, and
 * feeds them back to a store. Line writes the format that Fields and Make read, so they must
 * change together. RecordDecision touches only the file, and ReplayDecisions only reads it and
 * calls the store in file order.
 */
#include "collector/Decisions.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "storage/FileDescriptor.h"
#include "storage/FileIo.h"

namespace {

constexpr const char* kAllow = "allow";
constexpr const char* kRemove = "remove";
constexpr mode_t kPrivateMode = 0600;
// Far more decisions than any community's operator makes.
constexpr std::size_t kMaxFileBytes = 64 << 20;

std::string Line(const Decision& decision) {
    if (decision.kind == Decision::Kind::kRemove) {
        return std::string(kRemove) + '\t' + decision.player + '\n';
    }
    return std::string(kAllow) + '\t' + decision.player + '\t' + decision.address + '\n';
}

// Empty fields are kept, so a line with n tabs gives n + 1 fields. An allow with no address,
// "allow", tab, "Ala", tab, still gives the three that Make expects.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// False when the line is no decision.
bool Make(ScoreStore& store, const std::vector<std::string>& fields) {
    // The word and the number of fields must both fit: a remove with a third field is no decision.
    if (fields.size() == 3 && fields[0] == kAllow && !fields[1].empty()) {
        store.Allow(fields[1], fields[2]);
        return true;
    }
    if (fields.size() == 2 && fields[0] == kRemove && !fields[1].empty()) {
        store.Remove(fields[1]);
        return true;
    }
    return false;
}

}  // namespace

std::string DecisionsFile(const std::string& database) { return database + ".decyzje"; }

void RecordDecision(const std::string& database, const Decision& decision) {
    // Canonical names hold neither; an address given on the command line might.
    if (decision.address.find_first_of("\t\r\n") != std::string::npos) {
        throw std::runtime_error("adres z tabulatorem lub końcem wiersza: " + decision.address);
    }
    const std::string file = DecisionsFile(database);
    const std::string line = Line(decision);
    // The mode counts only when the file is created; one that exists keeps its own.
    FileDescriptor fd(open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateMode));
    // The line goes out in one write, and the decision counts as recorded only after fsync and
    // Close have succeeded too.
    if (!fd || write(fd.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        fsync(fd.get()) != 0 || !fd.Close()) {
        throw std::runtime_error("plik decyzji " + file + ": " + std::strerror(errno));
    }
}

int ReplayDecisions(ScoreStore& store, const std::string& database) {
    const std::string file = DecisionsFile(database);
    file_io::BoundedRead read = file_io::ReadBounded(file, kMaxFileBytes, file_io::Links::kFollow);
    using Status = file_io::BoundedRead::Status;
    // Only a missing file means no decisions; one that is there but cannot be read stops the
    // replay, so that none are silently lost.
    if (read.status == Status::kMissing) return 0;
    if (read.status != Status::kRead) {
        throw std::runtime_error("plik decyzji " + file + ": nie można odczytać" +
                                 (read.error ? ": " + read.error.message() : std::string()));
    }
    const std::string& text = read.bytes;
    int made = 0;
    for (std::size_t start = 0, end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        // Each earlier line was a decision, so made + 1 is this line's number, counted from 1. An
        // empty line gives one empty field and throws as well; decisions before it have already
        // reached the store.
        if (!Make(store, Fields(text.substr(start, end - start)))) {
            throw std::runtime_error("plik decyzji " + file + ", wiersz " +
                                     std::to_string(made + 1) + ": to nie decyzja");
        }
        ++made;
    }
    return made;
}
