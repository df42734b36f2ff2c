// A test's own empty configuration directory: XDG_CONFIG_HOME points at it while this lives, so
// no test reads or writes the profile of the user running it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

class ScratchConfigHome {
  public:
    explicit ScratchConfigHome(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
        root = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome = old;
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }

    ~ScratchConfigHome() {
        if (oldConfigHome) {
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;

    const std::filesystem::path& path() const { return root; }

  private:
    std::filesystem::path root;
    std::optional<std::string> oldConfigHome;
};
