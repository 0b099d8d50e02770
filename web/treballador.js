// The page's worker: one run of the program (morvask-web.js, put before
// this file at build time) in files of its own in memory. The page sends
// morvask.txt, morvask.ctl and the answers; the worker sends back each
// console line as it comes, then the exit status and the files.
/* global morvaskmodul */
self.onmessage = (e) => {
  const { txt, ctl, respostes } = e.data;
  const entrada = new TextEncoder().encode(respostes);
  let llegits = 0;
  let acabat = false;
  const carpeta = "/execucio";

  const llegir = (FS, nom) => {
    try {
      return FS.readFile(carpeta + "/" + nom);
    } catch (err) {
      return null;
    }
  };

  const acabar = (FS, estat) => {
    if (acabat) return;
    acabat = true;
    const fitxers = {};
    for (const nom of ["morvask.dat", "morvask.ctl", "morvask.run"]) fitxers[nom] = llegir(FS, nom);
    self.postMessage({ tipus: "final", estat, fitxers });
  };

  const modul = {
    noInitialRun: false,
    print: (linia) => self.postMessage({ tipus: "sortida", linia }),
    printErr: (linia) => self.postMessage({ tipus: "errors", linia }),
    // The answers as a redirected standard input: then its end.
    stdin: () => (llegits < entrada.length ? entrada[llegits++] : null),
    preRun: [
      () => {
        const FS = modul.FS;
        FS.mkdir(carpeta);
        FS.writeFile(carpeta + "/morvask.txt", txt);
        FS.writeFile(carpeta + "/morvask.ctl", ctl);
        FS.chdir(carpeta);
      },
    ],
    onExit: (estat) => acabar(modul.FS, estat),
    onAbort: (motiu) => {
      self.postMessage({ tipus: "errors", linia: String(motiu) });
      acabar(modul.FS, 134);
    },
  };
  morvaskmodul(modul);
};
