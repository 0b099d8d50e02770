// Drives headless Chromium over its DevTools pipe, in real time (a run in
// a worker is out of the reach of a virtual-time budget): opens a page,
// evaluates each expression in turn and prints its value, one JSON line
// each. An expression may be a promise, which is awaited; "fitxer:ID:PATH"
// puts the file PATH in the page's file input ID, as a user picking it
// would (the page sees its change event).
//   node navegador.js [--treballador EXPRESSION] URL EXPRESSION...
// --treballador evaluates EXPRESSION in each worker the page starts,
// before the worker's own script runs (to make it fail where a test wants).
// Exits 1 if it all takes more than a minute.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const arguments_ = process.argv.slice(2);
const treballador = arguments_[0] === "--treballador" ? arguments_.splice(0, 2)[1] : null;
const [url, ...expressions] = arguments_;
const perfil = fs.mkdtempSync(path.join(os.tmpdir(), "morvask-chromium-"));
const opcions = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--user-data-dir=" + perfil, "--remote-debugging-pipe"];
if (process.getuid && process.getuid() === 0) opcions.push("--no-sandbox");
const chromium = spawn("chromium", [...opcions, "about:blank"], { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });

let seguent = 1;
const pendents = new Map();
let rebut = "";
let carregada = null;
chromium.stdio[4].on("data", (d) => {
  rebut += d.toString();
  let fi;
  while ((fi = rebut.indexOf("\0")) >= 0) {
    const m = JSON.parse(rebut.slice(0, fi));
    rebut = rebut.slice(fi + 1);
    if (m.method === "Page.loadEventFired" && carregada) carregada();
    if (m.method === "Target.attachedToTarget" && m.params.targetInfo.type === "worker")
      iniciartreballador(m.params.sessionId);
    if (m.id && pendents.has(m.id)) {
      pendents.get(m.id)(m);
      pendents.delete(m.id);
    }
  }
});
function ordre(method, params, sessionId) {
  const id = seguent++;
  chromium.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  return new Promise((resol) => pendents.set(id, resol));
}

// A worker waits for us at its start: the expression first, then its
// script.
async function iniciartreballador(sessionId) {
  if (treballador) await ordre("Runtime.evaluate", { expression: treballador }, sessionId);
  await ordre("Runtime.runIfWaitingForDebugger", {}, sessionId);
}

// The profile goes once the browser has let go of it (its helper
// processes may write there a moment after it has gone).
function acabar(estat) {
  chromium.on("exit", () => {
    for (let intent = 0; ; intent++) {
      try {
        fs.rmSync(perfil, { recursive: true, force: true, maxRetries: 10 });
        break;
      } catch (err) {
        if (intent === 20) throw err;
        Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 250);
      }
    }
    process.exit(estat);
  });
  chromium.kill();
}

async function avaluar(sessionId, expression) {
  const f = expression.match(/^fitxer:([^:]+):(.*)$/s);
  if (f) {
    const element = "document.getElementById(" + JSON.stringify(f[1]) + ")";
    const o = await ordre("Runtime.evaluate", { expression: element }, sessionId);
    if (o.error || !o.result.result.objectId) return { error: "no element " + f[1] };
    const r = await ordre("DOM.setFileInputFiles", { files: [f[2]], objectId: o.result.result.objectId }, sessionId);
    return r.error ? { error: r.error.message } : true;
  }
  const r = await ordre("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true }, sessionId);
  if (r.error) return { error: r.error.message };
  if (r.result.exceptionDetails) return { error: r.result.exceptionDetails.exception.description };
  return r.result.result.value;
}

setTimeout(() => {
  console.error("navegador.js: no answer from the page within a minute");
  acabar(1);
}, 60000);

(async () => {
  const { result: t } = await ordre("Target.createTarget", { url: "about:blank" });
  const { result: s } = await ordre("Target.attachToTarget", { targetId: t.targetId, flatten: true });
  await ordre("Page.enable", {}, s.sessionId);
  await ordre("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true }, s.sessionId);
  const llesta = new Promise((r) => (carregada = r));
  await ordre("Page.navigate", { url }, s.sessionId);
  await llesta;
  for (const x of expressions) console.log(JSON.stringify(await avaluar(s.sessionId, x)));
  acabar(0);
})();
