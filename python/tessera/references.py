"""Normalizing element patterns to named reference compositions."""

import numpy as np
import pandas as pd

from . import _core
from ._frames import Rows, check_errors, jobs, result
from .computations import _element_markers

_TABLE = _core.reference_table()
_SETS = {name: (reservoir, citation, ppm) for name, reservoir, citation, ppm in _TABLE["sets"]}
_SYMBOLS = _TABLE["figures"]
_SOURCES = dict(zip(_SYMBOLS, _TABLE["sources"]))

#: The suite's own factors: those the rare-earth and the multi-element
#: programs are built with (multipliers; the abundance is their reciprocal).
_BUILTIN = {
    "BUILTIN_REE": ("CI chondrite, REE only: the rare-earth program's built-in factors",
                    "Built-in normalization factors of the rare-earth program (no source given with them).",
                    dict(zip(_core.ree_table()["figures"][:13], _core.default_ree_factors()))),
    "BUILTIN_MULTI": ("chondrite: the multi-element program's built-in factors",
                      "Built-in normalization factors of the multi-element program (no source given with them).",
                      dict(zip(_core.spider_table()["figures"][:19], _core.spider_factors()))),
}


def references():
    """The reference sets :func:`normalize` knows: one row per set with its
    reservoir, full citation and abundances in ppm (NaN where the set gives
    none).  For the built-in sets the abundances are the reciprocals of the
    programs' factors."""
    rows = []
    for name, (reservoir, citation, ppm) in _SETS.items():
        rows.append({"reservoir": reservoir, "citation": citation,
                     **{s: (np.float32(v) if v else np.nan) for s, v in zip(_SYMBOLS, ppm)}})
    for name, (reservoir, citation, factors) in _BUILTIN.items():
        rows.append({"reservoir": reservoir, "citation": citation,
                     **{s: (np.float32(1) / np.float32(factors[s]) if factors.get(s) else np.nan) for s in _SYMBOLS}})
    frame = pd.DataFrame(rows, index=pd.Index(list(_SETS) + list(_BUILTIN), name="reference"))
    return frame.astype({s: np.float32 for s in _SYMBOLS})


def normalize(data, reference="CI_SM89", *, errors="coerce", n_jobs=None):
    """The element columns of `data` divided by a reference composition
    (:func:`references` lists the sets), as the programs normalize: each
    abundance of the set becomes its reciprocal factor, and each value is
    multiplied by it.

    The elements are found by the labels of the sample code file ("*LA",
    "*PR", ... in ppm); K, P and Ti come from K2O, P2O5 and TIO2 in weight %,
    converted as the multi-element program converts them.  The result has
    one column per element that `data` holds and the set gives (LA, CE, ...,
    K, P, TI, Y), a marker gives NaN (carried to ``attrs["markers"]``), and
    ``attrs`` names the set and its citation.  "BUILTIN_REE" and
    "BUILTIN_MULTI" are the rare-earth and multi-element programs' own
    factors: the same figures as :func:`ree` and :func:`spider`."""
    check_errors(errors)
    if reference in _BUILTIN:
        reservoir, citation, by_symbol = _BUILTIN[reference]
        factors = [float(by_symbol.get(s, 0.0)) for s in _SYMBOLS]
    elif reference in _SETS:
        reservoir, citation, _ = _SETS[reference]
        factors = _core.reference_factors(reference)
    else:
        raise ValueError(f"no reference set {reference!r}; tessera.references() lists them")
    rows = Rows(data)
    shown = [k for k, (s, f) in enumerate(zip(_SYMBOLS, factors)) if f and rows.has(_SOURCES[s])]
    keep = [_SYMBOLS[k] for k in shown]
    outcome = _core.reference_rows(rows.columns(_TABLE["inputs"]), rows.count, factors, shown, rows.names(),
                                   jobs(n_jobs))
    out = _element_markers(rows, result(rows, outcome, keep, errors), [(s, _SOURCES[s]) for s in keep])
    out.attrs.update({"reference": reference, "reservoir": reservoir, "citation": citation})
    return out
