// The tools' calls into the NetCDF library. A call that fails is the
// tool's failure (ErrorEina), its message naming what failed and the
// library's own reason.
#pragma once

#include <string>

#include "tools/comu/error.h"

namespace morvask::eines {

// Throws ErrorEina("QUE: REASON") when `estat` is not NC_NOERR.
void nc(int estat, const std::string& que);

// A NetCDF file open for as long as this lives. tancar() closes it and
// reports a failure; a file still open at the end is abandoned
// (nc_abort), so that a file being written when the tool fails is not
// finished as if it were whole.
class FitxerNc {
  public:
    // Read only; `que` names it in the failure ("cannot open f.nc").
    static FitxerNc obrir(const std::string& cami, const std::string& que);
    // A new file with the library's creation `mode`.
    static FitxerNc crear(const std::string& cami, int mode, const std::string& que);
    FitxerNc(FitxerNc&& altre) noexcept;
    FitxerNc(const FitxerNc&) = delete;
    FitxerNc& operator=(const FitxerNc&) = delete;
    FitxerNc& operator=(FitxerNc&&) = delete;
    ~FitxerNc();

    int id() const { return id_; }
    void tancar(const std::string& que);

  private:
    explicit FitxerNc(int id) : id_(id) {}
    int id_ = -1;
};

// A text attribute of variable `v` (or NC_GLOBAL), without the NULs some
// writers leave at its end; "" when there is none, or it is not text.
std::string atributtext(int f, int v, const char* nom);
// A numeric attribute as a double; false when there is none.
bool atributreal(int f, int v, const char* nom, double* valor);
void escriureatribut(int f, int v, const char* nom, const std::string& valor);

}  // namespace morvask::eines
