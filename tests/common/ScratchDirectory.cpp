/*
 * Makes a uniquely named directory with mkdtemp, which fills in the X's in place, and removes the
 * whole tree on destruction, ignoring errors so the destructor doesn't throw.
 */
#include "tests/common/ScratchDirectory.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    root = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
