// Absolute vorticity and advection forcing: fills eta, detadx, detady, ug,
// vg and the interior of X from geopot.
#pragma once

void forcament();
