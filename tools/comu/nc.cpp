/*
 * Turns NetCDF status codes into exceptions and ties an open file's id to one owning object. An id
 * of -1 means there is nothing left to close. The attribute readers answer with "" or false where
 * an attribute is missing.
 */
#include "tools/comu/nc.h"

#include <netcdf.h>

namespace morvask::eines {

void nc(int estat, const std::string& que) {
    if (estat != NC_NOERR) throw ErrorEina(que + ": " + nc_strerror(estat));
}

FitxerNc FitxerNc::obrir(const std::string& cami, const std::string& que) {
    int id;
    nc(nc_open(cami.c_str(), NC_NOWRITE, &id), que);
    return FitxerNc(id);
}

FitxerNc FitxerNc::crear(const std::string& cami, int mode, const std::string& que) {
    int id;
    nc(nc_create(cami.c_str(), mode, &id), que);
    return FitxerNc(id);
}

// The source gives up its id, so only one destructor aborts the file.
FitxerNc::FitxerNc(FitxerNc&& altre) noexcept : id_(altre.id_) { altre.id_ = -1; }

FitxerNc::~FitxerNc() {
    if (id_ >= 0) nc_abort(id_);
}

void FitxerNc::tancar(const std::string& que) {
    int id = id_;
    // Cleared before the close, so that when nc throws, the destructor does not abort an id
    // already handed to nc_close.
    id_ = -1;
    nc(nc_close(id), que);
}

std::string atributtext(int f, int v, const char* nom) {
    size_t n;
    nc_type tipus;
    if (nc_inq_att(f, v, nom, &tipus, &n) != NC_NOERR || tipus != NC_CHAR) return "";
    std::string s(n, '\0');
    nc(nc_get_att_text(f, v, nom, &s[0]), nom);
    // c_str() cuts the text at its first NUL.
    return s.c_str();
}

bool atributreal(int f, int v, const char* nom, double* valor) {
    return nc_get_att_double(f, v, nom, valor) == NC_NOERR;
}

void escriureatribut(int f, int v, const char* nom, const std::string& valor) {
    nc(nc_put_att_text(f, v, nom, valor.size(), valor.c_str()), nom);
}

}  // namespace morvask::eines
