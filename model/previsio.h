// The forecast object: everything one forecast needs, from the grid and
// the settings to the fields and the sweeper. Nothing of a forecast lives
// outside it, so that several may run in one process, each on its own
// grid; the operations of the model take it, or the parts they need, as
// arguments.
#pragma once

#include <cstdint>

#include "base/graella.h"
#include "base/opcions.h"
#include "model/camps.h"
#include "model/escombrada/rapida.h"
#include "model/planeta.h"
#include "model/espai.h"

namespace morvask::model {

struct Previsio {
    explicit Previsio(const Ajustos& a = Ajustos()) : escombrador(a) {}
    Previsio(const Previsio&) = delete;
    Previsio& operator=(const Previsio&) = delete;

    Malla malla;
    Planeta planeta;
    Opcions opcions;
    GridField geopot = {};  // 500 hPa height (m), the prognostic field
    GridField X = {};       // forcing, then height tendency (m/s)
    Camps camps = {};       // the working fields of a step
    Escombrador escombrador;
    int32_t comptador = 0;      // sweeps of the latest solve, 0 before the first
    int32_t passos = 0;         // steps taken
    bool noconvergeix = false;  // the latest solve passed the cap
    float residu = 0.0f;        // the sum of absolute residuals of that solve
};

}  // namespace morvask::model
