// The height update that closes every time step.
#pragma once

#include <cstdio>

// geopot += dt * X at every point (the both-hemispheres case also lowers
// every row but the middle one), each point appended to the data file right
// after its update. Returns false when a write to the data file failed.
bool actualitzacio(int dtmin, FILE* dades);
