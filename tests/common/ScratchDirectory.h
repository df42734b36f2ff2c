// A directory of a test's own, removed with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <string>

class ScratchDirectory {
  public:
    // Creates a fresh directory named after `prefix` in the temporary directory; throws when it
    // cannot, as no test can go on without it.
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return root; }

  private:
    std::filesystem::path root;
};
