#include "mail/SendScoresDlg.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "mail/ScoreMail.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "ui/WriteFailure.h"

namespace {

const std::filesystem::path kCopyName = "WDW.txt";

// Copies the profile to "WDW.txt" in the current directory, replacing whatever stands there
// under that name (a planted link included, never what it points to). The absolute path of the
// copy; nothing when the copy failed, after telling the player so, with the file and the reason.
std::optional<std::filesystem::path> CopyProfile() {
    std::error_code error;
    std::filesystem::path copy = std::filesystem::absolute(kCopyName, error);
    if (error) {
        copy = kCopyName;  // the current directory is gone
    } else {
        error = profile::CopyTo(copy);
    }
    if (error) {
        AfxMessageBox(QStringLiteral("Nie udało się wysłać wyników.\n") +
                      WriteFailureText(copy, error));
        return std::nullopt;
    }
    return copy;
}

}  // namespace

CSendScoresDlg::CSendScoresDlg(QWidget* parent)
    : CDialog(IDD_SEND_SCORES, parent), playerName(QString::fromStdString(LoadPlayerName())) {}

void CSendScoresDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PLAYER_NAME, playerName);
    DDV_MaxChars(dx, playerName, static_cast<int>(kPlayerNameCharacters));
    if (dx.saveAndValidate && playerName.isEmpty()) {
        dx.PrepareEditCtrl(IDC_PLAYER_NAME);
        AfxMessageBox(QStringLiteral("Podaj swoje imię i nazwisko."));
        dx.Fail();
    }
}

void CSendScoresDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Mailing the profile without the name just typed would send the wrong player's scores.
    if (const std::error_code error = SavePlayerName(playerName.toStdString())) {
        ReportWriteFailure(profile::FilePath(), error);
        return;
    }
    profile::Flush();
    const std::optional<std::filesystem::path> copy = CopyProfile();
    if (!copy || SendScoreMail(*copy, g_scoreRecipient) != 0) return;
    CDialog::OnOK();
}
