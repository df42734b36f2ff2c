#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameSettings.h"

// Every test gets its own empty configuration directory and the start-up settings.
class ProfileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zambrola-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        g_settings = GameSettings{};
    }

    void TearDown() override {
        if (oldConfigHome) {
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::permissions(root / "zambrola", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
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
    std::optional<std::string> oldConfigHome;
};
