// The time of a level as the maps of morvask-plot give it: the lead time
// (+12 h in whole hours, +00:15 between them) and, when the run knows its
// start, the time it is valid for.

// The lead time of `minuts` minutes.
export function antelacio(minuts) {
  const h = Math.floor(minuts / 60);
  const r = minuts - 60 * h;
  if (r === 0) return "+" + h + " h";
  const dues = (x) => String(x).padStart(2, "0");
  return "+" + dues(h) + ":" + dues(r);
}

// The start YYYY-MM-DDTHH:MMZ as milliseconds, or null.
export function llegirinici(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})Z$/.exec(text || "");
  if (!m) return null;
  const t = Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5]);
  return Number.isFinite(t) ? t : null;
}

// The time `minuts` after the start `inici` (milliseconds), as
// YYYY-MM-DD HH:MM UTC.
export function valida(inici, minuts) {
  const d = new Date(inici + minuts * 60000).toISOString();
  return d.slice(0, 10) + " " + d.slice(11, 16) + " UTC";
}

// The key = value lines of morvask.run (or of any text of its form).
export function claus(text) {
  const r = {};
  for (const l of text.split("\n")) {
    const k = l.indexOf("=");
    if (k < 0 || l.trim().startsWith("#")) continue;
    r[l.slice(0, k).trim()] = l.slice(k + 1).trim();
  }
  return r;
}
