"""Figures for papers: the suite's patterns, ratios, projection and fit drawn
on matplotlib axes.

    import tessera, tessera.plot
    df = tessera.read("REE.DAT")
    ax = tessera.plot.ree(df, reference="CI_B84")       # one line per analysis, its sample name in the legend
    ax.figure.savefig("ree.pdf")

Every value drawn is the suite's own: ``ree`` and ``spider`` draw
:func:`tessera.normalize`, ``early_late`` :func:`tessera.early_late`,
``projection`` the points of :func:`tessera.projection` on the projection
program's diagram, ``regression`` the regression program's least-squares fit.
Each function draws on `ax`, or on a new figure when `ax` is None, and returns
the axes; keyword arguments style every line (``color``, ``marker``,
``linestyle`` ...), otherwise each analysis takes the next colour of
matplotlib's cycle.

A value below detection or not analysed is a gap in its line, never bridged.
An element the analyses hold no column for keeps its place on the axis and is
left out of the lines.  An analysis a computation gives no value for at all
(its ``reason``) is left out of the figure and named in a warning.

Importing this module keeps the text of saved figures as text: PDF and
PostScript embed TrueType fonts and SVG writes ``<text>`` elements, so the
sample names and labels of a saved figure can be selected and edited.
"""

import re
import warnings

import matplotlib
import numpy as np
import pandas as pd
from matplotlib import pyplot as plt

from . import _core
from .computations import early_late as _early_late
from .computations import projection as _projection
from .references import _BUILTIN, _SETS, normalize

matplotlib.rcParams.update({"pdf.fonttype": 42, "ps.fonttype": 42, "svg.fonttype": "none"})

_REFERENCE_ELEMENTS = _core.reference_table()["figures"]
#: The rare-earth elements in the order of their atomic numbers, La to Lu.
REE = _REFERENCE_ELEMENTS[:_REFERENCE_ELEMENTS.index("LU") + 1]
#: The elements of the multi-element diagram, Rb to Yb, in its order.
SPIDER = _core.spider_table()["figures"][:19]
#: The elements of the early/late comparison, Na to U.
EARLY_LATE = _core.earlylate_table()["figures"]

_LINE = {"marker": "o", "markersize": 4, "linewidth": 1}


def _symbol(element):
    return element.title()


def _axes(ax, figsize=None):
    if ax is not None:
        return ax
    _, ax = plt.subplots(figsize=figsize, layout="constrained")
    return ax


def _names(frame):
    """The sample name of each row (its index where there is no sample column)."""
    if isinstance(frame, pd.Series):
        return [str(frame.get("sample", frame.name)).rstrip()]
    if isinstance(frame, pd.DataFrame) and "sample" in frame.columns:
        return [str(s).rstrip() for s in frame["sample"]]
    return [str(i) for i in frame.index]


def _legend(ax, **options):
    """The legend of what was drawn (none when nothing was)."""
    if ax.get_legend_handles_labels()[0]:
        ax.legend(**{"fontsize": "small", **options})


def _left_out(names, reasons):
    """Warns of the analyses left out of a figure, with their reasons."""
    if names:
        listed = "; ".join(f"{n}: {r}" for n, r in zip(names, reasons))
        warnings.warn(f"left out of the figure: {listed}", stacklevel=3)


def _authors(citation):
    """'Sun & McDonough 1989' of 'Sun, S.-s., McDonough, W.F. (1989). ...'; None
    for a citation that names no authors and year."""
    found = re.match(r"(.+?) \((\d{4})\)", citation)
    if not found:
        return None
    surnames = found.group(1).split(", ")[0::2]
    if len(surnames) > 2:
        return f"{surnames[0]} et al. {found.group(2)}"
    return f"{' & '.join(surnames)} {found.group(2)}"


def reference_label(reference):
    """The reservoir and source of a reference set of :func:`tessera.normalize`,
    as an axis names it: 'CI chondrite (Boynton 1984)'."""
    if reference in _SETS:
        reservoir, citation, _ = _SETS[reference]
    elif reference in _BUILTIN:
        reservoir, citation, _ = _BUILTIN[reference]
    else:
        raise ValueError(f"no reference set {reference!r}; tessera.references() lists them")
    name = re.sub(r"\s*\(.*\)", "", re.split(r"[,:]", reservoir)[0])
    source = _authors(citation) or reservoir.partition(": ")[2]
    return f"{name} ({source})"


def _pattern(frame, reference, elements, ax, style):
    normalized = normalize(frame, reference=reference)
    present = [k for k, e in enumerate(elements) if e in normalized.columns]
    if not present:
        raise ValueError(f"the analyses hold none of the elements {reference} gives for this diagram")
    values = normalized[[elements[k] for k in present]].to_numpy(dtype=np.float32)
    failed = normalized["reason"].notna().to_numpy()
    names = _names(normalized)
    ax = _axes(ax)
    x = np.asarray(present, dtype=float)
    for row, name in enumerate(names):
        if not failed[row]:
            ax.plot(x, values[row], **{"label": name, **_LINE, **style})
    _left_out([n for n, f in zip(names, failed) if f], normalized["reason"].dropna().astype(str).tolist())
    ax.set_yscale("log", nonpositive="mask")
    ax.set_xticks(range(len(elements)), [_symbol(e) for e in elements])
    ax.set_xlim(-0.5, len(elements) - 0.5)
    ax.set_ylabel(f"Sample / {reference_label(reference)}")
    _legend(ax, ncol=1 + (len(ax.get_legend_handles_labels()[1]) - 1) // 16)
    return ax


def ree(frame, reference="CI_B84", ax=None, **style):
    """The rare-earth pattern of each analysis, La to Lu, normalized to
    `reference` (a set of :func:`tessera.references`) on a logarithmic axis."""
    return _pattern(frame, reference, REE, ax, style)


def spider(frame, reference="PM_SM89", ax=None, **style):
    """The multi-element (spider) pattern of each analysis, Rb to Yb in the
    multi-element diagram's order, normalized to `reference` (K, P and Ti from
    K2O, P2O5 and TiO2) on a logarithmic axis."""
    return _pattern(frame, reference, SPIDER, ax, style)


def early_late(early, late, ax=None, **style):
    """The early/late comparison, Na to U: a bar per element from the ratio 1
    to the ratio early/late (its height the computation's early / late - 1);
    no bar where either analysis lacks the element.  Analyses are paired row
    by row as :func:`tessera.early_late` pairs them, each pair a set of bars
    named "early / late"."""
    ratios = _early_late(early, late)
    values = ratios[EARLY_LATE].to_numpy(dtype=np.float32)
    first, second = _names(early), _names(late)
    pairs = [f"{first[k if len(first) > 1 else 0]} / {second[k if len(second) > 1 else 0]}"
             for k in range(len(values))]
    ax = _axes(ax, figsize=(10, 4))
    width = 0.8 / max(len(values), 1)
    x = np.arange(len(EARLY_LATE), dtype=float)
    for k, (heights, name) in enumerate(zip(values, pairs)):
        ax.bar(x - 0.4 + width * (k + 0.5), heights, width, bottom=1, **{"label": name, **style})
    ax.axhline(1, color="0.4", linewidth=0.8)
    ax.set_xticks(x, [_symbol(e) for e in EARLY_LATE], fontsize="small")
    ax.set_xlim(-0.6, len(EARLY_LATE) - 0.4)
    ax.set_ylabel("Early / late")
    _legend(ax)
    return ax


# Where each corner's label sits beside its corner.
_CORNER_LABELS = {"-SIL": ("right", "center", (-4, 0)), "OL": ("center", "top", (0, -4)),
                  "EN": ("center", "top", (0, -10)), "SIL": ("left", "center", (4, 0)),
                  "DI": ("center", "bottom", (0, 4))}


def projection(frame, olivine=0, plagioclase=0, ax=None, **style):
    """The Di-Ol-Sil projection (Walker and others, 1979) of each analysis,
    with `olivine` and `plagioclase` percent added (see
    :func:`tessera.projection`), as a marker on the projection program's
    rhombic diagram: the Di-Ol-Sil triangle on the right, Di-Ol-(-Sil) on the
    left, the tick under EN and the corners labelled.  An analysis without a
    point (DI or OL below 0, nothing to project) is left out and named in a
    warning."""
    projected = _projection(frame, olivine=olivine, plagioclase=plagioclase)
    corners = _core.projection_corners()
    ax = _axes(ax)
    outline = np.array([corners[c] for c in ("-SIL", "OL", "SIL", "DI", "-SIL")], dtype=float)
    ink = {"color": "black", "linewidth": 0.8}
    ax.plot(outline[:, 0], outline[:, 1], **ink)
    ax.plot(*zip(corners["DI"], corners["OL"]), **ink)
    en = corners["EN"]
    ax.plot([en[0], en[0]], [en[1], en[1] - 2], **ink)
    for name, (ha, va, offset) in _CORNER_LABELS.items():
        ax.annotate(name.replace("-", "\u2212"), corners[name], xytext=offset, textcoords="offset points", ha=ha,
                    va=va)
    points = projected[["x", "y"]].to_numpy(dtype=np.float32)
    names = _names(projected)
    drawn = np.isfinite(points).all(axis=1)
    for row, name in enumerate(names):
        if drawn[row]:
            ax.plot(points[row, :1], points[row, 1:], **{"label": name, "linestyle": "none", "marker": "o", **style})
    reasons = [str(r) if pd.notna(r) else str(k) for r, k in zip(projected["reason"], projected["kind"])]
    _left_out([n for n, d in zip(names, drawn) if not d], [r for r, d in zip(reasons, drawn) if not d])
    ax.set_aspect("equal")
    ax.set_xlim(-15, 190)
    ax.set_ylim(-12, 110)
    ax.axis("off")
    _legend(ax, loc="upper right")
    return ax


def _values(v):
    return np.asarray(v.to_numpy(dtype=np.float32, na_value=np.nan) if isinstance(v, pd.Series) else v,
                      dtype=np.float32).ravel()


def regression(x, y, ax=None, **style):
    """The points (x[i], y[i]) and the regression program's least-squares line
    Y = MX + B through them, drawn from the least to the greatest X; the
    legend holds N and the line with its correlation coefficient R.  Points
    with a NaN in x or y are left out of the fit and the figure.  Points the
    program cannot fit (all X or all Y equal, fewer than two) raise
    ValueError with the program's reason.  A Series names its axis."""
    xs, ys = _values(x), _values(y)
    if xs.shape != ys.shape:
        raise ValueError("x and y are one value per point")
    kept = np.isfinite(xs) & np.isfinite(ys)
    xs, ys = xs[kept], ys[kept]
    fit = _core.regression_fit(xs, ys)
    m, b = np.float32(fit["m"]), np.float32(fit["b"])
    ends = np.array([fit["min_x"], fit["max_x"]], dtype=np.float32)
    ax = _axes(ax)
    ax.plot(xs, ys, **{"label": f"N = {fit['n']}", "linestyle": "none", "marker": "o", **style})
    sign = "+" if b >= 0 else "\u2212"
    ax.plot(ends, m * ends + b, color="black", linewidth=1,
            label=f"Y = {m:.4f} X {sign} {abs(b):.4f}, R = {fit['r']:.3f}".replace("-", "\u2212"))
    for name, axis in ((getattr(x, "name", None), ax.set_xlabel), (getattr(y, "name", None), ax.set_ylabel)):
        if name is not None:
            axis(str(name))
    _legend(ax)
    return ax
