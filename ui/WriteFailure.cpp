/*
 * Turns the error code of a failed write into a Polish sentence and shows it.
 */
#include "ui/WriteFailure.h"

#include <QFile>
#include <QString>

#include "storage/Profile.h"
#include "ui/MessageBox.h"

namespace {

// The system's reasons come in the player's language from the C library; the game's own
// refusals are given here.
QString Reason(std::error_code error) {
    // Error numbers have meaning only within their category, so it is checked before the cast.
    if (error.category() == profile::WriteFailureCategory()) {
        switch (static_cast<profile::WriteFailure>(error.value())) {
            case profile::WriteFailure::kNotARegularFile:
                return QStringLiteral("to nie jest zwykły plik");
            case profile::WriteFailure::kTooLarge:
                return QStringLiteral("plik jest za duży");
            case profile::WriteFailure::kLockBusy:
                return QStringLiteral("plik jest zablokowany przez inny program");
        }
    }
    // A value of the game's category that matches no case also ends here.
    return QString::fromLocal8Bit(error.message());
}

}  // namespace

QString WriteFailureText(const std::filesystem::path& file, std::error_code error) {
    // One arg call fills both places, so a file named "a%2" keeps its "%2".
    return QStringLiteral("Nie udało się zapisać pliku %1:\n%2.")
        .arg(QFile::decodeName(file.c_str()), Reason(error));
}

void ReportWriteFailure(const std::filesystem::path& file, std::error_code error) {
    AfxMessageBox(WriteFailureText(file, error));
}
