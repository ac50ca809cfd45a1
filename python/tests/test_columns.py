"""How a frame's columns reach the computations: found by label once, in any
order and of any type, the identifier columns passed through as the frame
keeps them, and the figures the same singles whichever way the rows run."""

import numpy as np
import pandas as pd
import pytest

import tessera
from tessera import _frames

OXIDES = ["SIO2", "TIO2", "AL2O3", "CR2O3", "FE2O3", "FEO", "MNO", "MGO", "CAO", "NA2O", "K2O", "P2O5", "NIO", "H2O",
          "F", "CL"]
TRACES = ["*RB", "*BA", "*TH", "*NB", "*TA", "*LA", "*CE", "*PR", "*SR", "*ND", "*SM", "*EU", "*GD", "*TB", "*DY",
          "*HO", "*ER", "*ZR", "*HF", "*Y", "*TM", "*YB", "*LU"]
FELDSPARS = [o + s for o in ("SIO2", "AL2O3", "FE2O3", "CAO", "NA2O", "K2O", "BAO") for s in "AK"]
BDL, NA = np.float32(1e-30), np.float32(9.999999e-31)

# Every computation with the arguments it is called with.
COMPUTATIONS = {
    "formula": lambda f: tessera.formula(f, 6),
    "garnet": lambda f: tessera.garnet(f),
    "mica": lambda f: tessera.mica(f),
    "feldspar": lambda f: tessera.feldspar(f),
    "thermometry": lambda f: tessera.thermometry(f, 5),
    "iron_partition": lambda f: tessera.iron_partition(f),
    "anhydrous": lambda f: tessera.anhydrous(f),
    "ree": lambda f: tessera.ree(f),
    "mineral_matrix": lambda f: tessera.mineral_matrix(f, {"*LA": 20.0, "*LU": 1.5}, 0.1),
    "spider": lambda f: tessera.spider(f),
    "spider ppm": lambda f: tessera.spider(f, values="ppm"),
    "normalize": lambda f: tessera.normalize(f, reference="PM_SM89"),
    "projection": lambda f: tessera.projection(f, 5, -3),
}


def analyses(n=61, start=11):
    """Values of every kind a row can hold: ordinary amounts, 0, negative,
    empty (NaN), the two markers and amounts that overflow once converted."""
    rng = np.random.default_rng(start)
    values = {}
    for k in OXIDES + TRACES + FELDSPARS:
        v = rng.uniform(0.1, 40 if k.startswith("SIO2") else 12, n).astype(np.float32)
        kinds = rng.random(n)
        v[kinds < 0.06] = 0
        v[(kinds >= 0.06) & (kinds < 0.09)] = np.nan
        v[(kinds >= 0.09) & (kinds < 0.11)] = BDL
        v[(kinds >= 0.11) & (kinds < 0.13)] = NA
        v[(kinds >= 0.13) & (kinds < 0.15)] *= -1
        v[(kinds >= 0.15) & (kinds < 0.16)] = np.float32(3e38)
        values[k] = v
    frame = pd.DataFrame(values)
    frame.insert(0, "sample", [f"S{i}" for i in range(n)])
    frame.index = pd.RangeIndex(100, 100 + n)
    return frame


def plain_figures(frame):
    return frame.drop(columns=[c for c in ("record", "code", "sample") if c in frame.columns])


def assert_same_figures(got, expected, what):
    assert list(got.columns) == list(expected.columns), what
    assert got.index.equals(expected.index), what
    for c in expected.columns:
        a, b = got[c], expected[c]
        assert a.dtype == b.dtype, (what, c)
        if a.dtype == np.float32:
            assert np.array_equal(a.to_numpy().view(np.uint32), b.to_numpy().view(np.uint32)), (what, c)
        else:
            pd.testing.assert_series_equal(a, b, check_exact=True, obj=f"{what} {c}")
    assert got.attrs.keys() == expected.attrs.keys(), what


def identified(frame, kind):
    """The analyses with identifier columns of one kind beside them."""
    n = len(frame)
    f = frame.copy()
    samples = f.pop("sample")
    if kind == "as read":
        ids = {"record": np.arange(1, n + 1), "code": np.array(["GAR"] * n, dtype=object), "sample": samples}
    elif kind == "categorical":
        ids = {"record": np.arange(n, dtype=np.int16), "code": pd.Categorical(["A", "B", "A"] * (n // 3) + ["A"] * (n % 3)),
               "sample": pd.Categorical(samples)}
    elif kind == "string and nullable":
        ids = {"sample": pd.array(samples, dtype="string"), "record": pd.array(range(n), dtype="Int64"),
               "code": pd.array(["X"] * n, dtype="string")}
    elif kind == "bytes and dates":
        ids = {"code": np.array([b"AB"] * n), "record": pd.date_range("2001-01-01", periods=n, freq="D"),
               "sample": samples}
    for position, (name, values) in enumerate(ids.items()):
        f.insert(position, name, values)
    return f


@pytest.mark.parametrize("kind", ["as read", "categorical", "string and nullable", "bytes and dates"])
def test_identifier_columns_of_any_type_pass_through_and_leave_the_figures_as_they_are(kind):
    base = analyses()
    frame = identified(base, kind)
    for name, compute in COMPUTATIONS.items():
        expected = compute(base)
        got = compute(frame)
        assert_same_figures(plain_figures(got), plain_figures(expected), f"{name}, {kind}")
        assert list(got.columns[:3]) == ["record", "code", "sample"], name
        for c in ("record", "code", "sample"):
            assert got[c].dtype == frame[c].dtype, (name, c)
            assert got[c].astype(object).equals(frame[c].astype(object)), (name, c)


def test_the_identifier_columns_are_the_input_s_own_not_copies():
    frame = identified(analyses(), "as read")
    frame = frame.assign(code=pd.Categorical(frame["code"]))
    for name in ("formula", "spider", "normalize", "garnet"):
        got = COMPUTATIONS[name](frame)
        assert np.shares_memory(got["record"].to_numpy(), frame["record"].to_numpy()), name
        assert np.shares_memory(got["sample"].to_numpy(), frame["sample"].to_numpy()), name
        assert got["code"].array is frame["code"].array, name


@pytest.mark.parametrize("order", ["reversed", "shuffled", "float64 and shuffled", "nullable and shuffled"])
def test_columns_in_another_order_or_type_give_the_same_figures(order):
    base = analyses()
    values = base.drop(columns="sample")
    columns = list(values.columns)
    columns = columns[::-1] if order == "reversed" else list(np.random.default_rng(5).permutation(columns))
    frame = values[columns]
    if order.startswith("float64"):
        frame = frame.astype(np.float64)
    if order.startswith("nullable"):  # every other column an extension array, empty cells <NA>
        frame = frame.astype({c: "Float64" for c in columns[::2]})
    frame.insert(len(columns) // 2, "sample", base["sample"])
    for name, compute in COMPUTATIONS.items():
        assert_same_figures(compute(frame)[compute(base).columns], compute(base), f"{name}, {order}")


@pytest.mark.parametrize("name", ["ree", "spider", "spider ppm", "normalize", "formula"])
def test_rows_side_by_side_are_the_rows_alone(name):
    # A row alone runs on its own; rows in groups run side by side, and a
    # group with a row that fails runs again row by row.
    frame = analyses(n=64)
    compute = COMPUTATIONS[name]
    together = compute(frame)
    alone = pd.concat([compute(frame.iloc[i:i + 1]) for i in range(len(frame))])
    alone["reason"] = alone["reason"].astype(object)
    together = together.assign(reason=together["reason"].astype(object))
    together.attrs, alone.attrs = {}, {}
    assert name == "formula" or together["reason"].notna().sum() > 3, "no rows that fail"
    assert_same_figures(alone, together, name)


# Rows whose values overflow in a step of the program: K2O into ppm (row 1),
# an infinity normalized by a set without its element (row 2), a value
# shown that overflows once normalized (row 3).  Everything is spread over
# many rows, so that the failing ones fall at the start, inside and at the
# end of the blocks the rows run in.
OVERFLOWS = {"*LA": [1, 2, 3, 4], "K2O": [1, 3e38, 1, 1], "*RB": [1, 1, np.inf, 1], "*TM": [1, 1, 1, 3e38]}
K_IN_PPM = "K2O in ppm: overflow (error 6 in line 6110)"
NORMALIZED = "overflow (error 6 in line 6130)"


@pytest.mark.parametrize("name, call, reasons", [
    # CI_B84 gives neither K nor Rb: still the rows with them fail, as
    # every element is converted and normalized, shown or not.
    ("a set without the element", lambda f, j: tessera.normalize(f, "CI_B84", n_jobs=j),
     [None, K_IN_PPM, NORMALIZED, NORMALIZED]),
    ("a set with it", lambda f, j: tessera.normalize(f, "CI_SM89", n_jobs=j), [None, K_IN_PPM, NORMALIZED, NORMALIZED]),
    # In ppm the values are those the program draws: normalized too.
    ("spider in ppm", lambda f, j: tessera.spider(f, "ppm", n_jobs=j),
     [None, K_IN_PPM, "normalized values: " + NORMALIZED, "normalized values: " + NORMALIZED]),
    ("spider", lambda f, j: tessera.spider(f, n_jobs=j),
     [None, K_IN_PPM, "normalized values: " + NORMALIZED, "normalized values: " + NORMALIZED]),
])
def test_a_row_fails_where_a_step_overflows_whether_its_element_is_shown_or_not(name, call, reasons):
    n = 70000  # blocks on several threads
    kind = np.zeros(n, np.int64)
    failing = {0: 1, 5: 2, 1023: 3, 1024: 1, 1027: 2, 16383: 3, 16384: 2, n - 3: 1, n - 2: 2, n - 1: 3}
    for row, k in failing.items():
        kind[row] = k
    frame = pd.DataFrame({label: np.float32(values)[kind] for label, values in OVERFLOWS.items()})
    frame.insert(0, "sample", [f"S{i}" for i in range(n)])
    for jobs in (1, None):
        got = call(frame, jobs)
        expected = [reasons[k] and (f"analysis S{i}: {reasons[k]}" if reasons[k] != NORMALIZED else reasons[k])
                    for i, k in enumerate(kind)]
        assert got["reason"].astype(object).where(got["reason"].notna(), None).tolist() == expected, (name, jobs)
        figures = plain_figures(got).drop(columns="reason").to_numpy()
        assert np.isnan(figures[kind > 0]).all() and np.isfinite(figures[kind == 0]).all(), (name, jobs)
        rows = [1023, 1024, 1025, n - 1]
        alone, together = call(frame.iloc[rows], jobs), got.iloc[rows]
        assert_same_figures(alone.assign(reason=alone["reason"].astype(object)),
                            together.assign(reason=together["reason"].astype(object)), name)


def test_frames_put_together_the_public_way_are_the_same(monkeypatch):
    frame = identified(analyses(), "categorical")
    by_blocks = {name: compute(frame) for name, compute in COMPUTATIONS.items()}
    monkeypatch.setattr(_frames, "make_block", None)
    monkeypatch.setattr(_frames, "_NONE_FAILED", None)  # the reasons through from_codes
    for name, compute in COMPUTATIONS.items():
        got = compute(frame)
        pd.testing.assert_frame_equal(got, by_blocks[name], check_exact=True, obj=name)


def test_reasons_beyond_what_int8_codes_hold():
    # Each analysis with its own name in its reason: more reasons than an
    # int8 code can number.
    n = 300
    frame = pd.DataFrame({"sample": [f"R{i}" for i in range(n)], "SIO2": np.zeros(n, np.float32)})
    got = tessera.anhydrous(frame)
    assert got["reason"].cat.categories.size == n
    assert got["reason"].tolist() == [f"Analysis R{i}: its eleven anhydrous oxides sum to 0 (error 11 in line 3100)"
                                      for i in range(n)]
