"""The page's diagnostics.csv against the same formulas in NumPy, on the
page's own morvask.dat: the reference that tests/web/provar checks the
page with.
    /usr/bin/python3 diagnosi.py MORVASK.DAT MORVASK.CTL NF DIAGNOSTICS.CSV
Prints each number that differs and exits 1 if any does."""
import re
import sys

import numpy as np

G, RADI, OMEGA = 9.81, 6371000.0, 7.2921e-5
CAPCALERA = ("level,lead_min,date,mean_height_m,min_height_m,max_height_m,rms_change_m,"
             "kinetic_energy_m2s2,enstrophy_s2,max_wind_ms,physical")


def eix(ctl, nom):
    m = re.search(r"^\s*" + nom + r"\s+(\d+)\s+LINEAR\s+(\S+)\s+(\S+)", ctl, re.M | re.I)
    return int(m.group(1)), float(m.group(2)), float(m.group(3))


def referencia(dat, ctl, nf):
    cols, _, dlon = eix(ctl, "XDEF")
    files, lat1, dlat = eix(ctl, "YDEF")
    z = np.fromfile(dat, dtype="<f4").astype(np.float64)
    z = z[: z.size // (cols * files) * cols * files].reshape(-1, files, cols)
    fi = np.radians(lat1 + np.arange(files) * dlat)
    w = np.cos(fi)[None, :, None] * np.ones((1, 1, cols))
    f = 2 * OMEGA * nf * np.sin(fi)
    dx = RADI * np.cos(fi) * np.radians(dlon)
    dy = RADI * np.radians(dlat)
    files_vent = [j for j in range(1, files - 1) if abs(lat1 + j * dlat) >= 15]
    files_vent = np.array(files_vent, dtype=int)
    files_vent = files_vent if cols > 2 else files_vent[:0]
    r = []
    with np.errstate(all="ignore"):
        for k in range(z.shape[0]):
            n = z[k]
            d = {
                "mean_height_m": (w[0] * n).sum() / w[0].sum(),
                "min_height_m": n.min(),
                "max_height_m": n.max(),
                "rms_change_m": np.sqrt((w[0] * (n - z[0]) ** 2).sum() / w[0].sum()),
                "physical": int(np.isfinite(n).all() and ((n >= 3000) & (n <= 7500)).all()),
            }
            if files_vent.size:
                j = files_vent[:, None]
                i = np.arange(1, cols - 1)[None, :]
                gf = (G / f[files_vent])[:, None]
                u = -gf * (n[j + 1, i] - n[j - 1, i]) / (2 * dy)
                v = gf * (n[j, i + 1] - n[j, i - 1]) / (2 * dx[files_vent][:, None])
                zeta = gf * ((n[j, i + 1] - 2 * n[j, i] + n[j, i - 1]) / dx[files_vent][:, None] ** 2
                             + (n[j + 1, i] - 2 * n[j, i] + n[j - 1, i]) / dy ** 2)
                pw = np.cos(fi[files_vent])[:, None] * np.ones_like(u)
                d["kinetic_energy_m2s2"] = (pw * (u * u + v * v) / 2).sum() / pw.sum()
                d["enstrophy_s2"] = (pw * zeta * zeta / 2).sum() / pw.sum()
                d["max_wind_ms"] = np.sqrt(u * u + v * v).max()
            r.append(d)
    return r


def main():
    dat, ctlfitxer, nf, csv = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
    ctl = open(ctlfitxer).read()
    linies = open(csv).read().split("\n")
    errors = []
    if linies[0] != CAPCALERA:
        errors.append("header " + linies[0])
    files = [dict(zip(CAPCALERA.split(","), l.split(","))) for l in linies[1:] if l]
    ref = referencia(dat, ctl, nf)
    if len(files) != len(ref):
        errors.append("%d lines for %d levels" % (len(files), len(ref)))
    for k, (l, d) in enumerate(zip(files, ref)):
        for camp, esperat in d.items():
            text = l.get(camp, "")
            if not np.isfinite(esperat):
                if text != "":
                    errors.append("level %d %s: %s, none expected" % (k + 1, camp, text))
                continue
            # %.3f for heights, %.6g for the rest.
            tol = 0.0006 if camp.endswith("height_m") else 6e-6 * abs(esperat) + 1e-300
            if text == "" or abs(float(text) - esperat) > tol:
                errors.append("level %d %s: %s in the page, %.9g expected" % (k + 1, camp, text, esperat))
    for e in errors[:20]:
        print(e)
    sys.exit(1 if errors else 0)


main()
