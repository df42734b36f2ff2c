/*
 * Saves the old XDG_CONFIG_HOME before overwriting it and puts it back on destruction, keeping
 * unset apart from empty; nested objects must therefore end in reverse order.
 */
#include "tests/common/ScratchConfigHome.h"

#include <stdlib.h>

#include <cstdlib>

ScratchConfigHome::ScratchConfigHome(const std::string& prefix) : directory(prefix) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfigHome = old;
    setenv("XDG_CONFIG_HOME", directory.path().c_str(), 1);
}

ScratchConfigHome::~ScratchConfigHome() {
    if (oldConfigHome) {
        setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}
