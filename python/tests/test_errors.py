"""Bad input: ValueError, with the program's own message where it has one."""

import numpy as np
import pytest
import xarray as xr

import morvask
from conftest import EXEMPLE, text

LAT, LON = 30 + 2.5 * np.arange(8), 2.5 * np.arange(10)


def camp(files=8, cols=10):
    return np.full((files, cols), 5500.0)


def amb_nan():
    z = camp()
    z[2, 3] = np.nan
    return z


# The analyses the program refuses: the module's message is the program's.
@pytest.mark.parametrize("lat,lon,z", [
    (LAT, LON, amb_nan()),
    (30 + 0.1 * np.arange(200), LON, camp(200, 10)),
    (np.full(1, 30.0), LON, camp(1, 10)),
], ids=["nan", "200-files", "una-fila"])
def test_el_missatge_es_el_del_programa(lat, lon, z, programa, tmp_path):
    capcalera = [len(lon), lon[0], lon[1] - lon[0], len(lat), lat[0], (lat[1] - lat[0]) if len(lat) > 1 else 0.0]
    e = programa("\n".join(f"{v:.10g}" for v in capcalera + list(z.ravel())) + "\n", "1\n3\n1\ns\nn\n")
    assert e.estat == 1
    with pytest.raises(ValueError) as perarray:
        morvask.forecast(z, lat=lat, lon=lon)
    with pytest.raises(ValueError) as perfitxer:
        morvask.read_analysis(f"{e.carpeta}/morvask.txt")
    for error in (perarray, perfitxer):
        assert str(error.value) and str(error.value) in e.errors


@pytest.mark.parametrize("opcions,missatge", [
    (dict(dt=45), "dt is 15, 30 or 60 minutes, not 45"),
    (dict(rotation=3), "rotation is 0.25, 0.5, 1, 2 or 4, not 3"),
    (dict(levels=1), "levels is a whole number of time levels from 2 to 100000, not 1"),
    (dict(threads=0), "threads is a whole number from 1 to 64, not 0"),
    (dict(coriolis_sign_change=True), "apply to both hemispheres only"),
    (dict(equatorial_f=True), "apply to both hemispheres only"),
])
def test_ajustos_que_el_dialeg_no_dona(opcions, missatge):
    with pytest.raises(ValueError, match=missatge):
        morvask.forecast(camp(), lat=LAT, lon=LON, **opcions)


@pytest.mark.parametrize("z,missatge", [
    (xr.DataArray(camp(), dims=("lat", "lon"), coords={"lat": [30, 32.5, 35, 40, 42.5, 45, 47.5, 50], "lon": LON}),
     "lat is not a regular grid"),
    (xr.DataArray(camp(), dims=("lat", "lon"), coords={"lat": LAT, "lon": np.r_[LON[:5], LON[5:][::-1]]}),
     "lon is not a regular grid"),
    (xr.DataArray(camp() * 9.80665, dims=("lat", "lon"), coords={"lat": LAT, "lon": LON},
                  attrs={"units": "m**2 s**-2"}), "heights in metres"),
    (xr.DataArray(camp()[None], dims=("time", "lat", "lon"), coords={"lat": LAT, "lon": LON}), "must be 2-D"),
    (xr.DataArray(camp(), dims=("y", "x")), "no latitude dimension"),
], ids=["lat-irregular", "lon-irregular", "geopotencial", "3d", "sense-lat"])
def test_malles_que_el_modul_no_pren(z, missatge):
    with pytest.raises(ValueError, match=missatge):
        morvask.forecast(z)


def test_un_fitxer_que_no_hi_es():
    with pytest.raises(FileNotFoundError):
        morvask.read_analysis(EXEMPLE + ".no")
