"""The diagrams of the programs, drawn by the suite's own graphics layer.

Each function returns a :class:`Diagram`: the picture the program shows, a
raster of 640 by 350 (EGA) or 640 by 200 (CGA) pixels, pixel for pixel, kept
with the drawing operations that made it.  In a notebook it shows itself
inline as a vector figure (SVG); ``save`` writes it as the programs' hardcopy
does: PNG (the raster), SVG or PDF (the drawing, at the picture's pixel size).
"""

import base64
import html
import os

import numpy as np

from . import _core
from ._frames import Rows
from .computations import _EARLYLATE, _REE, _SPIDER, _ree, _spider, projection
from .references import _BUILTIN, _SETS
from .references import _TABLE as _REFERENCE


class Diagram:
    """A picture of the suite: ``pixels`` (rows by columns of palette numbers,
    0 the background) and ``palette`` (16 RGB triples); ``png()``, ``svg()``
    and ``pdf()`` give its files."""

    def __init__(self, drawn, title, skipped=()):
        self._picture = drawn["picture"]
        self.pixels = self._picture.pixels
        self.palette = [tuple(c) for c in self._picture.palette]
        self.title = title
        #: (row, reason) of the analyses the program could not draw.
        self.skipped = list(skipped)

    @property
    def width(self):
        return self.pixels.shape[1]

    @property
    def height(self):
        return self.pixels.shape[0]

    def __repr__(self):
        return f"<Diagram {self.title}: {self.width}x{self.height} pixels>"

    def png(self):
        """The raster as a PNG image, as the hardcopy key writes it."""
        return self._picture.png()

    def svg(self):
        """The drawing as an SVG figure, as the hardcopy key writes it."""
        return self._picture.svg()

    def pdf(self):
        """The drawing as a one-page PDF figure, as the hardcopy key writes it."""
        return self._picture.pdf()

    def _repr_png_(self):
        return self.png()

    def _repr_html_(self):
        # The drawing as an image of the page: a notebook's HTML export
        # passes inline SVG through an HTML cleaner that strips its elements
        # (nbconvert 6), an image it keeps as it is.
        data = base64.b64encode(self.svg()).decode("ascii")
        return (f'<img src="data:image/svg+xml;base64,{data}" alt="{html.escape(self.title)}" '
                f'width="{self.width}" style="max-width: 100%">')

    def _repr_svg_(self):
        # A notebook embeds the figure in its page, where an XML declaration
        # has no place (an exporter parsing the page refuses it).
        svg = self.svg().decode("utf-8")
        if svg.startswith("<?xml"):
            svg = svg[svg.index("?>") + 2:].lstrip()
        return svg

    def save(self, path):
        """Writes the picture as .png, .svg or .pdf, by the name's extension."""
        path = os.fspath(path)
        kinds = {".png": self.png, ".svg": self.svg, ".pdf": self.pdf}
        kind = os.path.splitext(path)[1].lower()
        if kind not in kinds:
            raise ValueError("a diagram is saved as .png, .svg or .pdf")
        _core.write_file(path, kinds[kind]())


def _last_in_ppm(rows, labels):
    """The values in ppm of the last analysis, markers as marker values: what
    the element labels of a group's diagram follow."""
    return [float(c[-1]) if c is not None else 0.0 for c in rows.columns(labels)]


def _pattern(rows, frame, symbols, labels_in_ppm, draw, title, display):
    """The diagram of the computed rows; a row the program would stop on
    (its reason) is left out and listed in ``skipped``."""
    failed = frame["reason"].notna().to_numpy()
    series = np.nan_to_num(frame[symbols].to_numpy(dtype=np.float32)[~failed], nan=0.0)
    kept = rows.index[~failed]
    skipped = [(i, r) for i, r in frame["reason"].dropna().items()]
    if len(series) == 1:
        labels = list(series[0])
    elif len(series) == 0:
        labels = [0.0] * len(symbols)
    else:
        labels = labels_in_ppm()
    picture = draw(series, labels, display)
    skipped += [(kept[i], reason) for i, reason in picture["skipped"]]
    return Diagram(picture, f"{title} ({display})", skipped)


def _chondrite_of(reference):
    """The abundances (ppm, by symbol) of a named reference set for the
    rare-earth program, as a user would enter them; None for its own factors."""
    if reference == "BUILTIN_REE":
        return None
    if reference not in _SETS:
        if reference in _BUILTIN:
            raise ValueError(f"{reference} gives no abundances of the rare-earth elements La to Lu")
        raise ValueError(f"no reference set {reference!r}; tessera.references() lists them")
    ppm = dict(zip(_REFERENCE["figures"], _SETS[reference][2]))
    missing = [s for s in _REE["figures"][:13] if not ppm.get(s)]
    if missing:
        raise ValueError(f"{reference} gives no abundance of {', '.join(missing)}")
    return {s: ppm[s] for s in _REE["figures"][:13]}


def ree_diagram(data, display="EGA", chondrite=None, reference=None):
    """The rare-earth diagram of the analyses (one polyline each), as the
    rare-earth program draws it with the EGA or CGA display; normalized as
    :func:`tessera.ree`, with its built-in factors, the `chondrite` values
    entered as the program takes them, or the abundances of a named
    `reference` set of :func:`tessera.references` (the same factors as
    :func:`tessera.normalize` with that set).  An analysis the program would
    stop on (a normalized Lu of 0) is left out and listed in ``skipped`` with
    its reason; each polyline starts at the first element present."""
    if reference is not None:
        if chondrite is not None:
            raise ValueError("a diagram is normalized to chondrite values or to a reference set, not both")
        chondrite = _chondrite_of(reference)
    rows, frame = _ree(data, chondrite, "coerce", None)
    return _pattern(rows, frame, _REE["figures"][:13], lambda: _last_in_ppm(rows, _REE["inputs"]),
                    _core.ree_diagram, "rare-earth elements", display)


def spider_diagram(data, display="EGA"):
    """The multi-element (spider) diagram of the analyses, as the
    multi-element program draws it with the EGA or CGA display."""
    rows, frame = _spider(data, "normalized", "coerce", None)
    symbols = _SPIDER["figures"][:19]

    def labels_in_ppm():
        # The ppm of the multi-element table: K, P and Ti from their oxides.
        _, ppm = _spider(data, "ppm", "coerce", None)
        return [float(v) for v in np.nan_to_num(ppm[symbols].to_numpy(dtype=np.float32)[-1], nan=0.0)]

    return _pattern(rows, frame, symbols, labels_in_ppm, _core.spider_diagram, "multi-element", display)


def early_late_diagram(early, late):
    """The early/late ratio diagram of two analyses (each a Series or a
    one-row frame), as the early/late program draws it on EGA."""
    values = []
    for analysis in (early, late):
        rows = Rows(analysis)
        if rows.count != 1:
            raise ValueError("the early/late diagram compares one early and one late analysis")
        values.append([float(c[0]) if c is not None else 0.0 for c in rows.columns(_EARLYLATE["inputs"])])
    return Diagram(_core.earlylate_diagram(values[0], values[1]), "early/late ratios (EGA)")


def projection_diagram(data, olivine=0, plagioclase=0):
    """The Di-Ol-Sil diagram of the analyses, as the projection program draws
    it on CGA: one point per analysis that has one (see
    :func:`tessera.projection`)."""
    projected = projection(data, olivine=olivine, plagioclase=plagioclase)
    points = projected[["x", "y"]].dropna().to_numpy(dtype=np.float32)
    skipped = [(i, r) for i, r in projected["reason"].dropna().items()]
    return Diagram(_core.projection_diagram(points.reshape(-1, 2)), "Di-Ol-Sil projection (CGA)", skipped)
