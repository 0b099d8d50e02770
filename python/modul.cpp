// The forecast from Python: the binding of the forecast as a library
// (driver/biblioteca.h) that morvask/__init__.py wraps in xarray. An
// analysis reaches the model as the program's morvask.txt would, read by
// the program's own reader, so that every refusal is the program's message
// and every height the float that the file would give; the records come
// from the library's writer of morvask.dat, so that they are its bytes.
// Each step runs with the GIL released, and Ctrl-C is looked for between
// steps.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/precisio.h"
#include "base/taulaopcions.h"
#include "driver/biblioteca.h"
#include "io/fitxers.h"
#include "io/resum.h"
#include "io/temps.h"

namespace py = pybind11;
using namespace morvask::driver;

namespace {

// The most threads that a sweep takes (MORVASK_THREADS's range).
const int MAXFILS = 64;

// A data file in memory, freed however the forecast ends.
struct Memoria {
    char* bytes = nullptr;
    size_t mida = 0;
    FILE* f = nullptr;
    Memoria() {
        f = open_memstream(&bytes, &mida);
        if (!f) throw std::bad_alloc();
    }
    ~Memoria() {
        if (f) std::fclose(f);
        std::free(bytes);
    }
    std::string tancar() {
        if (std::fclose(f) != 0) {
            f = nullptr;
            throw std::bad_alloc();
        }
        f = nullptr;
        return std::string(bytes, mida);
    }
};

// The analysis in `text` (a morvask.txt), read as the program reads it;
// ValueError with the program's message when it cannot start a forecast.
Analisi llegirtext(std::string text) {
    // (An empty buffer is no stream; a blank reads as nothing.)
    text += '\n';
    FILE* f = fmemopen(&text[0], text.size(), "r");
    if (!f) throw std::bad_alloc();
    Analisi a;
    std::string missatge;
    const bool llegida = llegiranalisi(f, a, missatge);
    std::fclose(f);
    if (!llegida) throw py::value_error(missatge);
    return a;
}

// The morvask.txt of a grid: its header (the counts whole, the rest as the
// floats that the reader makes of them) and its heights row by row, each
// as the shortest decimal that reads back as the same float (the reader's
// conversion is correctly rounded, as to_chars's counterpart is).
std::string textanalisi(py::array_t<float, py::array::c_style | py::array::forcecast> alcades, double lon1, double dlon,
                        double lat1, double dlat) {
    if (alcades.ndim() != 2) throw py::value_error("the heights must be a 2-D array (lat, lon)");
    const py::ssize_t files = alcades.shape(0), cols = alcades.shape(1);
    std::string text;
    char n[64];
    auto afegir = [&](float v) {
        const std::to_chars_result r = std::to_chars(n, n + sizeof n, v);
        text.append(n, r.ptr);
        text += '\n';
    };
    text += std::to_string(cols) + "\n";
    afegir(static_cast<float>(lon1));
    afegir(static_cast<float>(dlon));
    text += std::to_string(files) + "\n";
    afegir(static_cast<float>(lat1));
    afegir(static_cast<float>(dlat));
    // A grid the reader refuses by its header needs no heights to say so.
    if (files < 1 || files > MAXPUNTS || cols < 1 || cols > MAXPUNTS) return text;
    text.reserve(text.size() + 16 * static_cast<size_t>(files * cols));
    const float* z = alcades.data();
    for (py::ssize_t k = 0; k < files * cols; k++) afegir(z[k]);
    return text;
}

// "a, b or c".
std::string obe(const std::vector<std::string>& v) {
    std::string s;
    for (size_t k = 0; k < v.size(); k++) s += (k == 0 ? "" : k + 1 == v.size() ? " or " : ", ") + v[k];
    return s;
}

std::string g(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

// Sets the option `clau` to `v` when it is one of its menu's answers (the
// table of options, as the dialogue offers them); ValueError naming the
// module's argument `nom` and the answers otherwise.
void posamenu(Opcions& o, const char* clau, const char* nom, double v) {
    const Opcio& op = *opcio(clau);
    for (const Pregunta& p : preguntes()) {
        if (opcio(p.opcio) != &op) continue;
        if (respostavalor(p, v)) {
            posa(o, op, v);
            return;
        }
        std::vector<double> valors;
        for (int k = 0; k < nrespostes(p); k++) valors.push_back(p.respostes[k].valor);
        std::sort(valors.begin(), valors.end());
        std::vector<std::string> noms;
        for (double x : valors) noms.push_back(g(x));
        throw py::value_error(std::string(nom) + " is " + obe(noms) + (op.unitat ? std::string(" ") + op.unitat : "") +
                              ", not " + g(v));
    }
}

// The dialogue's answers as settings.
Opcions opcionsde(int dt, long nivells, double rotacio, bool bihemis, bool filtrar, bool canvisigne, bool equador) {
    Opcions o;
    posamenu(o, "dtmin", "dt", dt);
    const Opcio& n = *opcio("nintervals");
    if (nivells < n.minim || nivells > n.maxim)
        throw py::value_error(std::string("levels is a whole number of ") + n.unitat + " from " +
                              std::to_string(n.minim) + " to " + std::to_string(n.maxim) + ", not " +
                              std::to_string(nivells));
    o.nintervals = static_cast<int32_t>(nivells);
    posamenu(o, "nf", "rotation", rotacio);
    o.bihemis = bihemis;
    // The dialogue asks these only of an analysis of both hemispheres.
    if (!bihemis && (canvisigne || equador))
        throw py::value_error("coriolis_sign_change and equatorial_f apply to both hemispheres only");
    o.filtrar = filtrar;
    o.canvisigne = canvisigne;
    o.equador = equador;
    return o;
}

py::tuple capcalera(const Malla& m) {
    const Capcalera& h = m.hdr;
    return py::make_tuple(m.cols, h.lon1, h.dlon, m.files, h.lat1, h.dlat);
}

// morvask.txt's bytes, read: the header (columns, first longitude and its
// step, rows, first latitude and its step) and the heights (rows, columns)
// as the program reads them.
py::tuple llegir(const std::string& text) {
    Analisi a = llegirtext(text);
    py::array_t<float> z({a.malla.files, a.malla.cols});
    std::copy(a.alcades.begin(), a.alcades.end(), z.mutable_data());
    return py::make_tuple(capcalera(a.malla), z);
}

// A forecast of the heights `alcades` on the grid from (lat1, lon1) by
// (dlat, dlon), row by row as given: every record of its morvask.dat, the
// sweeps of each step and how it ended.
py::dict preveure(py::array_t<float, py::array::c_style | py::array::forcecast> alcades, double lon1, double dlon,
                  double lat1, double dlat, int dt, long nivells, double rotacio, bool bihemis, bool filtrar,
                  bool canvisigne, bool equador, std::optional<int> nfils) {
    const Opcions o = opcionsde(dt, nivells, rotacio, bihemis, filtrar, canvisigne, equador);
    if (nfils && (*nfils < 1 || *nfils > MAXFILS))
        throw py::value_error("threads is a whole number from 1 to " + std::to_string(MAXFILS) + ", not " +
                              std::to_string(*nfils));
    const Analisi a = llegirtext(textanalisi(alcades, lon1, dlon, lat1, dlat));
    Ajustos ajustos;
    ajustos.fils = nfils ? *nfils : 0;  // 0: the sweeper chooses

    Memoria dades;
    std::vector<int32_t> escombrades;
    std::unique_ptr<Previsio> previsio;
    Desenllac d = Desenllac::encurs;
    {
        py::gil_scoped_release sensegil;
        // The x87 unit of this thread computes as the program's (the sweeper's
        // threads set their own).
        fixarfpu();
        previsio = crearprevisio(a, o, ajustos);
        if (!escriureregistre(dades.f, *previsio)) throw std::bad_alloc();
    }
    Previsio& p = *previsio;
    // What morvask.run says of the sweeper, before the first step.
    const std::string nomdecami = nomcami(cami(p));
    const int maxfils = fils(p);
    do {
        // Ctrl-C, and any other signal Python handles, between steps; the
        // exception says where the forecast stopped (a note, from Python 3.11).
        if (PyErr_CheckSignals() != 0) {
            py::error_already_set e;
            if (py::hasattr(e.value(), "add_note"))
                e.value().attr("add_note")("morvask: the forecast stopped after step " + std::to_string(p.passos) +
                                           " of " + std::to_string(o.nintervals > 2 ? o.nintervals - 1 : 1));
            throw e;
        }
        bool escrit = true;
        {
            py::gil_scoped_release sensegil;
            fixarfpu();
            d = avancar(p);
            if (d != Desenllac::noconvergeix) escrit = escriureregistre(dades.f, p);
        }
        if (!escrit) throw std::bad_alloc();
        escombrades.push_back(p.comptador);
    } while (d == Desenllac::encurs);

    py::dict r;
    r["capcalera"] = capcalera(p.malla);
    r["dades"] = py::bytes(dades.tancar());
    r["nivells"] = morvask::driver::nivells(p);
    r["escombrades"] = escombrades;
    r["final"] = nomdesenllac(d);
    r["residu"] = p.residu;
    r["cami"] = nomdecami;
    r["fils"] = maxfils;
    r["maxescombrades"] = MAXESCOMBRADES;
    return r;
}

// A run's folder read as the program's tools read it: the grid of its
// morvask.ctl, every key of its morvask.run and the bytes of its
// morvask.dat. A file missing is an OSError with its name; one that is
// not what it should be, a ValueError with the tools' words.
py::dict llegirrun(const std::string& carpeta) {
    auto llegir = [](const std::string& cami, size_t maxim, const char* gran) {
        std::string text;
        if (llegirlimitat(cami.c_str(), maxim, text)) return text;
        if (errno == ENOENT) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, cami.c_str());
            throw py::error_already_set();
        }
        throw py::value_error("cannot read " + cami + ": " + motiulectura(errno, gran));
    };
    const Ctl c = llegirctl(llegir(carpeta + "/morvask.ctl", MAXIMDESCRIPTOR, GRANDESCRIPTOR));
    if (!c.x.vist || !c.y.vist) throw py::value_error(carpeta + "/morvask.ctl has no XDEF and YDEF lines");
    std::string textrun;
    const std::string run = carpeta + "/morvask.run";
    if (!llegirfitxerresum(run, textrun)) {
        if (errno == ENOENT) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, run.c_str());
            throw py::error_already_set();
        }
        throw py::value_error("cannot read " + run + ": " + motiufitxerresum(errno));
    }
    py::dict claus;
    for (const auto& [clau, valor] : llegirresum(textrun).vistes) claus[py::str(clau)] = valor;
    py::dict r;
    r["cols"] = c.x.n, r["lon1"] = c.x.inici, r["dlon"] = c.x.pas;
    r["files"] = c.y.n, r["lat1"] = c.y.inici, r["dlat"] = c.y.pas;
    r["claus"] = claus;
    r["dades"] = py::bytes(llegir(carpeta + "/morvask.dat", MAXIMDADES, GRANDADES));
    return r;
}

}  // namespace

PYBIND11_MODULE(_morvask, m) {
    m.doc() = "The forecast as a library, for the package morvask (use morvask.forecast)";
    m.def("llegir", &llegir, py::arg("text"));
    m.def("preveure", &preveure, py::arg("alcades"), py::arg("lon1"), py::arg("dlon"), py::arg("lat1"), py::arg("dlat"),
          py::arg("dt"), py::arg("nivells"), py::arg("rotacio"), py::arg("bihemis"), py::arg("filtrar"),
          py::arg("canvisigne"), py::arg("equador"), py::arg("fils"));
    m.def("llegirrun", &llegirrun, py::arg("carpeta"));
}
