// Sets the process's umask while it lives, as a login shell or a service's unit would.
#pragma once

#include <sys/stat.h>

class UmaskGuard {
  public:
    explicit UmaskGuard(mode_t mask) : old(umask(mask)) {}
    ~UmaskGuard() { umask(old); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

  private:
    mode_t old;
};
