// The page: the analysis and the answers, the run in a worker, then the
// levels as maps. index.html?exemple=1&respostes=1,10,1,s,n runs at load
// (for a headless browser): the MD5 of morvask.dat goes to #md5, the exit
// status to #estat.
import md5 from "js-md5";
import exemple from "./morvask.txt";
import plantilla from "./morvask.ctl";
import fontworker from "./treballador.font";
import { dibuixar, graella, llindars, nivells } from "./mapa.js";

const $ = (id) => document.getElementById(id);

// A worker from the page's own text: a page opened from disk may start
// no worker from a file.
const urlworker = URL.createObjectURL(new Blob([fontworker], { type: "text/javascript" }));

// The answers as the program reads them, one a line.
function respostesformulari() {
  const r = [$("interval").value, $("intervals").value];
  if (Number($("intervals").value) > 100) r.push("s");
  r.push($("rotacio").value, $("hemisferi").value);
  if ($("hemisferi").value === "s") r.push($("treurefiltre").value);
  else r.push($("posarfiltre").value, $("canvisigne").value, $("equador").value);
  return r;
}

async function analisi() {
  if (document.querySelector("input[name=origen]:checked").value === "exemple") return exemple;
  const f = $("fitxer").files[0];
  if (!f) throw new Error("Choose a morvask.txt first.");
  return await f.text();
}

let reproduccio = null;
let mostrar = () => {};

function final(estat, fitxers, inici) {
  $("durada").textContent = ((performance.now() - inici) / 1000).toFixed(2) + " s";
  $("estat").textContent = String(estat);
  const dat = fitxers["morvask.dat"];
  $("md5").textContent = dat ? md5(dat) : "";
  for (const nom of ["dat", "ctl", "run"]) {
    const a = $("baixar-" + nom);
    const f = fitxers["morvask." + nom];
    if (a.href) URL.revokeObjectURL(a.href);
    if (f) a.href = URL.createObjectURL(new Blob([f], { type: "application/octet-stream" }));
    else a.removeAttribute("href");
  }
  if (!dat || !fitxers["morvask.ctl"]) return;
  const g = graella(new TextDecoder().decode(fitxers["morvask.ctl"]));
  const llista = nivells(dat, g);
  if (llista.length === 0) return;
  const ll = llindars(llista);
  const control = $("nivell");
  control.max = String(llista.length - 1);
  control.value = "0";
  mostrar = () => {
    const k = Number(control.value);
    dibuixar($("mapa"), g, llista[k], ll);
    $("nomnivell").textContent = "level " + (k + 1) + " of " + llista.length;
  };
  $("resultats").classList.remove("amagat");
  mostrar();
}

function executar(txt, respostes) {
  const inici = performance.now();
  for (const id of ["missatge", "consola", "estat", "md5", "durada", "comptador", "pas"]) $(id).textContent = "";
  $("resultats").classList.add("amagat");
  $("progres").classList.remove("amagat");
  const n = Number(respostes[1]) || 1;
  $("barra").value = 0;
  $("executar").disabled = true;
  const w = new Worker(urlworker);
  w.onmessage = (e) => {
    const m = e.data;
    if (m.tipus === "sortida" || m.tipus === "errors") {
      $("consola").textContent += m.linia + "\n";
      if (m.tipus === "errors") $("missatge").textContent += m.linia + "\n";
      const c = m.linia.match(/^Comptador=(\d+)/);
      if (c) $("comptador").textContent = "Comptador=" + c[1];
      const p = m.linia.match(/^Interval=(\d+)/);
      if (p) {
        $("pas").textContent = "Interval=" + p[1] + " of " + n;
        $("barra").value = Number(p[1]) / n;
      }
    } else if (m.tipus === "final") {
      w.terminate();
      $("executar").disabled = false;
      final(m.estat, m.fitxers, inici);
    }
  };
  w.onerror = (e) => {
    $("missatge").textContent += "The worker stopped: " + e.message + "\n";
    $("executar").disabled = false;
  };
  w.postMessage({ txt, ctl: plantilla, respostes: respostes.join("\n") + "\n" });
}

$("hemisferi").addEventListener("change", () => {
  const un = $("hemisferi").value === "s";
  $("unhemisferi").classList.toggle("amagat", !un);
  $("bihemisferi").classList.toggle("amagat", un);
});
$("fitxer").addEventListener("change", () => {
  document.querySelector("input[name=origen][value=propi]").checked = true;
});
$("executar").addEventListener("click", async () => {
  try {
    executar(await analisi(), respostesformulari());
  } catch (err) {
    $("missatge").textContent = err.message;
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
  executar(exemple, parametres.get("respostes").split(","));
