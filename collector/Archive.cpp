/*
 * Moves old, recorded messages from a Maildir's cur/ into the archive folder's cur/. Archive makes
 * the target folder first, then puts each entry through the cheap tests, name and age, before it
 * asks the store. The store is asked by the unique part, without flags, while the rename keeps the
 * whole name.
 */
#include "collector/Archive.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "collector/Ingest.h"
#include "collector/MaildirEntry.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSecondsPerDay = int64_t{24} * 60 * 60;

// The folder's new/, cur/ and tmp/, and the mark that makes it a Maildir++ folder; private, as
// the Maildir is.
fs::path MakeArchiveFolder(const fs::path& maildir) {
    const fs::path folder = maildir / kArchiveFolder;
    // The empty part stands for the folder itself and comes first, because mkdir makes one level
    // only.
    for (const char* part : {"", "new", "cur", "tmp"}) {
        const fs::path directory = folder / part;
        if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            throw MaildirError("nie można utworzyć katalogu " + directory.string() + ": " +
                               std::strerror(errno));
        }
    }
    if (FILE* mark = std::fopen((folder / "maildirfolder").c_str(), "a")) std::fclose(mark);
    return folder / "cur";
}

}  // namespace

long Archive(ScoreStore& store, const fs::path& maildir, int64_t days, int64_t now,
             std::ostream& report) {
    const fs::path target = MakeArchiveFolder(maildir);
    const fs::path cur = maildir / "cur";
    std::error_code error;
    fs::directory_iterator it(cur, error);
    if (error) {
        throw MaildirError("nie można odczytać katalogu " + cur.string() + ": " + error.message());
    }
    long moved = 0;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        const std::string unique = UniquePart(name);
        // With days = 30 the limit is 2,592,000 seconds: a message exactly that old goes on, one a
        // second younger stays.
        if (now - DeliveryTime(entry.path(), unique) < days * kSecondsPerDay) continue;
        if (!store.KnowsFile(unique)) continue;
        // ENOENT means the message has gone since it was listed, so it is neither counted nor
        // reported.
        if (rename(entry.path().c_str(), (target / name).c_str()) == 0) {
            ++moved;
        } else if (errno != ENOENT) {
            report << "cur/" << name << ": nie można przenieść do " << kArchiveFolder
                   << "/cur/: " << std::strerror(errno) << '\n';
        }
    }
    return moved;
}
