// Absolute vorticity and advection forcing: fills the forcing's working
// fields (eta, detadx, detady, ug, vg) and the interior of X from geopot.
#pragma once

#include "model/camps.h"
#include "model/configuracio.h"

// Reads hdr 5 and 6, bihemis and canvisigne of `conf`.
void forcament(const Configuracio& conf, Camps& c);
