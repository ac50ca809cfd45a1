"""Named reference sets: the published values with their citations, and
normalizing to them as the programs normalize."""

import pathlib

import numpy as np
import pandas as pd
import pytest

import tessera
from conftest import SAMPLES

# The shared notes on the reference sets, in the shared/ folder beside the
# checkout.
SHARED = pathlib.Path(__file__).resolve().parents[3] / "shared" / "data" / "reference-sets.md"


def published():
    """The element table of the shared reference-set notes: {set: {element: ppm}}."""
    if not SHARED.exists():
        pytest.skip("the shared reference-set notes are not on this machine")
    rows = [l.strip().strip("|").split("|") for l in SHARED.read_text().splitlines() if l.startswith("|")]
    start = next(k for k, r in enumerate(rows) if r[0].strip() == "Element")
    sets = [c.strip() for c in rows[start][1:]]
    table = {s: {} for s in sets}
    for row in rows[start + 2:]:
        for s, cell in zip(sets, row[1:]):
            if cell.strip() not in ("–", "-"):
                table[s][row[0].strip().upper()] = float(cell)
    return table


def test_every_published_value_and_citation_is_there():
    table = published()
    refs = tessera.references()
    assert set(table) | {"BUILTIN_REE", "BUILTIN_MULTI"} == set(refs.index)
    for name, values in table.items():
        given = refs.loc[name].drop(["reservoir", "citation"]).dropna()
        assert dict(given) == {k: np.float32(v) for k, v in values.items()}, name
    notes = SHARED.read_text()
    assert "doi:10.1144/GSL.SP.1989.042.01.19" in refs.loc["PM_SM89", "citation"]
    for name in table:
        assert refs.loc[name, "citation"].split(" (")[0] in notes


def test_normalizing_multiplies_by_the_reciprocal_of_the_set_and_names_it():
    frame = pd.DataFrame({"sample": ["X", "Y"], "*LA": [23.7, 2.37], "*PR": [1.0, 0.5], "K2O": [1.0, 0.1],
                          "*YB": [np.nan, 1.7]})
    n = tessera.normalize(frame, reference="CI_SM89")
    assert list(n.columns) == ["sample", "LA", "PR", "YB", "K", "reason"]
    f32 = np.float32
    assert n["LA"].tolist() == [f32(23.7) * (f32(1) / f32(0.237)), f32(2.37) * (f32(1) / f32(0.237))]
    # K2O in weight % is K in ppm by the multi-element program's factor.
    assert n["K"][1] == (f32(0.1) * f32(8301.6)) * (f32(1) / f32(545))
    assert n["YB"][0] == 0  # an empty cell is 0, as a missing value in a file
    assert n.attrs["reference"] == "CI_SM89"
    assert n.attrs["citation"].startswith("Sun, S.-s., McDonough, W.F. (1989).")
    with pytest.raises(ValueError, match="tessera.references"):
        tessera.normalize(frame, reference="CI_XX99")


def test_a_set_without_an_element_leaves_it_out():
    frame = pd.DataFrame({"*LA": [1.0], "*RB": [10.0]})
    assert list(tessera.normalize(frame, reference="CI_B84").columns) == ["LA", "reason"]


def test_the_built_in_sets_give_the_programs_figures():
    rocks = tessera.read(SAMPLES / "SPIDER.DAT")
    spider = tessera.spider(rocks)
    n = tessera.normalize(rocks, reference="BUILTIN_MULTI")
    for symbol in n.columns.drop(["record", "code", "sample", "reason"]):
        np.testing.assert_array_equal(n[symbol].to_numpy(), spider[symbol].to_numpy(), err_msg=symbol)
    ree = tessera.read(SAMPLES / "REE.DAT")
    n = tessera.normalize(ree, reference="BUILTIN_REE")
    r = tessera.ree(ree)
    assert len(n.columns) == 3 + 13 + 1
    for symbol in n.columns[3:-1]:
        np.testing.assert_array_equal(n[symbol].to_numpy(), r[symbol].to_numpy(), err_msg=symbol)
    assert n.attrs["markers"].columns.tolist() == r.attrs["markers"].columns.tolist()
