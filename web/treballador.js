// The page's worker: one run of the program (morvask-web.js, put before
// this file at build time) in files of its own in memory. The page sends
// morvask.txt (its bytes, or the example's text), morvask.ctl and the
// answers; the worker sends back each console line as it comes, then the
// exit status and the files, or, when the run fails in the browser
// itself, why. While the run goes on it also sends, a few times a second,
// the sweeps of the solve in progress and the levels written since it
// last did, with morvask.ctl and morvask.run as an interruption would
// leave them: what the page keeps when the user stops the run, for the
// page cannot reach the worker's files once it has ended the worker.
/* global morvaskmodul */
let acabat = false;

// What stopped the run, in words: a C++ exception reaches here as the
// address of its object.
function motiu(err) {
  if (typeof err === "number") return "the program stopped on a C++ exception it does not catch";
  return err instanceof Error ? err.toString() : String(err);
}

// A failure of the run in the browser (an exception out of the program or
// of its files in memory, or of sending them back): the page says why and
// lets the user run again. Said once, as the end is.
function fallada(err) {
  if (acabat) return;
  acabat = true;
  self.postMessage({ tipus: "fallada", motiu: motiu(err) });
}

// Whether the program's heap last failed to grow: an abort then is for
// want of memory.
let sensememoria = false;
const creixer = WebAssembly.Memory.prototype.grow;
WebAssembly.Memory.prototype.grow = function (pagines) {
  try {
    const r = creixer.call(this, pagines);
    sensememoria = false;
    return r;
  } catch (err) {
    sensememoria = true;
    throw err;
  }
};

// Anything else thrown in the worker, which the page would never hear of.
self.addEventListener("unhandledrejection", (e) => {
  e.preventDefault();
  fallada(e.reason);
});
self.addEventListener("error", (e) => {
  e.preventDefault();
  fallada(e.error === undefined ? e.message : e.error);
});

self.onmessage = (e) => {
  const { txt, ctl, inici, respostes } = e.data;
  const entrada = new TextEncoder().encode(respostes);
  let llegits = 0;
  const carpeta = "/execucio";

  // A file's bytes as the page gets them: the file's own, not a copy (of
  // a morvask.dat of a gigabyte); the files in memory keep them in
  // node.contents, of which the first usedBytes are the file.
  const llegir = (FS, nom) => {
    if (!FS) return null; // aborted before its files were made
    try {
      const { node } = FS.lookupPath(carpeta + "/" + nom);
      const c = node.contents;
      if (c instanceof Uint8Array && c.length >= node.usedBytes) return c.subarray(0, node.usedBytes);
      return FS.readFile(carpeta + "/" + nom);
    } catch (err) {
      // A file the run did not write is missing; any other failure is
      // the run's.
      if (!(err instanceof FS.ErrnoError)) throw err;
      return null;
    }
  };

  // The files are moved to the page, not cloned.
  const acabar = (FS, estat, avis) => {
    if (acabat) return;
    try {
      const fitxers = {};
      for (const nom of ["morvask.dat", "morvask.ctl", "morvask.run"]) fitxers[nom] = llegir(FS, nom);
      const bufers = new Set(Object.values(fitxers).filter((f) => f).map((f) => f.buffer));
      self.postMessage({ tipus: "final", estat, fitxers, avis }, [...bufers]);
      acabat = true;
    } catch (err) {
      fallada(err);
    }
  };

  // Every sweep of a solve comes here (driver/terminal_web.cpp), but the
  // page hears of it at most every AVIS milliseconds. When records were
  // written since the last time, the program is asked for morvask.run as
  // it would stand if the run stopped now, and `resum` sends it with them.
  const AVIS = 100;
  let darrer = 0;
  let registresenviats = 0;
  let bytesenviats = 0;
  let avanc = null;
  const escombrada = (comptador, registres) => {
    const ara = performance.now();
    if (ara - darrer < AVIS) return 0;
    darrer = ara;
    if (registres === registresenviats) {
      self.postMessage({ tipus: "escombrada", comptador });
      return 0;
    }
    avanc = { tipus: "avanc", comptador, registres };
    return 1;
  };
  const resum = (run) => {
    const dat = llegir(modul.FS, "morvask.dat");
    const nous = dat ? dat.slice(bytesenviats) : new Uint8Array(0);
    const m = { ...avanc, dat: nous, run };
    // The descriptor as the run's start replaced it, once.
    if (bytesenviats === 0) m.ctl = (llegir(modul.FS, "morvask.ctl") || new Uint8Array(0)).slice();
    bytesenviats += nous.length;
    registresenviats = avanc.registres;
    self.postMessage(m, [nous.buffer, run.buffer]);
  };

  const modul = {
    noInitialRun: false,
    escombrada,
    resum,
    print: (linia) => self.postMessage({ tipus: "sortida", linia }),
    printErr: (linia) => self.postMessage({ tipus: "errors", linia }),
    // The answers as a redirected standard input: then its end.
    stdin: () => (llegits < entrada.length ? entrada[llegits++] : null),
    preRun: [
      () => {
        const FS = modul.FS;
        FS.mkdir(carpeta);
        // The page's bytes become the file itself.
        FS.writeFile(carpeta + "/morvask.txt", txt, { canOwn: true });
        FS.writeFile(carpeta + "/morvask.ctl", ctl);
        // The analysis time that morvask-import writes beside morvask.txt,
        // when the user gave it: the program records it in morvask.run.
        if (inici) FS.writeFile(carpeta + "/morvask.inici", inici);
        FS.chdir(carpeta);
      },
    ],
    onExit: (estat) => acabar(modul.FS, estat),
    // An abort ends the run as SIGABRT would, with what it has written.
    onAbort: (que) => {
      const perque = sensememoria ? "out of memory: its heap could not grow" : String(que || "");
      acabar(modul.FS, 134, "the program aborted" + (perque ? " (" + perque + ")" : ""));
    },
    // What the program throws and does not catch ends here: the run is
    // started from a promise that would keep it to itself.
    quit: (estat, err) => {
      if (!(err && err.name === "ExitStatus")) fallada(err);
      throw err;
    },
  };
  morvaskmodul(modul).catch(fallada);
};
