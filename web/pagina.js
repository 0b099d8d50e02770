// The page: the analysis and the answers, the run in a worker, then the
// levels as maps and the run's diagnostics as curves. The user may stop a
// run: the page keeps the levels it has. index.html?exemple=1&respostes=
// 1,10,1,s,n runs at load (for a headless browser), with &inici=
// YYYY-MM-DDTHH:MMZ as the analysis time: the MD5 of morvask.dat goes to
// #md5, the exit status to #estat.
import md5 from "js-md5";
import exemple from "./morvask.txt";
import plantilla from "./morvask.ctl";
import fontworker from "./treballador.font";
import { dibuixar, graella, llindars, nivells } from "./mapa.js";
import { clau, marc } from "./marc.js";
import { corba } from "./corbes.js";
import { csv, diagnosi } from "./diagnosi.js";
import { antelacio, claus, llegirinici, valida } from "./temps.js";
import preguntes from "./opcions.json";
import { maxpunts } from "./malla.json";
import { alcadaminima, alcadamaxima, maxescombrades } from "./constants.json";

const $ = (id) => document.getElementById(id);

// What the page can hold. Chromium reads a file in one piece, and moves
// one buffer to or from a worker, only below 2 GiB: beyond, the read or
// the move fails. Half of that, for the picked morvask.txt and for
// morvask.dat each, leaves room for what a run holds besides: the
// analysis in the worker for the whole run; morvask.dat in the worker's
// files with room to grow (an eighth more, and its old copy while it
// grows), and its levels copied to the page as they come, for a stop; at
// the end moved to the page for the MD5 and the maps (the copies go), and
// copied once more for its download.
const MAXIMTXT = 2 ** 30; // bytes of a picked morvask.txt
const MAXIMDAT = 2 ** 30; // bytes of morvask.dat
const GIB = "1 GiB";

// A worker from the page's own text: a page opened from disk may start
// no worker from a file.
const urlworker = URL.createObjectURL(new Blob([fontworker], { type: "text/javascript" }));

// The questions come from the table of options (web/opcions.cpp writes
// them into index.html and opcions.json): a question is asked when its
// condition's control holds the answer that asks it.
const preguntada = (p) => !p.si || $(p.si.control).value === p.si.resposta;

// The answers as the program reads them, one a line: a count above its
// threshold also confirms itself.
function respostesformulari() {
  const r = [];
  for (const p of preguntes) {
    if (!preguntada(p)) continue;
    r.push($(p.control).value);
    if (p.forma === "compte" && Number($(p.control).value) > p.llindar) r.push("s");
  }
  return r;
}

// Where the count is among the answers: the questions before it are
// always asked, one answer each.
const icompte = preguntes.findIndex((p) => p.forma === "compte");

// The analysis: the example's text, or the bytes of the picked file, as
// the program reads them.
async function analisi() {
  if (document.querySelector("input[name=origen]:checked").value === "exemple") return exemple;
  const f = $("fitxer").files[0];
  if (!f) throw new Error("Choose a morvask.txt first.");
  if (f.size > MAXIMTXT)
    throw new Error(
      "morvask.txt has " + f.size + " bytes: the page reads an analysis of at most " + MAXIMTXT +
        " bytes (" + GIB + "), which it keeps in memory for the whole run; no run was started.",
    );
  try {
    return new Uint8Array(await f.arrayBuffer());
  } catch (err) {
    throw new Error("morvask.txt could not be read: " + err.message);
  }
}

// The analysis time, as morvask-import writes it in morvask.inici beside
// morvask.txt: the picked file's bytes, which the program reads and
// judges, or "" for none.
async function fitxerinici() {
  const f = $("fitxerinici").files[0];
  if (!f) return "";
  try {
    return new Uint8Array(await f.arrayBuffer());
  } catch (err) {
    throw new Error("morvask.inici could not be read: " + err.message);
  }
}

// Columns and rows as the program takes them from header values 1 and 4
// (io/camp.cpp), when the six values read and give a grid it runs;
// otherwise null, and the program itself says what is wrong.
function malla(txt) {
  const espai = (c) => c === 32 || (c >= 9 && c <= 13);
  const codi = typeof txt === "string" ? (i) => txt.charCodeAt(i) : (i) => txt[i];
  const valors = [];
  for (let i = 0; valors.length < 6; ) {
    while (i < txt.length && espai(codi(i))) i++;
    if (i === txt.length) return null;
    let token = "";
    for (; i < txt.length && !espai(codi(i)); i++) {
      if (token.length === 1000) return null;
      token += String.fromCharCode(codi(i));
    }
    if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(token)) return null;
    const v = Math.fround(Number(token));
    valors.push(v >= -(2 ** 31) && v < 2 ** 31 ? Math.trunc(v) : -(2 ** 31));
  }
  const [cols, , , files] = valors;
  return cols >= 1 && cols <= maxpunts && files >= 1 && files <= maxpunts ? { cols, files } : null;
}

// Why the page will not run what it cannot hold, or "": morvask.dat holds
// one record of files x cols 32-bit floats per time level (two at the
// least), and the count is read as the program reads it.
function refusada(txt, respostes) {
  const m = malla(txt);
  const c = /^\s*([+-]?\d+)/.exec(respostes[icompte] || "");
  if (!m || !c || Number(c[1]) < -(2 ** 31) || Number(c[1]) >= 2 ** 31) return "";
  const registre = 4 * m.cols * m.files;
  const nivellsdat = Math.max(Number(c[1]), 2);
  if (nivellsdat * registre <= MAXIMDAT) return "";
  const de = (n, nom) => n + " " + nom + (n === 1 ? "" : "s");
  return (
    nivellsdat + " levels of this grid of " + de(m.cols, "column") + " and " + de(m.files, "row") +
    " make a morvask.dat of " + nivellsdat * registre + " bytes: the page holds at most " + MAXIMDAT + " bytes (" +
    GIB + ") of it, " + Math.floor(MAXIMDAT / registre) + " levels of this grid; no run was started."
  );
}

let reproduccio = null;
let mostrar = () => {};

const text = (bytes) => new TextDecoder().decode(bytes);

// Level numbers as runs: "2-5, 9".
function trams(ks) {
  const r = [];
  for (let i = 0; i < ks.length; ) {
    let j = i;
    while (j + 1 < ks.length && ks[j + 1] === ks[j] + 1) j++;
    r.push(ks[i] === ks[j] ? String(ks[i]) : ks[i] + "-" + ks[j]);
    i = j + 1;
  }
  return r.join(", ");
}

const MOTIUS = {
  nofinit: "not physical: a height is not finite",
  foradebanda: "not physical: heights outside " + alcadaminima + "-" + alcadamaxima + " m",
};

// A run's files on the page, from a run that ended or was stopped: the
// downloads, the MD5 of morvask.dat, the maps with their time and key, the
// levels that are not physical, and the curves.
function baixada(id, f) {
  const a = $(id);
  if (a.href) URL.revokeObjectURL(a.href);
  if (f) a.href = URL.createObjectURL(new Blob([f], { type: "application/octet-stream" }));
  else a.removeAttribute("href");
}

function mostrarfitxers(fitxers) {
  const dat = fitxers["morvask.dat"];
  $("md5").textContent = dat ? md5(dat) : "";
  for (const nom of ["dat", "ctl", "run"]) baixada("baixar-" + nom, fitxers["morvask." + nom]);
  baixada("baixar-diag", null);
  if (!dat || !fitxers["morvask.ctl"]) return;
  const g = graella(text(fitxers["morvask.ctl"]));
  const llista = nivells(dat, g);
  if (llista.length === 0) return;
  // The time step, the start and the rotation as the run recorded them.
  const run = fitxers["morvask.run"] ? claus(text(fitxers["morvask.run"])) : {};
  const dt = Number.isFinite(Number(run.dtmin)) && run.dtmin !== "" ? Number(run.dtmin) : null;
  const inici = llegirinici(run.inici);
  const nf = Number.isFinite(Number(run.nf)) && run.nf !== "" ? Number(run.nf) : 1;
  const diag = diagnosi(dat, g, nf);
  baixada("baixar-diag", csv(diag, dt, inici));
  const fisics = diag.map((d) => d.fisic === "si");
  const ll = llindars(llista, fisics);
  const quan = (k) =>
    "level " + (k + 1) + " of " + llista.length +
    (dt === null ? "" : ", " + antelacio(k * dt)) +
    (dt === null || inici === null ? "" : ", valid " + valida(inici, k * dt));
  const control = $("nivell");
  control.max = String(llista.length - 1);
  control.value = "0";
  mostrar = () => {
    const k = Number(control.value);
    const m = dibuixar($("mapa"), g, llista.nivell(k), ll);
    marc($("marc"), m, "500 hPa height (m), " + quan(k), MOTIUS[diag[k].fisic]);
    $("nomnivell").textContent = quan(k);
  };
  clau($("clau"), ll);
  const dolents = diag.filter((d) => d.fisic !== "si").map((d) => d.nivell);
  $("nofisics").textContent = dolents.length
    ? "Not physical (a height not finite, or outside " + alcadaminima + "-" + alcadamaxima + " m): level" +
      (dolents.length === 1 ? " " : "s ") + trams(dolents) + " of " + llista.length + "."
    : "";
  const hores = diag.map((d, k) => (dt === null ? k : (k * dt) / 60));
  corba($("corba-mitjana"), hores, diag.map((d) => d.mitjana), fisics, "Mean height (m)");
  corba($("corba-energia"), hores, diag.map((d) => d.energia), fisics, "Kinetic energy (m² s⁻²)");
  corba($("corba-enstrofia"), hores, diag.map((d) => d.enstrofia), fisics, "Enstrophy (s⁻²)");
  $("resultats").classList.remove("amagat");
  mostrar();
}

// The bytes of the pieces one after another.
function junts(trossos) {
  const r = new Uint8Array(trossos.reduce((n, t) => n + t.length, 0));
  let k = 0;
  for (const t of trossos) {
    r.set(t, k);
    k += t.length;
  }
  return r;
}

function executar(txt, respostes, inici) {
  const comencament = performance.now();
  for (const id of ["missatge", "consola", "estat", "md5", "durada", "comptador", "pas", "nofisics"]) $(id).textContent = "";
  $("resultats").classList.add("amagat");
  const motiu = refusada(txt, respostes);
  if (motiu) {
    $("missatge").textContent = motiu;
    $("executar").disabled = false;
    return;
  }
  $("progres").classList.remove("amagat");
  // The levels the run writes: the count, two at the least.
  const n = Math.max(2, Number(respostes[icompte]) || 0);
  $("barra").value = 0;
  $("executar").disabled = true;
  $("aturar").disabled = false;
  $("aturar").classList.remove("amagat");
  const w = new Worker(urlworker);
  const durada = () => ((performance.now() - comencament) / 1000).toFixed(2) + " s";
  // What the worker sent of its files while it ran, for a stop.
  let parcial = { trossos: [], ctl: null, run: null };
  let passos = 0;
  let escombrades = "";
  // The end of the run, once: the worker goes, Run is back.
  let acabada = false;
  const acabar = () => {
    if (acabada) return false;
    acabada = true;
    w.terminate();
    $("executar").disabled = false;
    $("aturar").disabled = true;
    $("aturar").classList.add("amagat");
    $("aturar").onclick = null;
    return true;
  };
  const aturada = (motiu) => {
    if (acabar()) $("missatge").textContent += "The worker stopped: " + motiu + "\n";
  };
  // A step's end, from its console lines: the levels written so far.
  const nivell = (escrits) => {
    $("pas").textContent = "level " + escrits + " of " + n;
    $("barra").value = escrits / n;
  };
  w.onmessage = (e) => {
    const m = e.data;
    if (m.tipus === "sortida" || m.tipus === "errors") {
      $("consola").textContent += m.linia + "\n";
      if (m.tipus === "errors") $("missatge").textContent += m.linia + "\n";
      const c = m.linia.match(/^Comptador=(\d+)/);
      if (c) escombrades = c[1];
      const p = m.linia.match(/^Interval=(\d+)/);
      if (p) {
        passos = Number(p[1]);
        nivell(passos + 1);
        $("comptador").textContent = "step " + passos + " took " + escombrades + " sweeps";
      }
    } else if (m.tipus === "escombrada" || m.tipus === "avanc") {
      // The solve of the next step, as it goes.
      $("comptador").textContent =
        "step " + (passos + 1) + ": sweep " + m.comptador + " (a solve stops past " + maxescombrades + ")";
      if (m.tipus === "avanc") {
        parcial.trossos.push(m.dat);
        parcial.run = m.run;
        if (m.ctl) parcial.ctl = m.ctl;
      }
    } else if (m.tipus === "final") {
      if (!acabar()) return;
      parcial = null;
      $("durada").textContent = durada();
      $("estat").textContent = String(m.estat);
      // No solve goes on any more.
      $("comptador").textContent = m.estat === 0 ? "done" : "ended";
      if (m.avis) $("missatge").textContent += "The worker stopped: " + m.avis + "\n";
      try {
        mostrarfitxers(m.fitxers);
      } catch (err) {
        $("missatge").textContent += "The page could not show the run's files: " + err + "\n";
      }
    } else if (m.tipus === "fallada") {
      aturada(m.motiu);
    }
  };
  w.onmessageerror = () => aturada("a message from it could not be read");
  w.onerror = (e) => {
    e.preventDefault();
    aturada(e.message);
  };
  // Stop: the worker ends at once, in the middle of a solve if need be,
  // and the page keeps what it had sent, with morvask.run as the program
  // leaves it when it is interrupted.
  $("aturar").onclick = () => {
    const p = parcial;
    if (!acabar()) return;
    $("durada").textContent = durada();
    $("estat").textContent = "none: stopped";
    $("comptador").textContent = "stopped";
    const dat = junts(p.trossos);
    const registre = p.ctl ? 4 * graella(text(p.ctl)).x.n * graella(text(p.ctl)).y.n : 0;
    const tinc = registre ? dat.length / registre : 0;
    $("missatge").textContent +=
      "The run was stopped at your request. " +
      (tinc
        ? "The page keeps the " + tinc + " of " + n + " levels that had reached it; its morvask.run says final = interromput.\n"
        : "No level had reached the page: there is nothing to keep.\n");
    if (tinc) {
      nivell(tinc);
      mostrarfitxers({ "morvask.dat": dat, "morvask.ctl": p.ctl, "morvask.run": p.run });
    }
  };
  // The picked file's bytes go to the worker, not a copy of them.
  const moguts = typeof txt === "string" ? [] : [txt.buffer];
  w.postMessage({ txt, ctl: plantilla, inici, respostes: respostes.join("\n") + "\n" }, moguts);
}

// A block of questions shows only while its condition holds.
const grups = new Map();
for (const p of preguntes) if (p.grup && !grups.has(p.grup)) grups.set(p.grup, p);
for (const [grup, p] of grups)
  $(p.si.control).addEventListener("change", () => $(grup).classList.toggle("amagat", !preguntada(p)));
$("fitxer").addEventListener("change", () => {
  document.querySelector("input[name=origen][value=propi]").checked = true;
});
$("executar").addEventListener("click", async () => {
  // No second run while a large file is still being read.
  $("executar").disabled = true;
  try {
    executar(await analisi(), respostesformulari(), await fitxerinici());
  } catch (err) {
    $("missatge").textContent = err.message;
    $("executar").disabled = false;
  }
});
$("nivell").addEventListener("input", () => mostrar());
$("reproduir").addEventListener("click", () => {
  if (reproduccio) {
    clearInterval(reproduccio);
    reproduccio = null;
    $("reproduir").textContent = "Play";
    return;
  }
  $("reproduir").textContent = "Pause";
  reproduccio = setInterval(() => {
    const c = $("nivell");
    c.value = String((Number(c.value) + 1) % (Number(c.max) + 1));
    mostrar();
  }, 400);
});

const parametres = new URLSearchParams(location.search);
if (parametres.get("exemple") === "1" && parametres.has("respostes"))
  executar(exemple, parametres.get("respostes").split(","), parametres.has("inici") ? "inici = " + parametres.get("inici") + "\n" : "");
