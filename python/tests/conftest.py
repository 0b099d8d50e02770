"""What the module's tests share: the program to compare with, run in a
folder of its own with piped answers, and the analyses of the cases."""

import os
import subprocess

import numpy as np
import pytest

EXEMPLES = os.environ.get("MORVASK_EXEMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
EXEMPLE = os.path.join(EXEMPLES, "morvask.txt")


class Execucio:
    def __init__(self, carpeta, estat, errors):
        self.carpeta, self.estat, self.errors = carpeta, estat, errors

    def dades(self, files, cols):
        """morvask.dat's records, (time, rows, columns) in the file's order."""
        with open(os.path.join(self.carpeta, "morvask.dat"), "rb") as f:
            return np.frombuffer(f.read(), dtype="<f4").reshape(-1, files, cols)

    def resum(self):
        with open(os.path.join(self.carpeta, "morvask.run")) as f:
            return dict(l.split(" = ", 1) for l in f.read().splitlines() if " = " in l and not l.startswith("#"))


@pytest.fixture
def programa(tmp_path):
    """Runs the built program on an analysis (a morvask.txt's text) with
    piped answers, each run in a new folder; `inici` writes a morvask.inici."""
    binari = os.environ.get("MORVASK_BIN")
    if not binari:
        pytest.fail("MORVASK_BIN names no program (ctest sets it)")
    comptador = [0]

    def executa(analisi, respostes, inici=None):
        comptador[0] += 1
        carpeta = tmp_path / f"run{comptador[0]}"
        carpeta.mkdir()
        (carpeta / "morvask.txt").write_text(analisi)
        with open(os.path.join(EXEMPLES, "morvask.ctl"), "rb") as f:
            (carpeta / "morvask.ctl").write_bytes(f.read())
        if inici:
            (carpeta / "morvask.inici").write_text(f"inici = {inici}\n")
        p = subprocess.run([binari], cwd=carpeta, input=respostes.encode(), capture_output=True)
        return Execucio(str(carpeta), p.returncode, p.stderr.decode())

    return executa


def text(lat, lon, z):
    """A morvask.txt of the heights z (rows by lat, columns by lon), each
    written with every digit that NumPy's float64 gives."""
    capcalera = [len(lon), lon[0], lon[1] - lon[0], len(lat), lat[0], lat[1] - lat[0]]
    return "\n".join(repr(float(v)) for v in capcalera + list(np.ravel(z))) + "\n"


def bihemisferi():
    """An analysis of both hemispheres, north to south, 41 rows from 50N to
    50S by 2.5 degrees and 36 columns from 0 by 5: heights with fractions,
    a zonal flow on each side and a wave."""
    lat = 50 - 2.5 * np.arange(41)
    lon = 5.0 * np.arange(36)
    la, lo = np.meshgrid(np.radians(lat), np.radians(lon), indexing="ij")
    z = 5500 + 350 * np.cos(la) ** 2 + 60.123456789 * np.sin(3 * lo) * np.cos(la) + 0.3183 * np.sin(7 * la)
    return lat, lon, z
