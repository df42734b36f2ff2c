#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameSettings.h"
#include "storage/Profile.h"
#include "tests/common/ScratchConfigHome.h"

// Every test gets its own empty configuration directory and the start-up settings.
class ProfileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        configHome.emplace("zambrola-storage");
        root = configHome->path();
        g_settings = GameSettings{};
    }

    void TearDown() override {
        // A test may have taken the write permission away; give it back so the directory goes.
        std::error_code ignored;
        std::filesystem::permissions(root / "zambrola", std::filesystem::perms::owner_all, ignored);
        configHome.reset();
    }

    std::filesystem::path ProfileDirectory() const { return root / "zambrola"; }
    std::filesystem::path ProfilePath() const { return ProfileDirectory() / "Kwiro.ini"; }

    void WriteProfile(std::string_view bytes) const {
        std::filesystem::create_directories(ProfileDirectory());
        std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string ReadProfile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The player's key the game gave the profile; empty when it has none.
    static std::string PlayerKey() {
        return profile::Snapshot().ReadString("Ogolne", "Klucz", "", 100);
    }

    // Everything in the profile directory besides the profile and its lock file.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(ProfileDirectory(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name != "Kwiro.ini" && name != "Kwiro.ini.lock") stray.push_back(name);
        }
        return stray;
    }

    std::filesystem::path root;

  private:
    std::optional<ScratchConfigHome> configHome;
};

// Custom settings that no preset has, for saving and reading back.
inline constexpr GameSettings kOddCustomSettings{.scheme = kCustomScheme,
                                                 .sizeIndex = 1,
                                                 .cellSize = CellSizeOf(1),
                                                 .columns = 37,
                                                 .rows = 55,
                                                 .colors = 9,
                                                 .refill = 0,
                                                 .shiftRight = 1};
