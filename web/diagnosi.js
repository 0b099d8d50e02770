// The diagnostics of each time level, by the formulas that morvask-diag
// follows too: area-weighted mean, extremes and change of the heights, and
// the kinetic energy, enstrophy and strongest wind of the geostrophic flow
// away from the equator. Sums in double, rows outer and columns inner, on
// the heights as stored (32-bit floats), so that the numbers compare with
// the tool's.
import { alcadaminima, alcadamaxima } from "./constants.json";

const G = 9.81; // the model's gravity (m s-2)
const RADI = 6371000; // m
const OMEGA = 7.2921e-5; // s-1, times the run's rotation multiplier
const EQUADOR = 15; // degrees: no geostrophic wind nearer the equator

// Whether a level can be a 500 hPa field: "si", "nofinit" (a value is not
// finite) or "foradebanda" (some value outside the band of
// tools/comu/fisic.h, whose bounds morvask-opcions gives the page).
export function fisic(z) {
  let f = "si";
  for (let i = 0; i < z.length; i++) {
    if (!Number.isFinite(z[i])) return "nofinit";
    if (z[i] < alcadaminima || z[i] > alcadamaxima) f = "foradebanda";
  }
  return f;
}

const finit = (x) => (Number.isFinite(x) ? x : null);

// The numbers of every level of morvask.dat (its bytes) on grid g (mapa.js's
// graella), with rotation multiplier nf: one object a level, a number that
// is not finite given as null.
export function diagnosi(dat, g, nf) {
  const cols = g.x.n;
  const files = g.y.n;
  const punts = cols * files;
  const n = Math.floor(dat.byteLength / (4 * punts));
  const vista = new DataView(dat.buffer, dat.byteOffset, n * 4 * punts);
  const fi = (j) => ((g.y.inici + j * g.y.pas) * Math.PI) / 180;
  const w = Array.from({ length: files }, (_, j) => Math.cos(fi(j)));
  const f = Array.from({ length: files }, (_, j) => 2 * OMEGA * nf * Math.sin(fi(j)));
  const dx = Array.from({ length: files }, (_, j) => RADI * Math.cos(fi(j)) * ((g.x.pas * Math.PI) / 180));
  const dy = RADI * ((g.y.pas * Math.PI) / 180);
  // The rows whose interior points have a wind, by their latitude in
  // degrees (through radians and back, 15 comes out below 15).
  const ambvent = [];
  for (let j = 1; j < files - 1; j++) if (Math.abs(g.y.inici + j * g.y.pas) >= EQUADOR) ambvent.push(j);

  const primer = new Float64Array(punts);
  const z = new Float64Array(punts);
  const llista = [];
  for (let k = 0; k < n; k++) {
    for (let i = 0; i < punts; i++) z[i] = vista.getFloat32(4 * (k * punts + i), true);
    if (k === 0) primer.set(z);
    let suma = 0;
    let pesos = 0;
    let canvi = 0;
    let min = Infinity;
    let max = -Infinity;
    for (let j = 0; j < files; j++)
      for (let i = 0; i < cols; i++) {
        const v = z[j * cols + i];
        suma += w[j] * v;
        pesos += w[j];
        canvi += w[j] * (v - primer[j * cols + i]) ** 2;
        // (a NaN is no lowest or highest: it makes them NaN too, below)
        if (v < min) min = v;
        if (v > max) max = v;
        if (v !== v) min = max = NaN;
      }
    let energia = 0;
    let enstrofia = 0;
    let pesosvent = 0;
    let ventmax = -Infinity;
    for (const j of ambvent) {
      const gf = G / f[j];
      for (let i = 1; i < cols - 1; i++) {
        const c = j * cols + i;
        const u = (-gf * (z[c + cols] - z[c - cols])) / (2 * dy);
        const v = (gf * (z[c + 1] - z[c - 1])) / (2 * dx[j]);
        const zeta = gf * ((z[c + 1] - 2 * z[c] + z[c - 1]) / dx[j] ** 2 + (z[c + cols] - 2 * z[c] + z[c - cols]) / dy ** 2);
        energia += (w[j] * (u * u + v * v)) / 2;
        enstrofia += (w[j] * zeta * zeta) / 2;
        pesosvent += w[j];
        const vent = Math.sqrt(u * u + v * v);
        if (vent > ventmax || vent !== vent) ventmax = vent;
      }
    }
    const vent = ambvent.length > 0 && cols > 2;
    llista.push({
      nivell: k + 1,
      mitjana: finit(suma / pesos),
      minim: finit(min),
      maxim: finit(max),
      canvi: finit(Math.sqrt(canvi / pesos)),
      energia: vent ? finit(energia / pesosvent) : null,
      enstrofia: vent ? finit(enstrofia / pesosvent) : null,
      ventmax: vent ? finit(ventmax) : null,
      fisic: fisic(z),
    });
  }
  return llista;
}

// printf's %.3f: exact ties (a float's k/16 m) to the even digit, as the C
// library rounds them; past 1e21, where toFixed turns exponential, the
// double is a whole number written out in full.
export function f3(x) {
  if (Math.abs(x) >= 1e21) return BigInt(x).toString() + ".000";
  const s = x * 1000;
  const baix = Math.floor(s);
  if (s - baix === 0.5 && baix % 2 === 0) return (baix / 1000).toFixed(3);
  return x.toFixed(3);
}

// printf's %.6g: six significant digits, no trailing zeros, an exponent of
// two digits at least below 1e-4 and from 1e6.
export function g6(x) {
  if (x === 0) return Object.is(x, -0) ? "-0" : "0";
  const [mantissa, e] = x.toExponential(5).split("e");
  const exp = Number(e);
  const net = (t) => (t.includes(".") ? t.replace(/0+$/, "").replace(/\.$/, "") : t);
  if (exp < -4 || exp >= 6) return net(mantissa) + "e" + (exp < 0 ? "-" : "+") + String(Math.abs(exp)).padStart(2, "0");
  return net(x.toFixed(5 - exp));
}

// The diagnostics as diagnostics.csv: a line a level, an empty field for a
// number that is not finite (or a level without wind points), the date
// where the run has a start (`inici`, milliseconds; null for none), lead
// times where it has a time step (`dt`, minutes; null for none).
export function csv(llista, dt, inici) {
  const camp = (x, f) => (x === null ? "" : f(x));
  let s = "level,lead_min,date,mean_height_m,min_height_m,max_height_m,rms_change_m,kinetic_energy_m2s2,enstrophy_s2,max_wind_ms,physical\n";
  for (const d of llista) {
    const minuts = dt === null ? null : (d.nivell - 1) * dt;
    const data = inici === null || dt === null ? "" : new Date(inici + minuts * 60000).toISOString().slice(0, 16) + "Z";
    s += [d.nivell, camp(minuts, String), data, camp(d.mitjana, f3), camp(d.minim, f3), camp(d.maxim, f3), camp(d.canvi, g6),
      camp(d.energia, g6), camp(d.enstrofia, g6), camp(d.ventmax, g6), d.fisic === "si" ? 1 : 0].join(",") + "\n";
  }
  return s;
}
