/*
 * Reads GRIB files through ecCodes in two passes. llegirmissatges walks the whole file and notes
 * each message's keys and byte offset without asking for its values; decodificar opens the file
 * again, goes straight to the offset of one message and decodes its grid and values. Files and
 * handles are held by unique_ptr, so they are released when an error throws as well. Library
 * errors leave as ErrorEina.
 */
#include "tools/importacio/grib.h"

#include <eccodes.h>

#include <cstdio>
#include <memory>

#include "io/instant.h"
#include "tools/comu/error.h"

namespace morvask::eines {
namespace {

// What the library would write on standard error goes nowhere: the tool
// says what went wrong, once, in its own words.
void callat(const codes_context*, int, const char*) {}

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches fclose; the same
// holds for handles below.
struct Tancafitxer {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Fitxer = std::unique_ptr<FILE, Tancafitxer>;
struct Esborrahandle {
    void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, Esborrahandle>;

Fitxer obrir(const std::string& entrada) {
    // Set on the default context, the one that the null context in `seguent` stands for, and
    // before any message is read.
    codes_context_set_logging_proc(codes_context_get_default(), callat);
    Fitxer f(std::fopen(entrada.c_str(), "rb"));
    if (!f) throw ErrorEina("cannot open " + entrada);
    return f;
}

// The next message of `f`; null at the end of the file.
Handle seguent(FILE* f, const std::string& entrada, size_t llegits) {
    int err = 0;
    Handle h(codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err));
    // A null handle has two meanings: with `err` at 0 the file has ended, otherwise the message is
    // broken. `llegits` only serves to say where.
    if (!h && err)
        throw ErrorEina(entrada + " is cut short or corrupt " +
                        (llegits ? "after message " + std::to_string(llegits) : std::string("at its first message")) +
                        ": " + codes_get_error_message(err));
    return h;
}

// A key that is absent, or whose text does not fit in the buffer, gives "" rather than an error.
std::string text(codes_handle* h, const char* clau) {
    char b[256];
    size_t n = sizeof b;
    if (codes_get_string(h, clau, b, &n) != CODES_SUCCESS) return "";
    return b;
}

// Callers pass -1 as `defecte` where 0 is a real value, such as midnight, so that a missing key
// can be told apart.
long enter(codes_handle* h, const char* clau, long defecte) {
    long v;
    return codes_get_long(h, clau, &v) == CODES_SUCCESS ? v : defecte;
}

// The time of YYYYMMDD and HHMM as morvask.inici writes it, or "" with
// the reason in `perque`.
std::string instant(long data, long hora, std::string* perque) {
    Instant t;
    char b[64];
    // 20200613 and 600 become 2020-06-13T06:00Z. Splitting the digits proves nothing about the
    // date, so llegirinstant has to accept the text; a missing key arrives as -1 and is refused
    // too.
    std::snprintf(b, sizeof b, "%04ld-%02ld-%02ldT%02ld:%02ldZ", data / 10000, data / 100 % 100, data % 100, hora / 100,
                  hora % 100);
    if (data < 0 || hora < 0 || !llegirinstant(b, &t)) {
        *perque = "its date " + std::to_string(data) + " " + std::to_string(hora) + " is not one of the calendar";
        return "";
    }
    return textinstant(t);
}

Missatge missatge(codes_handle* h, size_t numero, const std::string& entrada) {
    Missatge m;
    m.numero = numero;
    off_t on = 0;
    if (codes_get_message_offset(h, &on) != CODES_SUCCESS)
        throw ErrorEina("message " + std::to_string(numero) + " of " + entrada + " cannot be read");
    // What lets `decodificar` seek to this message without reading those before it.
    m.on = on;
    m.nom = text(h, "shortName");
    m.unitats = text(h, "units");
    m.tipusnivell = text(h, "typeOfLevel");
    const long nivell = enter(h, "level", -1);
    if (m.tipusnivell == "isobaricInhPa" && nivell >= 0) m.hpa = nivell;
    // Divided as a double, since levels in Pa need not be whole hPa: 50000 Pa is 500, but 50 Pa is
    // 0.5.
    if (m.tipusnivell == "isobaricInPa" && nivell >= 0) m.hpa = nivell / 100.0;
    m.valid = instant(enter(h, "validityDate", -1), enter(h, "validityTime", -1), &m.perque);
    // A separate reason, dropped on return: `m.perque` must explain only a missing validity time,
    // not a missing reference time.
    std::string perque;
    m.referencia = instant(enter(h, "dataDate", -1), enter(h, "dataTime", -1), &perque);
    m.pas = text(h, "stepRange");
    // `membre` is set only where the message defines the key, so member 0 stays distinct from a
    // field with no member.
    if (codes_is_defined(h, "perturbationNumber")) m.membre = std::to_string(enter(h, "perturbationNumber", 0));
    return m;
}

// Far beyond any value a field holds: the library gives it to the points
// that the message marks missing.
const double BUIT = 9.999e300;

}  // namespace

// Messages are numbered from 1 in file order. A broken message throws even after good ones, so the
// caller never gets a partial list.
std::vector<Missatge> llegirmissatges(const std::string& entrada) {
    Fitxer f = obrir(entrada);
    std::vector<Missatge> ms;
    while (Handle h = seguent(f.get(), entrada, ms.size())) ms.push_back(missatge(h.get(), ms.size() + 1, entrada));
    if (ms.empty()) throw ErrorEina(entrada + " holds no GRIB message that can be read");
    return ms;
}

Valors decodificar(const std::string& entrada, const Missatge& m, const std::string& nomvar) {
    Fitxer f = obrir(entrada);
    const std::string cap = nomvar + " in " + entrada;
    if (fseeko(f.get(), static_cast<off_t>(m.on), SEEK_SET) != 0) throw ErrorEina("cannot read " + entrada);
    // `seguent` takes the count of messages before this one, so that an error here names the same
    // place as in the first pass.
    Handle h = seguent(f.get(), entrada, m.numero - 1);
    if (!h) throw ErrorEina("cannot read message " + std::to_string(m.numero) + " of " + entrada);
    comprovarmalla(text(h.get(), "gridType"), nomvar, entrada);

    GeometriaGrib g;
    g.ni = enter(h.get(), "Ni", 0);
    g.nj = enter(h.get(), "Nj", 0);
    bool coordenades = codes_get_double(h.get(), "latitudeOfFirstGridPointInDegrees", &g.la1) == CODES_SUCCESS &&
                       codes_get_double(h.get(), "longitudeOfFirstGridPointInDegrees", &g.lo1) == CODES_SUCCESS &&
                       codes_get_double(h.get(), "latitudeOfLastGridPointInDegrees", &g.la2) == CODES_SUCCESS &&
                       codes_get_double(h.get(), "longitudeOfLastGridPointInDegrees", &g.lo2) == CODES_SUCCESS;
    if (!coordenades) throw ErrorEina(cap + " is corrupt: its grid has no first and last points");
    g.inegatiu = enter(h.get(), "iScansNegatively", 0);
    g.jconsecutiu = enter(h.get(), "jPointsAreConsecutive", 0);
    g.alternades = enter(h.get(), "alternativeRowScanning", 0);

    Valors v;
    size_t n = 0;
    // Must come before the values are asked for, because the library fills the missing points with
    // this number as it decodes.
    int err = codes_set_double(h.get(), "missingValue", BUIT);
    if (!err) err = codes_get_size(h.get(), "values", &n);
    if (!err) {
        v.z.resize(n);
        err = codes_get_double_array(h.get(), "values", v.z.data(), &n);
    }
    if (err) throw ErrorEina(cap + " is corrupt: its values cannot be decoded: " + codes_get_error_message(err));
    // The call above sets `n` to the count it really wrote, so both vectors are cut to that.
    v.z.resize(n);
    v.buit.resize(n);
    // Exact equality is right here: the library hands back the very number it was given, with no
    // arithmetic on it.
    for (size_t k = 0; k < n; k++) v.buit[k] = v.z[k] == BUIT;
    v.malla = mallade(g, n, nomvar, entrada);
    return v;
}

}  // namespace morvask::eines
