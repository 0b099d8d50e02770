"""Barotropic forecasts of the 500 hPa height, in process, as xarray objects.

    import morvask
    z = morvask.read_analysis("examples/morvask.txt")   # DataArray z(lat, lon), m
    ds = morvask.forecast(z, dt=15, levels=10)          # Dataset z(time, lat, lon)
    run = morvask.open_run("build/run")                 # a run of the program

The forecast is the program's: its fields equal the program's morvask.dat
for the same analysis and answers, byte for byte. The settings are the
dialogue's (docs/python.md). Bad input raises ValueError with the program's
own message where the program has one.
"""

import warnings

import numpy as np
import xarray as xr

from . import _morvask

__all__ = ["read_analysis", "forecast", "open_run"]

# The names that a latitude or longitude dimension goes by.
_LATS = ("lat", "latitude")
_LONS = ("lon", "longitude")
# Units that say a height in metres (a geopotential would be m**2 s**-2).
_METRES = ("m", "gpm", "metre", "metres", "meter", "meters", "m gpm")

_ATRIBUTS_Z = {
    "standard_name": "geopotential_height",
    "long_name": "500 hPa geopotential height",
    "units": "m",
}
_ATRIBUTS_LAT = {"standard_name": "latitude", "long_name": "latitude", "units": "degrees_north", "axis": "Y"}
_ATRIBUTS_LON = {"standard_name": "longitude", "long_name": "longitude", "units": "degrees_east", "axis": "X"}
# The settings in morvask.run's words and order.
_CLAUS = ("dtmin", "nintervals", "nf", "bihemis", "filtrar", "canvisigne", "equador")


def _decimal(v):
    """The shortest decimal that reads as the float32 `v`: 2.5, not 2.4999..."""
    return float(str(np.float32(v)))


def _eix(inici, pas, n):
    # Rounded so that a step of 0.4 gives 10.8, not 10.800000000000001.
    return np.round(inici + pas * np.arange(n), 10)


def _coordenades(lat, lon):
    return {"lat": ("lat", np.asarray(lat, dtype=float), _ATRIBUTS_LAT),
            "lon": ("lon", np.asarray(lon, dtype=float), _ATRIBUTS_LON)}


def read_analysis(path):
    """The analysis in a morvask.txt as a DataArray z(lat, lon) in metres.

    The heights are those the program reads (despiked as it reads them), in
    the file's order of rows and columns, so that a forecast of it runs on
    the program's rows. A file the program refuses raises ValueError with
    the program's message.
    """
    with open(path, "rb") as f:
        text = f.read()
    (cols, lon1, dlon, files, lat1, dlat), z = _morvask.llegir(text)
    lat = _eix(_decimal(lat1), _decimal(dlat), files)
    lon = _eix(_decimal(lon1), _decimal(dlon), cols)
    return xr.DataArray(z, dims=("lat", "lon"), coords=_coordenades(lat, lon), name="z", attrs=dict(_ATRIBUTS_Z))


def _dimensio(da, noms, que):
    for d in da.dims:
        if str(d).lower() in noms:
            return d
    raise ValueError(f"z has no {que} dimension (named {' or '.join(noms)}); its dimensions are {tuple(da.dims)}")


def _pas(valors, nom):
    """The step of a regular axis; ValueError when it is not one."""
    v = np.asarray(valors, dtype=float)
    if v.ndim != 1 or v.size == 0:
        raise ValueError(f"{nom} must be a 1-D coordinate with at least one value")
    if v.size == 1:
        # One row or one column: no step (the program refuses a latitude
        # step of 0 in its own words).
        return 0.0
    pas = (v[-1] - v[0]) / (v.size - 1)
    passos = np.diff(v)
    # Coordinates stored as float32 (0.4 degrees is not one) stay within
    # this of their step.
    if not (pas != 0 and np.all(np.abs(passos - pas) <= 1e-4 * abs(pas))):
        raise ValueError(f"{nom} is not a regular grid: its steps go from {np.nanmin(passos):g} "
                         f"to {np.nanmax(passos):g} degrees")
    return pas


def _analisi(z, lat, lon):
    """The heights (lat, lon) as float32, the two axes and the analysis time (or None)."""
    inici = None
    if isinstance(z, xr.DataArray):
        if lat is not None or lon is not None:
            raise ValueError("lat and lon come from the DataArray's coordinates; give them only with a NumPy array")
        if z.ndim != 2:
            raise ValueError(f"z must be 2-D (lat, lon); its dimensions are {tuple(z.dims)}")
        unitats = z.attrs.get("units")
        if unitats is not None and str(unitats).strip().lower() not in _METRES:
            raise ValueError(f"z has units '{unitats}'; the forecast takes heights in metres "
                             "(a geopotential divided by 9.80665 m s**-2 is one)")
        dlat, dlon = _dimensio(z, _LATS, "latitude"), _dimensio(z, _LONS, "longitude")
        z = z.transpose(dlat, dlon)
        lat, lon = z[dlat].values, z[dlon].values
        t = z.coords.get("time")
        if t is not None and t.ndim == 0 and np.issubdtype(t.dtype, np.datetime64):
            inici = t.values
        valors = z.values
    else:
        if lat is None or lon is None:
            raise ValueError("a NumPy array of heights needs its lat and lon")
        valors = np.asarray(z)
        lat, lon = np.asarray(lat, dtype=float), np.asarray(lon, dtype=float)
        if valors.shape != (lat.size, lon.size):
            raise ValueError(f"the heights are {valors.shape}, and lat and lon give ({lat.size}, {lon.size})")
    return np.ascontiguousarray(valors, dtype=np.float32), np.asarray(lat, dtype=float), np.asarray(lon, dtype=float), inici


def _conjunt(dades, lat, lon, temps, atributs):
    ds = xr.Dataset({"z": (("time", "lat", "lon"), dades, dict(_ATRIBUTS_Z))},
                    coords=dict(_coordenades(lat, lon), time=temps), attrs=atributs)
    # (sortby copies every level, even of axes already in order.)
    creixents = [c for c in ("lat", "lon") if ds[c].size > 1 and not np.all(np.diff(ds[c].values) > 0)]
    return ds.sortby(creixents) if creixents else ds


def _temps(n, dt, inici):
    """The time axis: lead times, or dates from `inici` (with the lead times beside)."""
    avanc = np.arange(n) * np.timedelta64(int(dt), "m")
    avanc = avanc.astype("timedelta64[ns]")
    if inici is None:
        return xr.Variable("time", avanc, {"standard_name": "forecast_period", "long_name": "lead time"})
    dates = np.datetime64(inici, "ns") + avanc
    return xr.Variable("time", dates, {"standard_name": "time", "long_name": "time"})


def _atributs(opcions, dt):
    a = {
        "Conventions": "CF-1.8",
        "title": "morvask forecast",
        "source": "morvask barotropic vorticity forecast, 500 hPa",
        "comment": f"time step {dt} minutes; the first time is the analysis",
    }
    a.update(opcions)
    return a


def _previsio(*arguments):
    # The binding's forecast, in a frame of its own: the one Python frame
    # of the thread while its steps run.
    return _morvask.preveure(*arguments)


def forecast(z, dt=15, levels=10, rotation=1.0, both_hemispheres=False, smoothing=None,
             coriolis_sign_change=False, equatorial_f=False, threads=None, *, lat=None, lon=None):
    """The forecast of the heights z, in process, as a Dataset z(time, lat, lon).

    z is a 2-D DataArray with lat/lon (or latitude/longitude) coordinates on
    a regular grid of at most 199 x 199 points, in metres, or a NumPy array
    with `lat` and `lon` given. The rows run in the order given, as the
    program runs a morvask.txt's rows; the Dataset has lat and lon
    ascending. The settings are the dialogue's: dt 15, 30 or 60 minutes;
    `levels` time levels (the analysis the first); rotation 0.25, 0.5, 1, 2
    or 4 times the Earth's; smoothing None for the dialogue's answer "n" (on
    with one hemisphere, off with both); coriolis_sign_change and
    equatorial_f with both hemispheres only; threads None for the sweeper's
    own choice. `time` holds lead times, or dates when z has a scalar time.

    A solve that does not converge returns the levels before it, with
    final = "noconvergeix" in the attributes and a RuntimeWarning, as the
    program keeps them. Ctrl-C stops the forecast between steps.
    """
    valors, lats, lons, inici = _analisi(z, lat, lon)
    if smoothing is None:
        smoothing = not both_hemispheres
    r = _previsio(valors, lons[0] if lons.size else 0.0, _pas(lons, "lon"), lats[0] if lats.size else 0.0,
                  _pas(lats, "lat"), dt, levels, rotation, bool(both_hemispheres), bool(smoothing),
                  bool(coriolis_sign_change), bool(equatorial_f), threads)
    cols, _, _, files, _, _ = r["capcalera"]
    n = r["nivells"]
    dades = np.frombuffer(r["dades"], dtype="<f4").reshape(n, files, cols).astype(np.float32)
    opcions = dict(zip(_CLAUS, (int(dt), int(levels), float(rotation), int(bool(both_hemispheres)),
                                int(bool(smoothing)), int(bool(coriolis_sign_change)), int(bool(equatorial_f)))))
    atributs = _atributs(opcions, dt)
    atributs.update(cami=r["cami"], fils=r["fils"], registres=n,
                    escombrades=np.array(r["escombrades"], dtype=np.int32), final=r["final"])
    if inici is not None:
        atributs["inici"] = np.datetime_as_string(np.datetime64(inici, "m")) + "Z"
    if r["final"] == "noconvergeix":
        atributs["residu"] = r["residu"]
        warnings.warn(f"the solve of step {n} did not converge within {r['maxescombrades']} sweeps; "
                      f"the forecast holds the {n} time levels before it", RuntimeWarning, stacklevel=2)
    return _conjunt(dades, lats, lons, _temps(n, dt, inici), atributs)


def _valor(text):
    for tipus in (int, float):
        try:
            return tipus(text)
        except ValueError:
            pass
    return text


def open_run(folder):
    """A run of the program (its morvask.dat, morvask.ctl and morvask.run) as forecast() gives it."""
    # Read as the program's tools read them.
    r = _morvask.llegirrun(str(folder))
    cols, lon1, dlon = r["cols"], r["lon1"], r["dlon"]
    files, lat1, dlat = r["files"], r["lat1"], r["dlat"]
    resum = r["claus"]
    bytes_ = r["dades"]
    registre = 4 * files * cols
    # Only whole records: a run that stopped keeps those.
    n = len(bytes_) // registre
    dades = np.frombuffer(bytes_[:n * registre], dtype="<f4").reshape(n, files, cols).astype(np.float32)
    dt = int(resum.get("dtmin", 15))
    inici = resum.get("inici")
    if inici:
        inici = np.datetime64(inici.rstrip("Z"))
    atributs = _atributs({c: _valor(resum[c]) for c in _CLAUS if c in resum}, dt)
    if "nf" in atributs:
        atributs["nf"] = float(atributs["nf"])
    for clau in ("cami", "fils", "registres", "final", "residu"):
        if clau in resum:
            atributs[clau] = _valor(resum[clau])
    if "cami" in atributs:
        atributs["cami"] = str(atributs["cami"])
    if "escombrades" in resum:
        atributs["escombrades"] = np.array([int(x) for x in resum["escombrades"].split()], dtype=np.int32)
    if inici:
        atributs["inici"] = resum["inici"]
    lat = _eix(lat1, dlat, files)
    lon = _eix(lon1, dlon, cols)
    return _conjunt(dades, lat, lon, _temps(n, dt, inici if inici else None), atributs)
