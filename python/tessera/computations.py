"""The computations of the programs, vectorized over rows.

Each function takes a DataFrame (one analysis per row; a Series is one
analysis; a mapping of labels to arrays works too) and returns a DataFrame
with the same index: the identifying columns of the input (record, code,
sample: the input's own arrays, not copies), the figures the program prints,
as the same single-precision values, and a ``reason`` column.  An analysis
the program would stop on (a division by zero, a logarithm of 0, an
overflow) gets NaN in every figure and its reason, in the error handler's
words; with ``errors="raise"`` the first such row raises
:class:`AnalysisError` instead.  A reason beside figures (the formula's iron
split held at none or all of the iron) is a note on how they were computed,
not a stop.

The rows run in C++ without the GIL, split over ``n_jobs`` threads (None:
every core, 1: this thread only).  The functions take and return plain
DataFrames, so they also run per partition of a Dask DataFrame
(``ddf.map_partitions(tessera.formula, oxygens=4, n_jobs=1)``).
"""

import numpy as np
import pandas as pd

from . import _core
from ._frames import ID_COLUMNS, REASON, Rows, categories, check_errors, jobs, label_of, number, numbers, result

_FORMULA = _core.formula_table()
_FERRIC = _core.formula_ferric_table()
_GARNET = _core.garnet_table()
_MICA = _core.mica_table()
_FELDSPAR = _core.feldspar_table()
_THERMOMETRY = _core.thermometry_table()
_IRON = _core.iron_table()
_REE = _core.ree_table()
_SPIDER = _core.spider_table()
_PROJECTION = _core.projection_table()
_EARLYLATE = _core.earlylate_table()

_IRON_OUTCOMES = dict(_core.garnet_messages())
_IRON_OUTCOMES.update({0: "not computed", 1: "balanced", 6: "charge balance"})
_FERRIC_NOTES = dict(_core.ferric_notes())
_PROJECTION_KINDS = dict(_core.projection_kinds())


def formula(data, oxygens, cations=None, *, errors="coerce", n_jobs=None):
    """Cations per formula unit on `oxygens` oxygens, as the formula program
    prints them: the 24 cations (SI, AL, TI, CR, FE3, FE2, ... OH, F, CL),
    TOTAL, O=F, O=CL and TOTa (the page's TOTALa).

    With `cations`, the number of cations the mineral has on `oxygens`
    oxygens, the iron is split into Fe2+ and Fe3+ by charge balance (Droop,
    1987, Mineralogical Magazine 51, 431-435): the iron of the analysis
    (FEO + 0.8998 x FE2O3) is taken all as FeO, S is the cation total on
    `oxygens` (every cation but OH, F and CL), and Fe3+ = 2 x oxygens x
    (1 - cations / S), held between 0 and the iron present.  The formula is
    then that of the analysis recast with this split (its cation total is
    `cations` where the Fe3+ lies between none and all of the iron), and the
    result adds the recast FE2O3 and FEO weight %.  Where S is not above
    `cations` the ``reason`` says "no ferric iron by charge balance" (all iron
    FeO), where more Fe3+ is needed than there is iron, "cation total too
    high for the iron present" (all iron Fe2O3); those rows keep their
    figures.  The method assumes that every site is full: it is not for
    micas, amphiboles or other minerals with vacancies.

    `oxygens` is a number of 0 or more, `cations` one above 0."""
    check_errors(errors)
    oxygens = number(oxygens, "oxygens")
    if oxygens < 0:
        raise ValueError("oxygens: no formula has a negative number of oxygens")
    if cations is not None:
        cations = number(cations, "cations")
        if cations <= 0:
            raise ValueError("cations: a formula by charge balance needs a number of cations above 0")
    rows = Rows(data)
    if cations is None:
        outcome = _core.formula_rows(rows.columns(_FORMULA["inputs"]), rows.count, oxygens, rows.names(),
                                     jobs(n_jobs))
        return result(rows, outcome, _FORMULA["figures"], errors)
    outcome = _core.formula_ferric_rows(rows.columns(_FERRIC["inputs"]), rows.count, oxygens, cations, rows.names(),
                                        jobs(n_jobs))
    frame = result(rows, outcome, _FERRIC["figures"], errors)
    return _with_notes(frame, outcome["counts"][0], _FERRIC_NOTES)


def _with_notes(frame, codes, notes):
    """The reason of a row that was computed but whose outcome has a note."""
    reason = frame[REASON]
    categories = list(reason.cat.categories)
    reasons = reason.cat.codes.to_numpy().astype(np.int32)
    computed = reasons < 0
    for code, text in notes.items():
        noted = computed & (codes == code)
        if text and noted.any():
            if text not in categories:
                categories.append(text)
            reasons[noted] = categories.index(text)
    frame[REASON] = pd.Categorical.from_codes(reasons, categories=categories)
    return frame


def garnet(data, iron="fill", *, errors="coerce", n_jobs=None):
    """The garnet formula on 12 oxygens, its ferrous and ferric iron, and the
    six end members.

    `iron` says how the iron is taken: "fill" (the program's method, the
    default; True says the same) fills the trivalent site to 2 with Fe3+ as
    the program does, "charge-balance" takes Fe3+ by charge balance of the
    whole formula, 24 x (1 - 8 / S) with S the cation total with all iron as
    FeO (Droop, 1987; see :func:`formula`), and "analysed" (False) takes the
    iron as analysed, as the program's answer N does.  Filling the site is
    exact where it holds only Al, Cr and Fe3+; charge balance also where Ti
    or Fe2+ stand in it, and assumes no vacancies.

    Figures: the cations SI ... CA and their SUM, FE2O3 and FEO as used,
    TOTAL (as analysed) and TOTC (with the computed iron), the end-member
    percentages %UVA %AND %PYR %SPE %GRO %ALM and %SUM, ZERO (the stored
    record's 0); ``iron`` says how the iron computation ended (the printer's
    message; "charge balance", "no ferric iron by charge balance" or "cation
    total too high for the iron present" by charge balance) and ``passes``
    how many passes the filling made.  :func:`tessera.stored` gives the
    "GEM" records."""
    check_errors(errors)
    method = _garnet_iron(iron)
    rows = Rows(data)
    outcome = _core.garnet_rows(rows.columns(_GARNET["inputs"]), rows.count, method, rows.names(), jobs(n_jobs))
    return result(rows, outcome, _GARNET["figures"], errors, _GARNET["counts"],
                  {"iron": lambda c: categories(c, _IRON_OUTCOMES)}, {"stored": "GEM"})


def _garnet_iron(iron):
    if iron is True or iron is False:
        iron = "fill" if iron else "analysed"
    if not isinstance(iron, str) or iron not in _core.GARNET_IRON:
        raise ValueError('iron: "fill" (the program\'s method), "charge-balance" or "analysed"')
    return _core.GARNET_IRON[iron]


def mica(data, *, errors="coerce", n_jobs=None):
    """The mica structural formula on 22 oxygens: the 21 cations (AL the
    total), ALIV and ALVI (printed "AL6" and "AL4"), TOTAL and TOTa, the
    half-cell occupancies and charges, the Li-Al replacement ratio (NaN when
    the octahedral site holds more than 2 cations) and the half-cell formula
    (h_ALVI ... h_SN, h_SI, h_ALIV, h_K ... h_SR).  :func:`tessera.stored`
    gives the "CAT" records."""
    check_errors(errors)
    rows = Rows(data)
    outcome = _core.mica_rows(rows.columns(_MICA["inputs"]), rows.count, rows.names(), jobs(n_jobs))
    return result(rows, outcome, _MICA["figures"], errors, attrs={"stored": "CAT"})


def feldspar(data, *, errors="coerce", n_jobs=None):
    """Feldspar formulae on 8 oxygens and end members of a feldspar record
    (plagioclase in the columns SIO2A ... BAOA, potassium feldspar in
    SIO2K ... BAOK).

    Figures: the stored end members %AB %OR %AN %CS, then for each feldspar
    (suffix A, K) the cations SI FE ... BA, OX (oxide sum), SUM (cation
    sum), X, Z and %AN %AB %OR %CS.  :func:`tessera.stored` gives the "FEM"
    records."""
    check_errors(errors)
    rows = Rows(data)
    outcome = _core.feldspar_rows(rows.columns(_FELDSPAR["inputs"]), rows.count, rows.names(), jobs(n_jobs))
    return result(rows, outcome, _FELDSPAR["figures"], errors, attrs={"stored": "FEM"})


def thermometry(data, kbar, *, errors="coerce", n_jobs=None):
    """Two-feldspar temperatures (degrees C) at `kbar` kilobar: Price (1985),
    Haselton et al. (1983), Whitney and Stormer, and Fuhrman and Lindsley
    (1988) after the composition search, with its sum of differences and the
    final mole fractions.  ``found`` is False (and the mean NaN) when the
    search found no composition; ``poor_fit`` marks a sum above 80."""
    check_errors(errors)
    kbar = number(kbar, "kbar")
    fault = _core.pressure_fault(kbar)
    if fault is not None:
        raise ValueError(f"kbar: {fault}")
    rows = Rows(data)
    outcome = _core.thermometry_rows(rows.columns(_THERMOMETRY["inputs"]), rows.count, kbar, rows.names(),
                                     jobs(n_jobs))
    return result(rows, outcome, _THERMOMETRY["figures"], errors, _THERMOMETRY["counts"],
                  {"found": lambda c: c.astype(bool), "poor_fit": lambda c: c.astype(bool)})


_IRON_FLAGS = {0: None, 1: "NA", 2: "BDL"}


def _iron(data, recalculate_only, rule, ratio, partitioned, normalize, errors, n_jobs):
    check_errors(errors)
    rows = Rows(data)
    outcome = _core.iron_rows(rows.columns(_IRON["inputs"]), rows.count, recalculate_only, rule, ratio, partitioned,
                              normalize, rows.names(), jobs(n_jobs))
    frame = result(rows, outcome, _IRON["figures"], errors, _IRON["counts"],
                   {"flag": lambda c: pd.Categorical.from_codes(c.astype(np.int8) - 1, categories=["NA", "BDL"])},
                   {"stored": "WRM"})
    if rows.frame is not None and "labels" in rows.frame.attrs:
        frame.attrs["attributes"] = _iron_attributes(rows.frame)
    return frame


def _iron_attributes(source):
    """The attribute blocks of the stored records of a frame read from a data
    file: each source record's block (2 zero bytes per value where it has
    none) rearranged to the stored column order, as the program stores it."""
    labels_of = source.attrs["labels"]
    carried = source.attrs.get("attributes") or {}
    out = {}
    for index, code in zip(source.index, source["code"]):
        labels = labels_of.get(code)
        if labels is None:
            continue
        block = carried[index][0] if index in carried else bytes(2 * len(labels))
        stored = _core.iron_stored_attributes(labels, block)
        if stored is not None:
            out[index] = (stored, len(_IRON["figures"]) - 7, "WRM")
    return out


def iron_partition(data, rule="TiO2", ratio=None, partitioned=False, normalize=False, *, errors="coerce",
                   n_jobs=None):
    """Total iron split into Fe2O3 and FeO, by the TiO2 + 1.5 rule (rule="TiO2")
    or a molecular FeO/FeOT ratio (rule="ratio", `ratio` from 0 to 1), with
    `partitioned` when the analyses already split their iron, and optionally
    recalculated to 100 % anhydrous (`normalize`).

    Figures of the printed table: total_iron (T, as Fe2O3), analysed_feo (A),
    computed_fe2o3 (C), analysed_total, total (TOTALa after the rule), K_ppm,
    TI_ppm; then the stored "WRM" values SIO2 ... H2O with the new iron; and
    ``flag`` ("NA", "BDL") where the analysed FeO was a marker."""
    if rule not in ("TiO2", "ratio"):
        raise ValueError('rule is "TiO2" (the TiO2 + 1.5 rule) or "ratio" (a molecular FeO/FeOT ratio)')
    if rule == "ratio":
        if ratio is None or not _core.valid_iron_ratio(number(ratio, "ratio")):
            raise ValueError("ratio: the iron ratio lies from 0 to 1")
    return _iron(data, False, rule == "ratio", float(ratio or 0), bool(partitioned), bool(normalize), errors, n_jobs)


def anhydrous(data, *, errors="coerce", n_jobs=None):
    """The analyses recalculated to 100 % anhydrous with their iron as read:
    the stored "WRM" values SIO2 ... H2O and ``total``, the sum of the eleven
    anhydrous oxides after scaling (K_ppm and TI_ppm of the scaled oxides)."""
    frame = _iron(data, True, False, 0.0, False, False, errors, n_jobs)
    return frame.drop(columns=["total_iron", "analysed_feo", "computed_fe2o3", "analysed_total", "flag"])


def _element_markers(rows, frame, pairs):
    """NaN for a normalized value whose input was a marker, and the markers
    carried to the result's attrs.  `pairs` are (output column, input label)."""
    if not rows.has_markers:
        return frame
    carried = {}
    for out, label in pairs:
        codes = rows.markers(label)
        if codes is None:
            continue
        frame.loc[codes > 0, out] = np.nan
        carried[out] = codes
    if carried:
        frame.attrs["markers"] = pd.DataFrame(carried, index=frame.index)
    return frame


def ree(data, chondrite=None, *, errors="coerce", n_jobs=None):
    """Chondrite-normalized rare-earth elements LA ... LU, with SUM REE (the
    13 values in ppm added) and CN LA/LU, as the rare-earth program prints
    them: with its built-in factors, or with `chondrite` (13 abundances in
    ppm, La to Lu, or a mapping of symbols to them), each replaced by its
    reciprocal as the program does with entered values.

    A value below detection or not analysed is no abundance: its normalized
    value is NaN and the marker is carried to ``attrs["markers"]``; CN LA/LU
    is NaN when La or Lu is a marker."""
    rows, frame = _ree(data, chondrite, errors, n_jobs)
    return _element_markers(rows, frame, zip(_REE["figures"], _REE["inputs"]))


def _ree(data, chondrite, errors, n_jobs):
    """The rows and the figures as computed, markers' figures included."""
    check_errors(errors)
    factors = _core.default_ree_factors() if chondrite is None else _core.chondrite_factors(_ree_values(chondrite))
    rows = Rows(data)
    outcome = _core.ree_rows(rows.columns(_REE["inputs"]), rows.count, factors, rows.names(), jobs(n_jobs))
    return rows, result(rows, outcome, _REE["figures"], errors,
                        attrs={"reference": "BUILTIN_REE" if chondrite is None else "entered chondrite values"})


def _ree_values(values):
    symbols = _REE["figures"][:13]
    if isinstance(values, (dict, pd.Series)):
        return [number(values.get(s, values.get(s.title(), values.get("*" + s, 0.0))), f"chondrite {s}")
                for s in symbols]
    values = [number(v, "chondrite") for v in values]
    if len(values) != 13:
        raise ValueError("13 values are needed, La to Lu")
    return values


def mineral_matrix(data, rock, fraction, *, errors="coerce", n_jobs=None):
    """Mineral/matrix ratios of rare-earth elements, as the rare-earth program
    forms them: each mineral analysis divided by its matrix, the `rock` that
    contains it (a Series or mapping of REE labels "*LA" ... in ppm, or a
    DataFrame with one rock per row) less the mineral's share at the modal
    `fraction` (a number, or one per row).  Figures as :func:`ree`."""
    check_errors(errors)
    rows = Rows(data)
    n = rows.count
    if isinstance(rock, pd.DataFrame):
        rock_rows = Rows(rock)
        if rock_rows.count != n:
            raise ValueError("one rock per mineral analysis is needed")
        rock_columns = rock_rows.columns(_REE["inputs"])
    else:
        rock = dict(rock)
        rock_columns = [np.broadcast_to(np.float32(number(rock.get(label, 0.0), f"rock {label}")), (n,))
                        for label in _REE["inputs"]]
    fraction = numbers(fraction, "fraction", n)
    outcome = _core.mineral_matrix_rows(rows.columns(_REE["inputs"]) + rock_columns + [fraction], n, rows.names(),
                                        jobs(n_jobs))
    frame = result(rows, outcome, _REE["figures"], errors, attrs={"reference": "mineral/matrix"})
    return _element_markers(rows, frame, zip(_REE["figures"], _REE["inputs"]))


def spider(data, values="normalized", *, errors="coerce", n_jobs=None):
    """The 19 elements of the multi-element (spider) diagram, RB ... YB in
    diagram order, normalized with the program's built-in chondrite factors
    (values="normalized"), or in ppm as its abundance table prints them
    (values="ppm": K, P and TI converted from K2O, P2O5 and TIO2).

    A marker is no abundance: NaN, and the marker carried to
    ``attrs["markers"]``."""
    rows, frame = _spider(data, values, errors, n_jobs)
    return _element_markers(rows, frame, zip(_SPIDER["figures"][:19], _SPIDER["inputs"]))


def _spider(data, values, errors, n_jobs):
    """The rows and the figures as computed, markers' figures included."""
    check_errors(errors)
    if values not in ("normalized", "ppm"):
        raise ValueError('values is "normalized" or "ppm"')
    rows = Rows(data)
    ppm = values == "ppm"
    outcome = _core.spider_rows(rows.columns(_SPIDER["inputs"]), rows.count, ppm, rows.names(), jobs(n_jobs))
    frame = result(rows, outcome, _SPIDER["figures"][:19], errors,
                   attrs=None if ppm else {"reference": "BUILTIN_MULTI"})
    return rows, frame


def projection(data, olivine=0, plagioclase=0, *, errors="coerce", n_jobs=None):
    """The Di-Ol-Sil projection after Walker and others (1979), with
    `olivine` and `plagioclase` percent of the fixed compositions added
    (negative: removed), a number for every analysis or one per analysis.

    Figures: SUM (of the nine oxides after the additions); DI, OL, SIL (the
    molecular components); for a silica-saturated analysis the ternary
    percentages DI_TERN, OL_TERN, SIL_TERN; for an undersaturated one
    DI_DIOL (DI/(DI+OL) %), the direct coordinates DI_DIRECT, OL_DIRECT,
    SIL_DIRECT and the transformed SIL_REL, DI_REL, OL_REL; x and y, the point
    of the diagram; ``kind`` the case ("ternary", "transformed",
    "DI < 0, CHECK ANALYSIS", ...)."""
    check_errors(errors)
    rows = Rows(data)
    additions = [numbers(a, name, rows.count) for a, name in ((olivine, "olivine"), (plagioclase, "plagioclase"))]
    outcome = _core.projection_rows(rows.columns(_PROJECTION["inputs"]) + additions, rows.count, rows.names(),
                                    jobs(n_jobs))
    return result(rows, outcome, _PROJECTION["figures"], errors, _PROJECTION["counts"],
                  {"kind": lambda c: categories(c, _PROJECTION_KINDS)})


def early_late(early, late, *, n_jobs=None):
    """The early/late comparison of 37 elements (NA ... U): early / late - 1,
    the height of each bar of the diagram; NaN where either analysis lacks
    the element (missing, 0 or a marker).  `early` and `late` are analyses
    paired row by row (a Series, or a one-row frame, pairs with every row of
    the other)."""
    first, second = Rows(early), Rows(late)
    n = max(first.count, second.count)
    if first.count != second.count and 1 not in (first.count, second.count):
        raise ValueError("early and late analyses are paired row by row")

    def spread(rows):
        return [None if c is None else np.broadcast_to(c, (n,)) for c in rows.columns(_EARLYLATE["inputs"])]

    outcome = _core.earlylate_rows(spread(first) + spread(second), n, jobs(n_jobs))
    index = first.index if first.count == n else second.index
    frame = pd.DataFrame(outcome["figures"].T, index=index, columns=_EARLYLATE["figures"], copy=False)
    return frame


def correlation(data):
    """The correlation coefficient matrix of every value column, as the matrix
    program prints it (Pearson coefficients in single precision); NaN where
    no coefficient can be formed (a column whose values are all equal).  Like
    the program it takes at most 100 analyses and 51 columns.  attrs holds
    the number of analyses."""
    frame = data if isinstance(data, pd.DataFrame) else pd.DataFrame(data)
    rows = Rows(frame)
    positions = [j for j, c in enumerate(frame.columns) if rows.labels[j] not in ID_COLUMNS and c != REASON]
    labels = [rows.labels[j] for j in positions]
    values = np.zeros((len(frame), len(positions)), dtype=np.float32)
    for k, j in enumerate(positions):
        values[:, k] = rows.column_at(j)
    out = _core.correlation(labels, values)
    matrix = pd.DataFrame(out["r"], index=labels, columns=labels)
    matrix.attrs["analyses"] = out["analyses"]
    return matrix
