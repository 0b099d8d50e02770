// What a reader needs around the map: the latitude and longitude lines
// and their labels, the frame's title, and the key of its colours in
// metres. Drawn in SVG over the canvas, so that the text stays sharp.
import { color } from "./mapa.js";

const NS = "http://www.w3.org/2000/svg";

export function element(pare, nom, atributs, text) {
  const e = document.createElementNS(NS, nom);
  for (const [k, v] of Object.entries(atributs)) e.setAttribute(k, String(v));
  if (text !== undefined) e.textContent = text;
  pare.appendChild(e);
  return e;
}

// Round degrees from a to b, at the widest of the usual spacings that
// gives four lines, or else three, when the span has room for them.
export function graus(a, b) {
  const passos = [30, 20, 15, 10, 5, 2, 1];
  const linies = (p) => {
    const l = [];
    for (let x = Math.ceil(a / p - 1e-9) * p; x <= b + 1e-9; x += p) l.push(x);
    return l;
  };
  for (const minim of [4, 3]) for (const p of passos) if (linies(p).length >= minim) return linies(p);
  return linies(1);
}

const nomlat = (x) => (x === 0 ? "0°" : Math.abs(x) + "°" + (x > 0 ? "N" : "S"));
function nomlon(x) {
  const l = ((((x + 180) % 360) + 360) % 360) - 180;
  return l === 0 || l === -180 ? (l === 0 ? "0°" : "180°") : Math.abs(l) + "°" + (l > 0 ? "E" : "W");
}

// The lines and labels over the map that dibuixar drew (its return value
// `m`), and the title, in `svg` of the canvas's size.
export function marc(svg, m, titol, avis) {
  svg.replaceChildren();
  const { x0, y0, x1, y1 } = m.caixa;
  const linies = element(svg, "g", { stroke: "#000", "stroke-opacity": 0.25, "stroke-dasharray": "2 3" });
  const etiquetes = element(svg, "g", { "font-size": 11, "font-family": "sans-serif", fill: "#222" });
  for (const lat of graus(m.lat[0], m.lat[1])) {
    const y = m.proj([m.lon[0], lat])[1];
    element(linies, "line", { x1: x0, x2: x1, y1: y, y2: y });
    element(etiquetes, "text", { class: "lat", x: x0 - 4, y: y + 4, "text-anchor": "end" }, nomlat(lat));
  }
  for (const lon of graus(m.lon[0], m.lon[1])) {
    const x = m.proj([lon, m.lat[0]])[0];
    element(linies, "line", { x1: x, x2: x, y1: y0, y2: y1 });
    element(etiquetes, "text", { class: "lon", x, y: y1 + 15, "text-anchor": "middle" }, nomlon(lon));
  }
  element(svg, "text", { class: "titol", x: x0, y: y0 - 9, "font-size": 14, "font-family": "sans-serif" }, titol);
  if (avis)
    element(svg, "text", { class: "avis", x: x1, y: y0 - 9, "text-anchor": "end", "font-size": 13, "font-weight": "bold", "font-family": "sans-serif", fill: "#b00" }, avis);
}

// The key of the bands of contour levels ll, in `svg`: a box per band, in
// the map's colour, with the heights between them.
export function clau(svg, ll) {
  svg.replaceChildren();
  const amplada = Number(svg.getAttribute("width"));
  const esquerra = 48;
  const dreta = 60;
  const n = ll.length;
  const pas = (amplada - esquerra - dreta) / Math.max(1, n);
  // Every band is a colour; at most about fifteen heights are written.
  const cada = Math.max(1, Math.ceil((n + 1) / 15));
  for (let k = 0; k < n; k++)
    element(svg, "rect", { class: "banda", x: esquerra + k * pas, y: 4, width: pas + 0.5, height: 14, fill: color(k, n) });
  element(svg, "rect", { x: esquerra, y: 4, width: pas * n, height: 14, fill: "none", stroke: "#888" });
  const text = element(svg, "g", { "font-size": 11, "font-family": "sans-serif", "text-anchor": "middle" });
  // Band k is from ll[k] up (the last has no top).
  for (let k = 0; k < n; k += cada) element(text, "text", { x: esquerra + k * pas, y: 32 }, String(Math.round(ll[k])));
  element(text, "text", { x: esquerra + n * pas + 8, y: 16, "text-anchor": "start" }, "m");
}
