"""The computations over rows: the failures a program stops on, markers, the
forms of input, and figures checked against a separate float32 computation."""

import re

import numpy as np
import pandas as pd
import pytest

import tessera
from conftest import SAMPLES

# The formula program's oxide table (oxygens per gram, cations per oxygen) as
# its page documents it, for a numpy float32 computation in the same order.
OXYGEN_FACTOR = {"SIO2": 0.03328341, "AL2O3": 0.029429074, "TIO2": 0.02503129, "FEO": 0.013917885,
                 "MGO": 0.024801588, "CAO": 0.017831668, "NA2O": 0.016134238, "K2O": 0.010615712}
CATIONS_PER_OXYGEN = {"SIO2": 0.5, "AL2O3": 0.6666667, "TIO2": 0.5, "FEO": 1, "MGO": 1, "CAO": 1, "NA2O": 2,
                      "K2O": 2}
SUM_ORDER = ["SIO2", "AL2O3", "TIO2", "FEO", "MGO", "CAO", "NA2O", "K2O"]  # the oxygen sum's order for these


def numpy_formula(frame, oxygens):
    f32 = np.float32
    proportions = {k: frame[k].to_numpy(np.float32) * f32(OXYGEN_FACTOR[k]) for k in SUM_ORDER}
    total = np.zeros(len(frame), np.float32)
    for k in SUM_ORDER:
        total = total + proportions[k]
    factor = f32(oxygens) / total
    return {k: (proportions[k] * factor) * f32(CATIONS_PER_OXYGEN[k]) for k in SUM_ORDER}


def random_majors(n, start=1):
    rng = np.random.default_rng(start)
    return pd.DataFrame({k: rng.uniform(0, 60 if k == "SIO2" else 15, n).astype(np.float32) for k in SUM_ORDER})


def test_formula_is_the_float32_computation_bit_for_bit_on_every_thread_count():
    frame = random_majors(60000)
    expected = numpy_formula(frame, 6)
    for n_jobs in (1, 3, None):
        f = tessera.formula(frame, oxygens=6, n_jobs=n_jobs)
        for oxide, cation in zip(SUM_ORDER, ["SI", "AL", "TI", "FE2", "MG", "CA", "NA", "K"]):
            np.testing.assert_array_equal(f[cation].to_numpy(), expected[oxide], err_msg=f"{cation} n_jobs={n_jobs}")


def test_the_cation_of_an_absent_oxide_is_the_zero_the_computation_gives():
    # A negative oxygen sum makes the factor negative, and 0 times it is -0;
    # a row the program stops on is NaN there too.  Nine rows: groups
    # computed side by side, mixed, and a row on its own at the end.
    silica = np.array([40.0, -40.0, 50.0, 45.0, -1.0, -2.0, -3.0, -4.0, 0.0], np.float32)
    f = tessera.formula({"SIO2": silica, "MGO": np.full(9, 10.0, np.float32) * np.sign(silica)}, 4, n_jobs=1)
    for cation in ("AL", "TI", "FE2", "CL"):
        values = f[cation].to_numpy()
        assert np.isnan(values[8]), cation
        assert (values[:8] == 0).all(), cation
        assert np.signbit(values[:8]).tolist() == (silica[:8] < 0).tolist(), cation


def test_the_halogens_take_their_oxygen_equivalents_off_the_total():
    f32 = np.float32
    f = tessera.formula({"SIO2": [40.0], "F": [2.0], "CL": [1.0]}, 22).iloc[0]
    assert (f["O=F"], f["O=CL"]) == (f32(2.0) * f32(0.421), f32(1.0) * f32(0.226))
    assert f["TOTAL"] == f32(43.0) and f["TOTa"] == (f["TOTAL"] - f["O=F"]) - f["O=CL"]


def test_a_row_the_program_stops_on_gets_nan_and_its_reason_and_the_others_are_computed():
    frame = pd.DataFrame({"sample": ["OL", "NOTHING", "OL AGAIN"], "SIO2": [40.8, 0, 40.8], "MGO": [49.4, 0, 49.4]})
    f = tessera.formula(frame, 4)
    assert f["reason"].isna().tolist() == [True, False, True]
    assert f["reason"][1] == "division by zero (error 11 in line 2080)"
    assert f.loc[1, "SI":"TOTa"].isna().all()
    assert f["SI"][0] == f["SI"][2] > 0
    with pytest.raises(tessera.AnalysisError, match=r"row 1 \(NOTHING\): division by zero"):
        tessera.formula(frame, 4, errors="raise")
    # A reason that names the analysis names it by its sample name.
    majors = pd.DataFrame({"sample": ["EMPTY ROCK"], "SIO2": [0.0]})
    assert tessera.anhydrous(majors)["reason"][0].startswith("Analysis EMPTY ROCK: its eleven anhydrous oxides sum to 0")


@pytest.mark.parametrize("name, args, frame, reason", [
    ("garnet", {}, {"SIO2": [0.0]}, "all nine oxides are 0 (error 11"),
    ("garnet", {"iron": True}, {"MGO": [10.0], "AL2O3": [10.0]}, "SIO2 is 0, so Fe2O3 cannot be estimated"),
    ("mica", {}, {"H2O": [4.0]}, "none of the 21 oxides is given"),
    ("ree", {}, {"*LA": [10.0]}, "division by zero (error 11 in line 5240)"),  # CN LA/LU with Lu 0
    ("thermometry", {"kbar": 1}, {"SIO2A": [60.0], "SIO2K": [60.0]}, "(error 5 in line 3210)"),
    ("projection", {}, {"SIO2": [-5.0]}, "Division by zero"),
])
def test_each_computation_reports_what_stops_its_program(name, args, frame, reason):
    function = getattr(tessera, name)
    out = function(frame, **args)
    assert reason in out["reason"][0]
    assert out.drop(columns="reason").select_dtypes("float32").isna().all(axis=None)
    with pytest.raises(tessera.AnalysisError, match=re.escape(reason)):
        function(frame, **args, errors="raise")


def test_a_marker_reaches_the_computation_as_the_program_binds_it():
    majors = tessera.read(SAMPLES / "MAJORS.DAT")
    shown = tessera.markers(majors)
    flagged = shown["FEO"] != ""
    assert flagged.any()
    r = tessera.iron_partition(majors)
    assert (r["flag"].notna() == flagged).all()
    assert r["flag"][flagged.idxmax()] == shown["FEO"][flagged.idxmax()]
    # The same analyses without their markers: the analysed FeO is 0, no flag.
    plain = majors.copy()
    plain.attrs = {}
    assert tessera.iron_partition(plain)["flag"].isna().all()


def test_rare_earth_markers_are_no_abundance_and_stay_markers():
    analyses = tessera.read(SAMPLES / "REE.DAT")
    r = tessera.ree(analyses)
    shown = tessera.markers(analyses)
    for symbol, label in zip(["EU", "DY"], ["*EU", "*DY"]):
        marked = (shown[label] != "").to_numpy()
        assert marked.any()
        assert r[symbol][marked].isna().all() and r[symbol][~marked].notna().all()
        assert (r.attrs["markers"][symbol].to_numpy()[marked] > 0).all()


def test_a_mapping_of_arrays_and_a_series_are_analyses_too():
    frame = random_majors(5)
    by_frame = tessera.formula(frame, 4)
    by_mapping = tessera.formula({k: frame[k].to_numpy() for k in frame}, 4)
    np.testing.assert_array_equal(by_mapping["SI"].to_numpy(), by_frame["SI"].to_numpy())
    one = tessera.formula(frame.iloc[2], 4)
    assert one["SI"].iloc[0] == by_frame["SI"][2]
    # float64 and integer columns bind as the singles they round to.
    wide = tessera.formula(frame.astype(np.float64), 4)
    np.testing.assert_array_equal(wide["SI"].to_numpy(), by_frame["SI"].to_numpy())


def test_mineral_matrix_divides_by_the_matrix_of_the_rock():
    rock = {"*LA": 20.0, "*LU": 1.5}
    mineral = pd.DataFrame({"*LA": [2.0], "*LU": [5.0]})
    r = tessera.mineral_matrix(mineral, rock, fraction=0.1)
    f32 = np.float32
    # factor = (1 - F) / (R - M F), then mineral * factor
    assert r["LA"][0] == f32(2.0) * ((f32(1) - f32(0.1)) / (f32(20.0) - f32(2.0) * f32(0.1)))
    assert r["LU"][0] == f32(5.0) * ((f32(1) - f32(0.1)) / (f32(1.5) - f32(5.0) * f32(0.1)))


def test_correlation_takes_the_programs_hundred_analyses_and_no_more():
    f32 = np.float32
    frame = pd.DataFrame({"A": [1.0, 2, 4], "B": [1.0, 1, 1], "C": [3.0, 1, 2]})
    r = tessera.correlation(frame)
    assert np.isnan(r.loc["B"]).all() and np.isnan(r["B"]).all()  # a constant column has no coefficient
    # r(A, C) as printed: (N P - S(A) S(C)) / sqrt(D), in single precision.
    n, sa, sc = f32(3), f32(7), f32(6)
    a = n * f32(1 * 3 + 2 * 1 + 4 * 2) - sa * sc
    d = (n * f32(1 + 4 + 16) - sa * sa) * (n * f32(9 + 1 + 4) - sc * sc)
    assert r.loc["A", "C"] == a / np.sqrt(d)
    with pytest.raises(ValueError, match="more than 100 analyses"):
        tessera.correlation(pd.DataFrame({"A": np.arange(101.0)}))


@pytest.mark.parametrize("name, args, fault", [
    # The programs' line input asks again for what is no number of a single.
    ("thermometry", {"kbar": float("inf")}, "kbar: inf is too large for a single"),
    ("thermometry", {"kbar": float("nan")}, "kbar: nan is not a number"),
    ("thermometry", {"kbar": "high"}, "kbar: 'high' is not a number"),
    # A pressure the program takes, but its bar overflow before the first pair.
    ("thermometry", {"kbar": 1e36}, "kbar: overflow (error 6 in line 3100)"),
    ("formula", {"oxygens": -1}, "oxygens: no formula has a negative number of oxygens"),
    ("formula", {"oxygens": 1e39}, "oxygens: 1e+39 is too large for a single"),
    ("formula", {"oxygens": 4, "cations": 0}, "cations: a formula by charge balance needs a number of cations above 0"),
    ("iron_partition", {"rule": "ratio", "ratio": 1.5}, "ratio: the iron ratio lies from 0 to 1"),
    ("projection", {"olivine": [1.0, np.inf]}, "olivine: inf is too large for a single"),
    ("mineral_matrix", {"rock": {"*LA": 10.0}, "fraction": 1e39}, "fraction: 1e+39 is too large for a single"),
    ("mineral_matrix", {"rock": {"*LA": np.inf}, "fraction": 0.1}, "rock *LA: inf is too large for a single"),
    ("ree", {"chondrite": [np.nan] * 13}, "chondrite: nan is not a number"),
])
def test_an_argument_the_program_refuses_is_refused_by_name(name, args, fault):
    with pytest.raises(ValueError, match=re.escape(fault)):
        getattr(tessera, name)(random_majors(2), **args)


def test_the_limits_the_programs_take_are_taken():
    assert (tessera.formula(random_majors(2), 0)["SI"] == 0).all()  # 0 oxygens: a page of zeros
    pairs = tessera.read(SAMPLES / "FSPPAIRS.DAT")
    assert tessera.thermometry(pairs, kbar=-2)["reason"].isna().all()  # any pressure typed is computed
