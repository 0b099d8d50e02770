// The run's diagnostics against lead time, one small chart each: a line
// through the levels whose number is finite, a red dot on each level that
// is not physical.
import { element } from "./marc.js";

// Round ticks from a to b, about n of them.
function marques(a, b, n) {
  if (!(b > a)) return [a];
  const cru = (b - a) / n;
  const p10 = 10 ** Math.floor(Math.log10(cru));
  const pas = [1, 2, 5, 10].map((x) => x * p10).find((x) => x >= cru);
  const l = [];
  for (let x = Math.ceil(a / pas) * pas; x <= b + pas * 1e-9; x += pas) l.push(x);
  return l;
}

const escriure = (x) => (Math.abs(x) >= 1e4 || (Math.abs(x) < 1e-2 && x !== 0) ? x.toPrecision(3) : String(+x.toPrecision(6)));

// One chart in `svg`: `hores` the lead times, `valors` the numbers (null
// for none), `fisic` whether each level is physical, `nom` its title.
export function corba(svg, hores, valors, fisic, nom) {
  svg.replaceChildren();
  const w = Number(svg.getAttribute("width"));
  const h = Number(svg.getAttribute("height"));
  const m = { esquerra: 70, dreta: 12, dalt: 20, baix: 30 };
  const finits = valors.filter((v) => v !== null);
  element(svg, "text", { x: m.esquerra, y: 13, "font-size": 13, "font-family": "sans-serif" }, nom);
  if (finits.length === 0) return;
  // The scale of the physical levels, when there are any with numbers: a
  // blow-up would flatten the rest of the curve; its levels are drawn at
  // the edge they pass.
  const sans = valors.filter((v, k) => v !== null && fisic[k]);
  const escala = sans.length ? sans : finits;
  let [a, b] = escala.reduce(([lo, hi], v) => [Math.min(lo, v), Math.max(hi, v)], [Infinity, -Infinity]);
  if (!(b > a)) [a, b] = [a - 1, b + 1];
  const t1 = Math.max(hores[hores.length - 1], 1e-9);
  const x = (t) => m.esquerra + (t / t1) * (w - m.esquerra - m.dreta);
  const y = (v) => h - m.baix - ((Math.min(b, Math.max(a, v)) - a) / (b - a)) * (h - m.dalt - m.baix);
  const eixos = element(svg, "g", { "font-size": 10, "font-family": "sans-serif", fill: "#333" });
  element(eixos, "rect", { x: m.esquerra, y: m.dalt, width: w - m.esquerra - m.dreta, height: h - m.dalt - m.baix, fill: "none", stroke: "#aaa" });
  for (const v of marques(a, b, 4))
    element(eixos, "text", { x: m.esquerra - 4, y: y(v) + 3, "text-anchor": "end" }, escriure(v));
  for (const t of marques(0, t1, 8))
    element(eixos, "text", { x: x(t), y: h - m.baix + 13, "text-anchor": "middle" }, String(+t.toPrecision(6)));
  element(eixos, "text", { x: w - m.dreta, y: h - 3, "text-anchor": "end" }, "lead time (h)");
  // A line for each run of levels with numbers.
  let tros = [];
  const tancar = () => {
    if (tros.length) element(svg, "polyline", { class: "corba", points: tros.join(" "), fill: "none", stroke: "#1f5fa8", "stroke-width": 1.5 });
    tros = [];
  };
  valors.forEach((v, k) => {
    if (v === null) return tancar();
    tros.push(x(hores[k]).toFixed(1) + "," + y(v).toFixed(1));
  });
  tancar();
  valors.forEach((v, k) => {
    if (!fisic[k]) element(svg, "circle", { class: "nofisic", cx: x(hores[k]), cy: v === null ? m.dalt : y(v), r: 2.5, fill: "#c00" });
  });
}
