// Telling the player that something the game keeps could not be stored.
#pragma once

#include <filesystem>
#include <system_error>

// One message box naming the file and the system's reason; the game goes on afterwards.
void ReportWriteFailure(const std::filesystem::path& file, std::error_code error);
