// A scratch folder under TMPDIR (or /tmp), removed with all it holds
// however the tool leaves it.
#pragma once

#include <string>

#include "tools/espai.h"

namespace morvask::eines {

class Esborrany {
  public:
    // `prefix` starts its name; cami() is "" when none could be made.
    explicit Esborrany(const std::string& prefix);
    Esborrany(const Esborrany&) = delete;
    Esborrany& operator=(const Esborrany&) = delete;
    ~Esborrany();
    const std::string& cami() const { return cami_; }

  private:
    std::string cami_;
};

}  // namespace morvask::eines
