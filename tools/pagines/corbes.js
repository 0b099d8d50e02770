// Line charts of the diagnostics, drawn as SVG by the page itself from the
// numbers that the page writer put into it: the page needs no server and
// no library. The page writer copies this file into the pages that name it.
const SVGNS = "http://www.w3.org/2000/svg";
const COLORS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2"];

function svgelement(nom, atributs, pare) {
    const e = document.createElementNS(SVGNS, nom);
    for (const [k, v] of Object.entries(atributs)) e.setAttribute(k, v);
    if (pare) pare.appendChild(e);
    return e;
}

// A field of diagnostics.csv as a number; null where it is empty.
const valor = (s) => (s === "" ? null : Number(s));

// Round values for the ticks of an axis from a to b, about five of them,
// and how to write them.
function marques(a, b) {
    const brut = (b - a) / 5, p = Math.pow(10, Math.floor(Math.log10(brut)));
    const pas = [1, 2, 5, 10].map((m) => m * p).find((s) => s >= brut * (1 - 1e-9));
    const ordre = Math.floor(Math.log10(pas) + 1e-9);
    // Small numbers (an enstrophy) with their power of ten, as many digits
    // as the step needs.
    const exponencial = pas < 1e-3 || Math.max(Math.abs(a), Math.abs(b)) >= 1e7;
    const text = (x) => {
        if (Math.abs(x) < pas * 1e-6) return "0";
        if (!exponencial) return x.toFixed(Math.max(0, -ordre));
        return x.toExponential(Math.max(0, Math.floor(Math.log10(Math.abs(x)) + 1e-9) - ordre));
    };
    const r = [];
    for (let k = Math.ceil(a / pas - 1e-9); k * pas <= b + pas * 1e-9; k++) r.push([k * pas, text(k * pas)]);
    return r;
}

// One chart in `pare`: `series` of {nom, punts: [[x, y], ...]}, x the lead
// in hours, y null for a gap, each in its colour of COLORS.
function grafic(pare, titol, series) {
    const W = 460, H = 280, E = 78, D = 14, S = 30, B = 42;
    const svg = svgelement("svg", { width: W, height: H, viewBox: `0 0 ${W} ${H}`, role: "img", "aria-label": titol }, pare);
    svgelement("text", { x: E, y: 18, "font-size": 14, "font-weight": "bold" }, svg).textContent = titol;
    let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
    for (const s of series)
        for (const [x, y] of s.punts) {
            x0 = Math.min(x0, x), x1 = Math.max(x1, x);
            if (y !== null) (y0 = Math.min(y0, y)), (y1 = Math.max(y1, y));
        }
    if (!(y0 <= y1)) {
        svgelement("text", { x: E, y: H / 2, "font-size": 12 }, svg).textContent = "no values";
        return svg;
    }
    if (x0 === x1) x1 = x0 + 1;
    if (y0 === y1) {
        const m = Math.abs(y0) * 0.01 || 1;
        (y0 -= m), (y1 += m);
    }
    const X = (x) => E + ((x - x0) / (x1 - x0)) * (W - E - D);
    const Y = (y) => H - B - ((y - y0) / (y1 - y0)) * (H - S - B);
    const reixa = { stroke: "#ddd", "stroke-width": 1 };
    for (const [t, text] of marques(y0, y1)) {
        svgelement("line", { x1: E, x2: W - D, y1: Y(t), y2: Y(t), ...reixa }, svg);
        svgelement("text", { x: E - 5, y: Y(t) + 4, "font-size": 11, "text-anchor": "end" }, svg).textContent = text;
    }
    for (const [t, text] of marques(x0, x1)) {
        svgelement("line", { x1: X(t), x2: X(t), y1: S, y2: H - B, ...reixa }, svg);
        svgelement("text", { x: X(t), y: H - B + 15, "font-size": 11, "text-anchor": "middle" }, svg).textContent = text;
    }
    svgelement("rect", { x: E, y: S, width: W - E - D, height: H - S - B, fill: "none", stroke: "#888" }, svg);
    svgelement("text", { x: (E + W - D) / 2, y: H - 6, "font-size": 12, "text-anchor": "middle" }, svg).textContent = "lead (h)";
    series.forEach((s, k) => {
        const color = COLORS[k % COLORS.length];
        let tros = [];
        // A run of points without a gap is a line; a point alone a dot.
        const tanca = () => {
            if (tros.length > 1) svgelement("polyline", { points: tros.join(" "), fill: "none", stroke: color, "stroke-width": 1.5 }, svg);
            else if (tros.length === 1) svgelement("circle", { cx: tros[0].split(",")[0], cy: tros[0].split(",")[1], r: 2, fill: color }, svg);
            tros = [];
        };
        for (const [x, y] of s.punts) {
            if (y === null) tanca();
            else tros.push(X(x).toFixed(2) + "," + Y(y).toFixed(2));
        }
        tanca();
    });
    return svg;
}

// The three charts of a run's diagnostics into `pare`: each member is
// {nom, dt (minutes), nivells: [[mean height, kinetic energy, enstrophy,
// physical], ...] as the CSV writes them}. A level that is not physical is
// left out of the curves. Returns how many levels were left out.
function corbes(pare, membres) {
    const quines = [
        ["Mean height (m)", 0],
        ["Kinetic energy (m\u00b2 s\u207b\u00b2)", 1],
        ["Enstrophy (s\u207b\u00b2)", 2],
    ];
    let fora = 0;
    for (const m of membres) for (const n of m.nivells) fora += n[3] !== "1";
    // One legend for the three, above them.
    if (membres.length > 1) {
        const llegenda = document.createElement("p");
        llegenda.style.flexBasis = "100%";
        membres.forEach((m, k) => {
            const mostra = document.createElement("span");
            mostra.style.cssText = "display: inline-block; width: 2em; height: 0; vertical-align: middle; margin: 0 0.4em 0 1em; border-top: 3px solid " + COLORS[k % COLORS.length];
            llegenda.append(mostra, m.nom);
        });
        pare.appendChild(llegenda);
    }
    for (const [titol, c] of quines)
        grafic(
            pare,
            titol,
            membres.map((m) => ({
                nom: m.nom,
                punts: m.nivells.map((n, k) => [(k * Number(m.dt)) / 60, n[3] === "1" ? valor(n[c]) : null]),
            }))
        );
    return fora;
}
