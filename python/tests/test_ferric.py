"""Ferric iron by charge balance: minerals made from a chosen formula come
back with their Fe3+, the limits of the split, and the garnet's two ways of
taking its iron side by side."""

import numpy as np
import pandas as pd
import pytest

import tessera
from conftest import SAMPLES

# The formula program's molar masses and cations per formula unit of oxide.
MOLAR = {"SIO2": (60.09, 1), "AL2O3": (101.94, 2), "TIO2": (79.90, 1), "CR2O3": (152.02, 2), "FE2O3": (159.70, 2),
         "FEO": (71.85, 1), "MNO": (70.94, 1), "MGO": (40.32, 1), "CAO": (56.08, 1), "NA2O": (61.98, 2)}


def mineral(**formula):
    """Oxide weight % of a formula (cations per formula unit by oxide), all
    its iron then summed as FeO, as a microprobe gives it."""
    weights = {oxide: atoms / MOLAR[oxide][1] * MOLAR[oxide][0] for oxide, atoms in formula.items()}
    weights["FEO"] = weights.get("FEO", 0.0) + 0.8998 * weights.pop("FE2O3", 0.0)
    return {oxide: np.float32(w) for oxide, w in weights.items()}


MAGNETITE = mineral(FEO=1, FE2O3=2)
AEGIRINE = mineral(NA2O=1, FE2O3=1, SIO2=2)
AEGIRINE_AUGITE = mineral(NA2O=0.3, CAO=0.7, FE2O3=0.3, MGO=0.5, FEO=0.2, SIO2=2)
# (Ca0.6 Mg0.6 Fe1.8)(Al1.6 Fe3+0.2 Ti0.1 Fe0.1) Si3 O12
GARNET = mineral(CAO=0.6, MGO=0.6, FEO=1.9, AL2O3=1.6, FE2O3=0.2, TIO2=0.1, SIO2=3)
FORSTERITE = mineral(MGO=2, SIO2=1)


def frame(*analyses):
    labels = list(dict.fromkeys(k for a in analyses for k in a))
    return pd.DataFrame({k: [a.get(k, np.float32(0)) for a in analyses] for k in labels}, dtype=np.float32)


@pytest.mark.parametrize("name, analysis, oxygens, cations, fe3, fe2", [
    ("magnetite", MAGNETITE, 4, 3, 2.0, 1.0),
    ("aegirine", AEGIRINE, 6, 4, 1.0, 0.0),
    ("aegirine-augite", AEGIRINE_AUGITE, 6, 4, 0.3, 0.2),
    ("garnet with Ti and Fe2+ in Y", GARNET, 12, 8, 0.2, 1.9),
])
def test_a_mineral_made_from_its_formula_gives_back_its_ferric_iron(name, analysis, oxygens, cations, fe3, fe2):
    f = tessera.formula(frame(analysis), oxygens, cations).iloc[0]
    assert f["FE3"] == pytest.approx(fe3, rel=1e-4)
    assert f["FE2"] == pytest.approx(fe2, abs=1e-4)
    assert pd.isna(f["reason"])
    cation_total = sum(f[c] for c in ("SI", "AL", "TI", "FE3", "FE2", "MG", "CA", "NA"))
    assert cation_total == pytest.approx(cations, rel=1e-4)
    # The recast oxides: the iron moves from FeO to Fe2O3, its total stays.
    assert f["FE2O3"] > 0 and f["FEO"] + 0.8998 * f["FE2O3"] == pytest.approx(analysis["FEO"], rel=1e-5)


def test_the_split_is_held_between_none_and_all_of_the_iron():
    ol = mineral(MGO=1.8, FEO=0.2, SIO2=1)
    f = tessera.formula(frame(FORSTERITE, ol), 4, 3)
    assert (f["FE3"][:2] == 0).all()
    assert f["reason"][0] == "no ferric iron by charge balance"  # S is 3 in single precision
    # Asked for fewer cations than the formula has, beyond its iron: all Fe2O3.
    few = tessera.formula(frame(ol), 4, 2.5).iloc[0]
    assert few["reason"] == "cation total too high for the iron present"
    assert (few["FE2"], few["FEO"]) == (0, 0) and few["FE3"] > 0.19
    assert few["FE2O3"] == ol["FEO"] * np.float32(1.111358)
    # Asked for more: all FeO, the plain formula, bit for bit.
    many = tessera.formula(frame(ol), 4, 3.5)
    plain = tessera.formula(frame(ol), 4)
    assert many["reason"][0] == "no ferric iron by charge balance"
    pd.testing.assert_frame_equal(many[plain.columns.drop("reason")], plain.drop(columns="reason"))
    # A note is no stop: errors="raise" computes, and the rows can be stored.
    assert tessera.formula(frame(ol), 4, 2.5, errors="raise")["FE3"][0] == few["FE3"]


def test_a_noted_row_is_stored_and_a_stopped_one_is_not(demo):
    f = tessera.formula(frame(FORSTERITE, MAGNETITE), 4, 3)
    assert f["reason"].notna().tolist() == [True, False]
    tessera.write(f, demo / "FERRIC.DAT", code="FRM")
    back = tessera.read(demo / "FERRIC.DAT")
    assert back["FE3"].tolist() == f["FE3"].tolist()
    stopped = tessera.formula(frame(FORSTERITE, {"SIO2": np.float32(0)}), 4, 3)
    assert stopped["reason"][1].startswith("division by zero")
    with pytest.raises(ValueError, match=r"row 1: not computed, division by zero"):
        tessera.write(stopped, demo / "STOPPED.DAT", code="FRM")


def test_analysed_fe2o3_and_feo_give_what_their_total_as_feo_gives():
    split = {"SIO2": 52.1, "MGO": 14.2, "CAO": 20.3, "NA2O": 1.2, "FE2O3": 3.4, "FEO": 8.6}
    total = dict(split, FE2O3=0.0, FEO=np.float32(8.6) + np.float32(0.8998) * np.float32(3.4))
    a, b = tessera.formula(frame(split), 6, 4), tessera.formula(frame(total), 6, 4)
    pd.testing.assert_frame_equal(a, b)
    # Without cations the result is the formula's, as before.
    assert list(tessera.formula(frame(split), 6).columns) == list(a.columns.drop(["FE2O3", "FEO"]))


def test_garnet_by_charge_balance_beside_the_programs_filling_of_the_site():
    cations = ["SI", "AL", "TI", "CR", "FE3", "FE2", "MN", "MG", "CA", "SUM"]
    # Where the trivalent site holds only Al, Cr and Fe3+, the two agree.
    plain = frame(mineral(CAO=0.6, MGO=1.2, FEO=1.0, MNO=0.2, AL2O3=1.7, CR2O3=0.1, FE2O3=0.2, SIO2=3), GARNET)
    fill, balance = tessera.garnet(plain), tessera.garnet(plain, iron="charge-balance")
    assert fill["iron"][0] == "balanced" and balance["iron"][0] == "charge balance"
    np.testing.assert_allclose(balance.loc[0, cations + ["FE2O3", "FEO"]].to_numpy(float),
                               fill.loc[0, cations + ["FE2O3", "FEO"]].to_numpy(float), rtol=1e-4, atol=1e-4)
    percents = ["%UVA", "%AND", "%PYR", "%SPE", "%GRO", "%ALM"]
    np.testing.assert_allclose(balance.loc[0, percents].to_numpy(float), fill.loc[0, percents].to_numpy(float),
                               atol=1e-2)
    # Where Ti and Fe2+ stand in it too, only charge balance gives the formula's Fe3+.
    assert balance["FE3"][1] == pytest.approx(0.2, rel=1e-4)
    assert fill["FE3"][1] == pytest.approx(0.325, abs=2e-3)

    # The demo garnets hold Ti: the pyrope's split differs; the grossular
    # keeps all its iron as FeO either way, and every figure agrees.
    garnets = tessera.read(SAMPLES / "GARNETS.DAT")
    fill, balance = tessera.garnet(garnets), tessera.garnet(garnets, iron="charge-balance")
    assert list(balance["iron"]) == ["charge balance", "no ferric iron by charge balance"]
    assert balance["SUM"][0] == pytest.approx(8, rel=1e-5) and balance["FE3"][0] > fill["FE3"][0]
    figures = fill.columns.drop(["iron", "passes", "reason"])
    pd.testing.assert_series_equal(balance.loc[1, figures], fill.loc[1, figures])
    # True and False still say what they said.
    pd.testing.assert_frame_equal(tessera.garnet(garnets, iron=True), fill)
    assert (tessera.garnet(garnets, iron=False)["iron"] == "not computed").all()
    with pytest.raises(ValueError, match="iron: "):
        tessera.garnet(garnets, iron="droop")
