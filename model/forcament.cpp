/*
 * Turns the height field into the right-hand side of the tendency solve, in four passes over the
 * interior points. Vorticity comes first because the second pass differentiates it; the wind pass
 * needs only geopot, and the last pass combines the gradients with the wind. Operations run in ext
 * and are rounded to float at each store, so their grouping and the intermediate floats are part
 * of the result.
 */
#include "model/forcament.h"

#include "base/precisio.h"
#include "model/coriolis.h"
#include "model/derivades.h"

namespace morvask::model {

namespace {

float fila_f(const Previsio& p, int i) { return coriolis(p.malla, p.planeta, p.opcions, i); }

// eta = g / ((f s) d) * L + f, with L the five-point Laplacian sum of Z.
void vorticitat(const Previsio& p, GridField& eta) {
    const float quatre = 4.0f;
    const Malla& m = p.malla;
    const GridField& geopot = p.geopot;
    const float g = p.planeta.g, d = m.d;
    for (int i = 2; i <= m.files - 1; i++) {
        float f = fila_f(p, i);
        for (int j = 2; j <= m.cols - 1; j++) {
            float s = to_float(dx(m));
            ext K = wide(g) / ((wide(f) * wide(s)) * wide(d));
            // Neighbours 5500, 5510, 5520 and 5530 around a centre of 5500 give 22060 - 22000 =
            // 60; a flat field gives 0.
            ext L = (((wide(geopot[i - 1][j]) + wide(geopot[i + 1][j])) + wide(geopot[i][j - 1])) +
                     wide(geopot[i][j + 1])) -
                    wide(geopot[i][j]) * wide(quatre);
            eta[i][j] = to_float(K * L + wide(f));
        }
    }
}

void gradient(const Malla& m, const GridField& eta, GridField& detadx, GridField& detady) {
    for (int i = 2; i <= m.files - 1; i++)
        for (int j = 2; j <= m.cols - 1; j++) detadx[i][j] = to_float(derivadacamp(m, eta, i, j, 0));
    for (int i = 2; i <= m.files - 1; i++)
        for (int j = 2; j <= m.cols - 1; j++) detady[i][j] = to_float(derivadacamp(m, eta, i, j, 1));
}

// Geostrophic wind: vg = dZ/dx * q, ug = dZ/dy * (-q), q = g / f.
void vent(const Previsio& p, GridField& ug, GridField& vg) {
    const Malla& m = p.malla;
    const float g = p.planeta.g;
    for (int i = 2; i <= m.files - 1; i++) {
        // Rounded to float before it multiplies the derivatives; carrying q in ext instead could
        // change the last bit of the wind.
        float q = to_float(wide(g) / wide(fila_f(p, i)));
        for (int j = 2; j <= m.cols - 1; j++) vg[i][j] = to_float(derivadacamp(m, p.geopot, i, j, 0) * wide(q));
    }
    for (int i = 2; i <= m.files - 1; i++) {
        float q = to_float(wide(g) / wide(fila_f(p, i)));
        float menysq = -q;
        for (int j = 2; j <= m.cols - 1; j++) ug[i][j] = to_float(derivadacamp(m, p.geopot, i, j, 1) * wide(menysq));
    }
}

// X = (f / g) A, A = -(ug detadx + vg detady), with the two run options.
void forcing(Previsio& p) {
    const double amplificacio = 1.05;
    const Malla& m = p.malla;
    const Opcions& o = p.opcions;
    const Camps& c = p.camps;
    const float g = p.planeta.g;
    for (int i = 2; i <= m.files - 1; i++) {
        float f = fila_f(p, i);
        // Integer division sets the limit: with 9 rows it is 4, so rows 2 and 3 change sign; with
        // 5 rows it is 2 and no interior row does.
        bool negar = o.canvisigne == 1 && i < m.files / 2;
        for (int j = 2; j <= m.cols - 1; j++) {
            float S = to_float(wide(c.ug[i][j]) * wide(c.detadx[i][j]) + wide(c.vg[i][j]) * wide(c.detady[i][j]));
            float A = -S;
            // Only positive A grows, so 2 becomes 2.1 while -2 stays; a NaN fails the comparison
            // and passes through unamplified.
            if (A > 0.0f && o.nf == 1.0f && o.bihemis == 1) A = to_float(wide(A) * wide(amplificacio));
            ext fg = wide(f) / wide(g);
            if (negar)
                p.X[i][j] = to_float((-fg) * wide(A));
            else
                p.X[i][j] = to_float(fg * wide(A));
        }
    }
}

}  // namespace

void forcament(Previsio& p) {
    vorticitat(p, p.camps.eta);
    gradient(p.malla, p.camps.eta, p.camps.detadx, p.camps.detady);
    vent(p, p.camps.ug, p.camps.vg);
    forcing(p);
}

}  // namespace morvask::model
