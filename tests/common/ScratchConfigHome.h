// A test's own empty configuration directory: XDG_CONFIG_HOME points at it while this lives, so
// no test reads or writes the profile of the user running it. The variable is restored after.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/common/ScratchDirectory.h"

class ScratchConfigHome {
  public:
    explicit ScratchConfigHome(const std::string& prefix);
    ~ScratchConfigHome();
    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;

    const std::filesystem::path& path() const { return directory.path(); }

  private:
    ScratchDirectory directory;
    std::optional<std::string> oldConfigHome;
};
