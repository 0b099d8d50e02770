# The diagnostics of a run folder computed apart from the tools, with
# NumPy, from morvask.ctl's grid, morvask.run's settings and morvask.dat:
# one line per level, "level lead date mean min max rms ke ens wind
# physical", the numbers in full (repr), "-" for no date.
import datetime
import sys

import numpy as np

carpeta = sys.argv[1]
eixos = {}
for linia in open(carpeta + "/morvask.ctl"):
    p = linia.split()
    if p and p[0].upper() in ("XDEF", "YDEF"):
        eixos[p[0].upper()] = (int(p[1]), float(p[3]), float(p[4]))
run = dict(l.split(" = ", 1) for l in open(carpeta + "/morvask.run").read().splitlines() if " = " in l)
cols, lon1, dlon = eixos["XDEF"]
files, lat1, dlat = eixos["YDEF"]
nf = float(run.get("nf", "1"))
dt = int(run["dtmin"])
inici = run.get("inici")

z = np.fromfile(carpeta + "/morvask.dat", dtype="<f4").astype(np.float64)
z = z.reshape(-1, files, cols)
lat = lat1 + np.arange(files) * dlat
w = np.cos(np.radians(lat))[:, None] * np.ones((files, cols))
g, a, omega = 9.81, 6371000.0, 7.2921e-5 * nf
phi = np.radians(lat)[1:-1, None]
f = 2 * omega * np.sin(phi)
dx = a * np.cos(phi) * np.radians(dlon)
dy = a * np.radians(dlat)
banda = np.abs(lat[1:-1]) >= 15
wi = w[1:-1, 1:-1][banda]
for k, c in enumerate(z):
    u = -(g / f) * (c[2:, 1:-1] - c[:-2, 1:-1]) / (2 * dy)
    v = (g / f) * (c[1:-1, 2:] - c[1:-1, :-2]) / (2 * dx)
    zeta = (g / f) * ((c[1:-1, 2:] - 2 * c[1:-1, 1:-1] + c[1:-1, :-2]) / dx**2 +
                      (c[2:, 1:-1] - 2 * c[1:-1, 1:-1] + c[:-2, 1:-1]) / dy**2)
    u, v, zeta = u[banda], v[banda], zeta[banda]
    data = "-"
    if inici:
        t = datetime.datetime.strptime(inici, "%Y-%m-%dT%H:%MZ") + datetime.timedelta(minutes=k * dt)
        data = t.strftime("%Y-%m-%dT%H:%MZ")
    fisic = int(np.all(np.isfinite(c)) and c.min() >= 3000 and c.max() <= 7500)
    print(k + 1, k * dt, data, repr((w * c).sum() / w.sum()), repr(c.min()), repr(c.max()),
          repr(np.sqrt((w * (c - z[0]) ** 2).sum() / w.sum())), repr((wi * (u**2 + v**2) / 2).sum() / wi.sum()),
          repr((wi * zeta**2 / 2).sum() / wi.sum()), repr(np.sqrt(u**2 + v**2).max()), fisic)
