// The levels of a run as filled-contour lat-lon maps with coastlines: the
// grid from the run's morvask.ctl, the heights from its morvask.dat.
import { contours } from "d3-contour";
import { geoIdentity, geoPath } from "d3-geo";
import { interpolateRdYlBu } from "d3-scale-chromatic";
import { mesh } from "topojson-client";
import terra from "world-atlas/land-110m.json";

// The coastlines, cut where a line jumps across the date line, so that no
// segment runs across the whole map.
const costes = mesh(terra, terra.objects.land).coordinates.flatMap((l) => {
  const trossos = [[l[0]]];
  for (let i = 1; i < l.length; i++) {
    if (Math.abs(l[i][0] - l[i - 1][0]) > 180) trossos.push([]);
    trossos[trossos.length - 1].push(l[i]);
  }
  return trossos.filter((t) => t.length > 1);
});

// XDEF and YDEF of a LINEAR descriptor, and its UNDEF.
export function graella(ctl) {
  const eix = (nom) => {
    const m = ctl.match(new RegExp("^\\s*" + nom + "\\s+(\\d+)\\s+LINEAR\\s+(\\S+)\\s+(\\S+)", "im"));
    if (!m) throw new Error("morvask.ctl has no linear " + nom);
    return { n: Number(m[1]), inici: Number(m[2]), pas: Number(m[3]) };
  };
  const u = ctl.match(/^\s*UNDEF\s+(\S+)/im);
  return { x: eix("XDEF"), y: eix("YDEF"), undef: u ? Number(u[1]) : NaN };
}

// The complete levels of morvask.dat: little-endian 32-bit floats, one
// row of longitudes after another, the first latitude first. A level is
// read out when it is drawn: copies of every level at once would take
// twice as much memory as morvask.dat itself.
export function nivells(dat, g) {
  const punts = g.x.n * g.y.n;
  const n = Math.floor(dat.byteLength / (4 * punts));
  const vista = new DataView(dat.buffer, dat.byteOffset, dat.byteLength);
  const valor = (i) => {
    const z = vista.getFloat32(4 * i, true);
    return z === g.undef ? NaN : z;
  };
  return {
    length: n,
    nivell(k) {
      const v = new Float64Array(punts);
      for (let i = 0; i < punts; i++) v[i] = valor(k * punts + i);
      return v;
    },
    // The lowest and the highest height of the levels k for which
    // quins(k) holds.
    extrems(quins) {
      let min = Infinity;
      let max = -Infinity;
      for (let k = 0; k < n; k++) {
        if (!quins(k)) continue;
        for (let i = k * punts; i < (k + 1) * punts; i++) {
          const z = valor(i);
          if (Number.isFinite(z)) {
            if (z < min) min = z;
            if (z > max) max = z;
          }
        }
      }
      return [min, max];
    },
  };
}

// One set of contour levels for the whole run, so that the colours of
// the frames compare: every 60 m (the usual 500 hPa interval) when that
// gives a readable number of bands. The physical levels set them when
// there are any (fisic[k] for level k): the heights of a run that blew up
// would leave one band for the whole of every sound level.
export function llindars(llista, fisic) {
  const alguns = fisic.some((f) => f);
  const [min, max] = llista.extrems((k) => !alguns || fisic[k]);
  if (!(max > min)) return [min];
  let pas = 60;
  if ((max - min) / pas > 40 || (max - min) / pas < 4) pas = (max - min) / 20;
  const l = [];
  for (let t = Math.floor(min / pas) * pas; t <= max; t += pas) l.push(t);
  return l;
}

// Room around the map for the latitude and longitude labels and the
// frame's title (marc.js), in canvas pixels.
export const MARGES = { esquerra: 48, dreta: 14, dalt: 30, baix: 26 };

// The colour of band k of n: blue low, red high.
export const color = (k, n) => interpolateRdYlBu(1 - k / Math.max(1, n - 1));

// Draws level v with contour levels ll; returns the projection and the
// map's box in pixels, for the labels drawn over it.
export function dibuixar(canvas, g, v, ll) {
  const ctx = canvas.getContext("2d");
  const w = canvas.width;
  const h = canvas.height;
  const lon0 = g.x.inici;
  const lon1 = g.x.inici + (g.x.n - 1) * g.x.pas;
  const lat0 = g.y.inici;
  const lat1 = g.y.inici + (g.y.n - 1) * g.y.pas;
  // Longitude and latitude as plane coordinates: a lat-lon map, north up.
  const caixa = { type: "LineString", coordinates: [[Math.min(lon0, lon1), Math.min(lat0, lat1)], [Math.max(lon0, lon1), Math.max(lat0, lat1)]] };
  const proj = geoIdentity().reflectY(true).fitExtent([[MARGES.esquerra, MARGES.dalt], [w - MARGES.dreta, h - MARGES.baix]], caixa);
  const camí = geoPath(proj, ctx);
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, w, h);
  // Grid cell (i, j) of the contours is the point at lon0 + i dlon,
  // lat0 + j dlat (d3-contour puts a value at its cell's centre).
  const agraella = (c) => [lon0 + (c[0] - 0.5) * g.x.pas, lat0 + (c[1] - 0.5) * g.y.pas];
  const bandes = contours().size([g.x.n, g.y.n]).thresholds(ll)(v);
  const [b0, b1] = proj([Math.min(lon0, lon1), Math.max(lat0, lat1)]);
  const [c0, c1] = proj([Math.max(lon0, lon1), Math.min(lat0, lat1)]);
  ctx.save();
  ctx.beginPath();
  ctx.rect(b0, b1, c0 - b0, c1 - b1);
  ctx.clip();
  bandes.forEach((b, k) => {
    const geo = { type: "MultiPolygon", coordinates: b.coordinates.map((p) => p.map((a) => a.map(agraella))) };
    ctx.beginPath();
    camí(geo);
    ctx.fillStyle = color(k, ll.length);
    ctx.fill();
  });
  // The coastlines, repeated a turn either way for grids past 180 degrees.
  ctx.strokeStyle = "#222";
  ctx.lineWidth = 0.8;
  for (const d of [-360, 0, 360]) {
    const linies = { type: "MultiLineString", coordinates: costes.map((l) => l.map((p) => [p[0] + d, p[1]])) };
    ctx.beginPath();
    camí(linies);
    ctx.stroke();
  }
  ctx.restore();
  ctx.strokeStyle = "#888";
  ctx.strokeRect(b0, b1, c0 - b0, c1 - b1);
  return {
    proj,
    caixa: { x0: b0, y0: b1, x1: c0, y1: c1 },
    lon: [Math.min(lon0, lon1), Math.max(lon0, lon1)],
    lat: [Math.min(lat0, lat1), Math.max(lat0, lat1)],
  };
}
