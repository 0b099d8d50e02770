"""The module's forecasts against the program's own bytes."""

import _thread
import sys
import threading
import time

import numpy as np
import pytest
import xarray as xr

import morvask
from conftest import EXEMPLE, bihemisferi, text


def llegir(cami):
    with open(cami) as f:
        return f.read()


# Each case: the module's settings and the dialogue's answers that give
# them. Among them both hemispheres with every option, and smoothing=None
# answered n in each hemisphere's question (on for one, off for both).
CASOS = {
    "exemple": ("exemple", {}, "1\n10\n1\ns\nn\n"),
    "unhemisferi-sensefiltre": ("exemple", dict(dt=30, levels=5, rotation=2, smoothing=False), "2\n5\n4\ns\ns\n"),
    "bihemisferi-tot": ("bihemisferi", dict(dt=60, levels=7, rotation=0.5, both_hemispheres=True, smoothing=True,
                                            coriolis_sign_change=True, equatorial_f=True), "3\n7\n2\nn\ns\ns\ns\n"),
    "bihemisferi-predeterminat": ("bihemisferi", dict(levels=4, rotation=0.25, both_hemispheres=True, threads=2),
                                  "1\n4\n3\nn\nn\nn\nn\n"),
}


def analisi(quina):
    if quina == "exemple":
        return llegir(EXEMPLE)
    return text(*bihemisferi())


@pytest.mark.parametrize("cas", CASOS)
def test_els_camps_son_els_bytes_del_programa(cas, programa, tmp_path):
    quina, opcions, respostes = CASOS[cas]
    e = programa(analisi(quina), respostes)
    assert e.estat == 0, e.errors
    z = morvask.read_analysis(f"{e.carpeta}/morvask.txt")
    ds = morvask.forecast(z, **opcions)

    files, cols = z.shape
    dat = e.dades(files, cols)
    # The program's rows are in the file's order; the Dataset's ascending.
    if z.lat[0] > z.lat[-1]:
        dat = dat[:, ::-1, :]
    assert ds.z.dtype == np.float32 and ds.z.dims == ("time", "lat", "lon")
    assert ds.z.shape == dat.shape
    assert ds.z.values.tobytes() == np.ascontiguousarray(dat).tobytes()
    assert list(ds.lat) == sorted(z.lat.values) and list(ds.lon) == sorted(z.lon.values)

    resum = e.resum()
    for clau in ("dtmin", "nintervals", "bihemis", "filtrar", "canvisigne", "equador", "final"):
        assert str(ds.attrs[clau]) == resum[clau], clau
    assert float(resum["nf"]) == ds.attrs["nf"]
    assert " ".join(map(str, ds.attrs["escombrades"])) == resum["escombrades"]
    dt = int(resum["dtmin"])
    assert list(ds.time.values) == [np.timedelta64(k * dt, "m") for k in range(ds.sizes["time"])]


def test_una_matriu_numpy_i_un_dataarray_donen_el_mateix(programa):
    # The both-hemispheres field as arrays, never written to a file: the
    # heights as float64, south to north here, and the DataArray with its
    # dimensions the other way round and named as ERA5 names them.
    lat, lon, z = bihemisferi()
    opcions = dict(dt=60, levels=3, both_hemispheres=True)
    e = programa(text(lat[::-1], lon, z[::-1]), "3\n3\n1\nn\nn\nn\nn\n")
    assert e.estat == 0, e.errors
    dat = e.dades(len(lat), len(lon))
    perarray = morvask.forecast(z[::-1], lat=lat[::-1], lon=lon, **opcions)
    da = xr.DataArray(z[::-1].T, dims=("longitude", "latitude"), coords={"latitude": lat[::-1], "longitude": lon},
                      attrs={"units": "m"})
    perda = morvask.forecast(da, **opcions)
    for ds in (perarray, perda):
        assert ds.z.values.tobytes() == dat.tobytes()


def test_open_run_es_la_previsio(programa):
    # A run with a recorded analysis time: dates on both sides.
    e = programa(llegir(EXEMPLE), "3\n6\n5\ns\nn\n", inici="2020-06-13T12:00Z")
    assert e.estat == 0, e.errors
    run = morvask.open_run(e.carpeta)
    z = morvask.read_analysis(EXEMPLE).assign_coords(time=np.datetime64("2020-06-13T12:00"))
    ds = morvask.forecast(z, dt=60, levels=6, rotation=4)
    xr.testing.assert_identical(run.z, ds.z)
    assert run.time.values[0] == np.datetime64("2020-06-13T12:00")
    assert run.time.values[-1] == np.datetime64("2020-06-13T17:00")
    for clau in ("dtmin", "nintervals", "nf", "bihemis", "filtrar", "canvisigne", "equador", "final", "inici",
                 "registres", "cami", "fils"):
        assert run.attrs[clau] == ds.attrs[clau], clau
    assert list(run.attrs["escombrades"]) == list(ds.attrs["escombrades"])


def test_una_solucio_que_no_convergeix_guarda_els_nivells_anteriors(programa):
    # A checkerboard of 1000 m 0.02 degrees apart: the first solve cannot
    # reach the threshold.
    lat, lon = 20 + 0.02 * np.arange(15), 5.0 * np.arange(20)
    z = np.where((np.arange(15)[:, None] + np.arange(20)) % 2 == 1, 6000.0, 5000.0)
    e = programa(text(lat, lon, z), "1\n5\n1\ns\ns\n")
    assert e.estat == 2
    with pytest.warns(RuntimeWarning, match="did not converge within 20000 sweeps"):
        ds = morvask.forecast(z, lat=lat, lon=lon, levels=5, smoothing=False)
    assert ds.sizes["time"] == 1
    assert ds.attrs["final"] == "noconvergeix" == e.resum()["final"]
    assert list(ds.attrs["escombrades"]) == [20001]
    assert ds.z.values.tobytes() == e.dades(15, 20).tobytes()


def test_dos_fils_alhora_donen_dues_execucions(programa):
    lat, lon, z = bihemisferi()
    casos = [(morvask.read_analysis(EXEMPLE), dict(levels=12), llegir(EXEMPLE), "1\n12\n1\ns\nn\n"),
             (xr.DataArray(z, dims=("lat", "lon"), coords={"lat": lat, "lon": lon}),
              dict(dt=30, levels=8, both_hemispheres=True, coriolis_sign_change=True, threads=1), text(lat, lon, z),
              "2\n8\n1\nn\nn\ns\nn\n")]
    resultats = [None, None]
    barrera = threading.Barrier(2)

    def fil(k):
        barrera.wait()
        resultats[k] = morvask.forecast(casos[k][0], **casos[k][1])

    fils = [threading.Thread(target=fil, args=(k,)) for k in range(2)]
    for f in fils:
        f.start()
    for f in fils:
        f.join()
    for (da, _, analisi, respostes), ds in zip(casos, resultats):
        e = programa(analisi, respostes)
        assert e.estat == 0, e.errors
        dat = e.dades(*da.shape)
        if da.lat[0] > da.lat[-1]:
            dat = dat[:, ::-1, :]
        assert ds.z.values.tobytes() == np.ascontiguousarray(dat).tobytes()


def test_ctrl_c_atura_la_previsio_entre_passos():
    # Ten thousand steps of the example (seconds here): Ctrl-C comes from
    # another thread while the main thread's steps run, which that thread
    # sees only because the steps release the GIL.
    z = morvask.read_analysis(EXEMPLE)
    principal = threading.main_thread().ident
    dins = threading.Event()
    final = threading.Event()

    def apassos():
        marc = sys._current_frames().get(principal)
        return marc is not None and marc.f_code is morvask._previsio.__code__

    def interromp():
        vistos = 0
        while not final.is_set():
            # Fifty looks, each after the GIL came back, while the steps run.
            vistos = vistos + 1 if apassos() else 0
            if vistos == 50:
                dins.set()
                _thread.interrupt_main()
                return
            time.sleep(0.001)

    fil = threading.Thread(target=interromp)
    fil.start()
    try:
        with pytest.raises(KeyboardInterrupt) as interrupcio:
            morvask.forecast(z, levels=10000)
    finally:
        final.set()
        fil.join()
    assert dins.is_set()
    # Raised between the steps, not by Python after them.
    notes = getattr(interrupcio.value, "__notes__", [])
    assert len(notes) == 1 and notes[0].startswith("morvask: the forecast stopped after step "), notes
    assert int(notes[0].split()[6]) < 9999
    # Nothing of it stays: the next forecast is the program's.
    ds = morvask.forecast(z, levels=3)
    assert list(ds.attrs["escombrades"]) == [574, 572]
