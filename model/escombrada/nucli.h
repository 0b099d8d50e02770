// The vector kernels of the fast sweep, written once over a set of vector
// operations V and compiled for each instruction set in a file of its own
// (avx2.cpp, avx512.cpp). Only those files include this header. Why the
// results are exact: marges.h.
//
// The operations that V provides:
//
// | name                     | what it does                                         |
// |--------------------------|------------------------------------------------------|
// | D, N                     | a vector of N doubles                                |
// | F                        | a vector of N floats (one per double lane)           |
// | G, M                     | a vector of M floats (the update's width)            |
// | I                        | a vector of M 32-bit integers                        |
// | load, store              | N doubles (store: to an aligned address)             |
// | est, oest                | the N doubles from p + 1 on and from p - 1 on        |
// | loadfd                   | N floats, widened to doubles                         |
// | set1, zero               | a double in every lane, zeros                        |
// | add, sub, mul            | lane by lane, rounded to nearest                     |
// | fnmadd(a, b, c)          | c - a b, rounded once                                |
// | menysquatre(s3, x)       | s3 - 4x, rounded once                                |
// | siexactes(err, a, b)     | a where err is zero, b elsewhere                     |
// | zeros(a)                 | mask of the lanes that are zero                      |
// | menors(a, b)             | mask of the lanes where a < b                        |
// | barrejaf(a, b, quins)    | floats: a with the lanes in quins taken from b       |
// | abs                      | magnitudes                                           |
// | cvt                      | doubles to floats, rounded to nearest                |
// | loadf, storef            | N floats                                             |
// | differents(a, b)         | mask of the lanes whose float bits differ            |
// | differents2(a0, b0, ...) | whether any lane differs in either pair              |
// | limits(rr, z, crel, cabs)| the two float bounds of a residual (marges.h, 2, 3)  |
// | barreja(a, b, quins)     | a with the lanes in the mask quins taken from b      |
// | nofinits(K)              | mask of the lanes whose K is not below infinity      |
// | dobles, signes, tria     | the row bounds' conversions and selection (fites)    |
// | set1g, loadg, storeg     | M floats                                             |
// | fmadd(a, b, c)           | a b + c on M floats, rounded once                    |
// | zerog, addg, absg        | M floats: zeros, sums, magnitudes                    |
// | desdeg(a, k)             | the lanes from k on, the others zero                 |
// | nofinitsg                | mask of the lanes that are infinite or NaN           |
// | zeroi, unsi              | start values of the row maximum and minimum          |
// | maxbits, minbits         | lane by lane the extreme magnitude bits so far       |
// | hmax, hmin               | the extreme of the lanes (hmin: bits less one)       |
#pragma once

#include <cstdint>

#include "model/escombrada/avancar.h"
#include "model/escombrada/fites.h"
#include "model/escombrada/residus.h"
#include "model/escombrada/taules.h"
#include "model/espai.h"

namespace morvask::model {

namespace {

// Row i as it stood before the sweep, columns 1 to cols, into anell(i) as
// exact doubles: column 1 alone, the others a vector at a time from the
// 64-byte line where column 2 starts, from x: the copy of a row beside the
// band (or the frame), or the band's own row in the float working copy.
template <class V>
__attribute__((always_inline)) inline void convertir(Fil& t, int i, const float* x) {
    double* a = anell(t, i);
    const int cols = t.cols;
    a[1] = x[1];
#pragma GCC unroll 4
    for (int j = 2; j <= cols; j += V::N) V::store(a + j, V::loadfd(x + j));
}

// Row i advanced, its residuals' magnitudes added to suma if it is one of
// the rows of the band's sum and to fora (not used) if not: the sum of
// the band's own rows is the one that a sweep of that band alone forms.
template <class V>
__attribute__((always_inline)) inline void avancarsumant(Fil& t, const GridField& resid, int i, typename V::G& suma,
                                                         typename V::G& fora) {
    if (i >= t.sumaprimera && i <= t.sumadarrera)
        avancar<V>(t, resid, i, t.fitat[i] != 0, suma);
    else
        avancar<V>(t, resid, i, t.fitat[i] != 0, fora);
}

// One band of a sweep, rows primera to darrera, at least M columns wide;
// returns the sum of the magnitudes of its residuals. Each row's residuals
// come from X as it stood before the sweep: a row may be advanced once the
// row after it has its residuals, since no later residual of the band reads
// it, and its new extremes then serve the next sweep; the rows beside the
// band are read from copies made before the sweep, so that the bands of
// one sweep may run at the same time. A row is advanced one row later
// still, which measured a few per cent faster (its residuals, read back
// sixteen at a time, were stored eight at a time a little longer before).
// The residuals of row i read the interior columns of rows i - 1 to i + 1
// and, in its first and last block, the frame columns of row i, from
// anell; row i + 2 is converted into it first, long before row i + 2 is
// advanced. (The loops along a row are unrolled four times: on rows of a
// few dozen columns their control cost a few per cent.)
// Bessons: the exact rows whose lanes may all take the tie rule test the
// exactness of the double residual first (Fil::bessons).
template <class V, bool Bessons>
double escombrarbanda(Fil& t, const GridField& forc, GridField& resid, double d2, Empat empat) {
    typename V::G suma = V::zerog(), fora = V::zerog();
    const int a = t.primera, b = t.darrera;
    const int cols = t.cols;
    t.recompte.files += b - a + 1;
    // The bounds of every row first: they read only what the previous
    // sweep left in the tables.
    fites<V>(t, d2, empat.empat, Bessons, empat.kd2);
    convertir<V>(t, a - 1, t.nord);
    for (int i = a; i <= a + 1 && i <= b; i++) convertir<V>(t, i, xfont(t, i));
    if (a == b) convertir<V>(t, b + 1, t.sud);
    for (int i = a; i <= b; i++) {
        if (i + 2 <= b)
            convertir<V>(t, i + 2, xfont(t, i + 2));
        else if (i + 2 == b + 1)
            convertir<V>(t, i + 2, t.sud);
        t.recompte.exactes += t.interiors.exactes[i] != 0;
        residusfila<V, Bessons>(t, forc, resid, i, 2, cols - 1, d2, certificat<V>(t.vores, i, empat),
                                certificat<V>(t.interiors, i, empat));
        if (i - 2 >= a) avancarsumant<V>(t, resid, i - 2, suma, fora);
    }
    for (int i = b - 1 >= a ? b - 1 : a; i <= b; i++) avancarsumant<V>(t, resid, i, suma, fora);
    return sumacarrils<V>(suma);
}

// The band by the order that Fil::bessons asks for where the rule allows
// it, in a copy of the loop of its own for each order: with both in one,
// the bounds' order ran a tenth slower (the loops shared the registers).
template <class V>
double escombradabanda(Fil& t, const GridField& forc, GridField& resid, double d2) {
    const int bits = bitssignificatius(d2);
    const Empat empat = {bits <= BITS_EMPAT, bits <= BITS_BESSONS, bits <= BITS_BESSONS ? exponentunitat(d2) : 0};
    if (t.bessons && empat.bessons) return escombrarbanda<V, true>(t, forc, resid, d2, empat);
    return escombrarbanda<V, false>(t, forc, resid, d2, empat);
}

}  // namespace

}  // namespace morvask::model
