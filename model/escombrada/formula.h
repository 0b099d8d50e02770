// The residual's order of operations in double, written once for every
// certified evaluation: the vector kernels (residus.h, dubtosos.h) and the
// plain double sweep (doble.cpp). It is the order of residude in
// model/residu.h; the margins of marges.h are worked out for exactly this
// order, so a change here starts there.
//
// O is a set of operations on values D (vector lanes, or a plain double):
// add and sub rounded to nearest, mul, set1, menysquatre(s3, x) = s3 - 4x
// and fnmadd(a, b, c) = c - a b, each rounded once.
#pragma once

#include <cmath>

#include "model/espai.h"

namespace morvask::model {

template <class O>
struct Sumes {
    typename O::D s1, s2, s3;
    typename O::D x4;  // 4x, exact (only the corrected evaluation reads it)
    typename O::D t4;
};

// s1 = n + s, s2 = s1 + e, s3 = s2 + w, t4 = s3 - 4x.
template <class O>
__attribute__((always_inline)) inline Sumes<O> sumes(typename O::D n, typename O::D s, typename O::D e, typename O::D w,
                                                     typename O::D x) {
    Sumes<O> r;
    r.s1 = O::add(n, s);
    r.s2 = O::add(r.s1, e);
    r.s3 = O::add(r.s2, w);
    r.x4 = O::mul(x, O::set1(4.0));
    r.t4 = O::menysquatre(r.s3, x);  // s3 - 4x with one rounding, 4x being exact: the same as sub(s3, x4)
    return r;
}

// rr = t4 - d2 f, rounded once.
template <class O>
__attribute__((always_inline)) inline typename O::D residudoble(typename O::D t4, typename O::D d2, typename O::D f) {
    return O::fnmadd(d2, f, t4);
}

// The operations on one double, for the plain double sweep.
struct Escalar {
    typedef double D;
    static double add(double a, double b) { return a + b; }
    static double mul(double a, double b) { return a * b; }
    static double set1(double v) { return v; }
    static double menysquatre(double s3, double x) { return s3 - 4.0 * x; }
    static double fnmadd(double a, double b, double c) { return std::fma(-a, b, c); }
};

}  // namespace morvask::model
