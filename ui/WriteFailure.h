// Telling the player that something the game keeps could not be stored.
#pragma once

#include <QString>
#include <filesystem>
#include <system_error>

// "Nie udało się zapisać pliku …:" with the file's name and the system's reason.
QString WriteFailureText(const std::filesystem::path& file, std::error_code error);

// One message box naming the file and the system's reason; the game goes on afterwards.
void ReportWriteFailure(const std::filesystem::path& file, std::error_code error);
