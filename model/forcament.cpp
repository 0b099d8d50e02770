/*
 * Turns the heights in geopot into the forcing held in X, by four passes over the interior points.
 * The vorticity must come first, since its gradients feed the advection, and the wind must be
 * ready before the last pass multiplies the two. Intermediate values stay in ext and are rounded
 * to float where they are stored, so regrouping an expression can change the results.
 */
#include "model/forcament.h"

#include "model/coriolis.h"
#include "model/derivades.h"
#include "model/estat.h"
#include "base/precisio.h"

namespace {

float fila_f(const Configuracio& conf, int i) { return coriolis(i, conf.hdr[6], conf.hdr[5], conf.bihemis); }

// eta = g / ((f s) d) * L + f, with L the five-point Laplacian sum of Z.
void vorticitat(const Configuracio& conf, GridField& eta) {
    const float quatre = 4.0f;
    for (int i = 2; i <= files - 1; i++) {
        float f = fila_f(conf, i);
        for (int j = 2; j <= cols - 1; j++) {
            float s = to_float(dx(i));
            // Nothing in K depends on j, so one row shares one value. It divides by f, s and d,
            // none of which may be zero here.
            ext K = wide(g) / ((wide(f) * wide(s)) * wide(d));
            ext L = (((wide(geopot[i - 1][j]) + wide(geopot[i + 1][j])) + wide(geopot[i][j - 1])) +
                     wide(geopot[i][j + 1])) -
                    wide(geopot[i][j]) * wide(quatre);
            eta[i][j] = to_float(K * L + wide(f));
        }
    }
}

void gradient(const GridField& eta, GridField& detadx, GridField& detady) {
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) detadx[i][j] = to_float(derivadacamp(eta, i, j, 0));
    for (int i = 2; i <= files - 1; i++)
        for (int j = 2; j <= cols - 1; j++) detady[i][j] = to_float(derivadacamp(eta, i, j, 1));
}

// Geostrophic wind: vg = dZ/dx * q, ug = dZ/dy * (-q), q = g / f.
void vent(const Configuracio& conf, GridField& ug, GridField& vg) {
    for (int i = 2; i <= files - 1; i++) {
        float q = to_float(wide(g) / wide(fila_f(conf, i)));
        for (int j = 2; j <= cols - 1; j++) vg[i][j] = to_float(derivadacamp(geopot, i, j, 0) * wide(q));
    }
    for (int i = 2; i <= files - 1; i++) {
        float q = to_float(wide(g) / wide(fila_f(conf, i)));
        // Changing the sign of a float is exact, so this adds no rounding to q.
        float menysq = -q;
        for (int j = 2; j <= cols - 1; j++) ug[i][j] = to_float(derivadacamp(geopot, i, j, 1) * wide(menysq));
    }
}

// X = (f / g) A, A = -(ug detadx + vg detady), with the two run options.
void forcing(const Configuracio& conf, const Camps& c) {
    const double amplificacio = 1.05;
    for (int i = 2; i <= files - 1; i++) {
        float f = fila_f(conf, i);
        // The division is an integer one and the comparison strict: with files = 37, rows 2 to 17
        // change sign and row 18 does not.
        bool negar = conf.canvisigne == 1 && i < files / 2;
        for (int j = 2; j <= cols - 1; j++) {
            float S = to_float(wide(c.ug[i][j]) * wide(c.detadx[i][j]) + wide(c.vg[i][j]) * wide(c.detady[i][j]));
            float A = -S;
            // Only positive values grow, so 2 becomes about 2.1 while -2 stays. The exact test on
            // nf holds for its starting value, 1, which a float represents exactly.
            if (A > 0.0f && nf == 1.0f && conf.bihemis == 1) A = to_float(wide(A) * wide(amplificacio));
            ext fg = wide(f) / wide(g);
            if (negar)
                X[i][j] = to_float((-fg) * wide(A));
            else
                X[i][j] = to_float(fg * wide(A));
        }
    }
}

}  // namespace

void forcament(const Configuracio& conf, Camps& c) {
    vorticitat(conf, c.eta);
    gradient(c.eta, c.detadx, c.detady);
    vent(conf, c.ug, c.vg);
    forcing(conf, c);
}
