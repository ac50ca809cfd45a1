"""The diagrams of the programs, drawn by the suite's own graphics layer.

Each function returns a :class:`Diagram`: the picture the program shows, a
raster of 640 by 350 (EGA) or 640 by 200 (CGA) pixels, pixel for pixel.  In
a notebook it shows itself inline (as PNG), at the 4:3 shape of the screen
it was drawn for; ``save`` writes it as PNG (the raster itself), SVG or PDF
(the raster scaled to 4:3).  The suite draws rasters only, so SVG and PDF
hold the raster too.
"""

import base64
import os
import struct
import zlib

import numpy as np

from . import _core
from ._frames import Rows
from .computations import _EARLYLATE, _REE, _SPIDER, _ree, _spider, projection

#: The shape a picture had on the screen: 4:3, whatever its pixel count.
DISPLAY_WIDTH, DISPLAY_HEIGHT = 640, 480


class Diagram:
    """A picture of the suite: ``pixels`` (rows by columns of palette
    numbers, 0 the background), ``palette`` (16 RGB triples) and ``png``."""

    def __init__(self, picture, title, skipped=()):
        self.pixels = picture["pixels"]
        self.palette = [tuple(c) for c in picture["palette"]]
        self.png = picture["png"]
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

    def _repr_png_(self):
        return self.png, {"width": DISPLAY_WIDTH, "height": DISPLAY_HEIGHT}

    def svg(self):
        """The picture as an SVG image: the raster scaled to 4:3, pixels kept sharp."""
        data = base64.b64encode(self.png).decode("ascii")
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{DISPLAY_WIDTH}" height="{DISPLAY_HEIGHT}" viewBox="0 0 {DISPLAY_WIDTH} {DISPLAY_HEIGHT}">'
                f'<title>{self.title}</title>'
                f'<image width="{DISPLAY_WIDTH}" height="{DISPLAY_HEIGHT}" preserveAspectRatio="none" '
                f'style="image-rendering:pixelated" xlink:href="data:image/png;base64,{data}"/></svg>')

    def pdf(self):
        """The picture as a one-page PDF of 640 by 480 points."""
        return _pdf_of_png(self.png, self.width, self.height)

    def save(self, path):
        """Writes the picture as .png, .svg or .pdf, by the name's extension."""
        path = os.fspath(path)
        kind = os.path.splitext(path)[1].lower()
        if kind == ".png":
            data = self.png
        elif kind == ".svg":
            data = self.svg().encode("utf-8")
        elif kind == ".pdf":
            data = self.pdf()
        else:
            raise ValueError("a diagram is saved as .png, .svg or .pdf")
        _core.write_file(path, data)


def _png_chunks(png):
    position = 8
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        yield kind, png[position + 8:position + 8 + length]
        position += 12 + length


def _pdf_of_png(png, width, height):
    """A PDF page showing the PNG's palette image at 640 by 480 points.  The
    PNG's compressed rows are the image stream as they stand: PDF reads them
    with the PNG predictors."""
    header = palette = None
    data = b""
    for kind, body in _png_chunks(png):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            data += body
    _, _, depth, colour_type, _, _, _ = header
    if colour_type != 3 or palette is None:
        raise ValueError("the picture is not a palette image")
    zlib.decompress(data)  # a damaged picture fails here, not in a reader
    entries = len(palette) // 3
    content = f"q {DISPLAY_WIDTH} 0 0 {DISPLAY_HEIGHT} 0 0 cm /Im0 Do Q".encode("ascii")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {DISPLAY_WIDTH} {DISPLAY_HEIGHT}] "
        f"/Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>".encode("ascii"),
        f"<< /Length {len(content)} >>\nstream\n".encode("ascii") + content + b"\nendstream",
        f"<< /Type /XObject /Subtype /Image /Width {width} /Height {height} "
        f"/ColorSpace [/Indexed /DeviceRGB {entries - 1} <{palette.hex()}>] /BitsPerComponent {depth} "
        f"/Interpolate false /Filter /FlateDecode "
        f"/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent {depth} /Columns {width} >> "
        f"/Length {len(data)} >>\nstream\n".encode("ascii") + data + b"\nendstream",
    ]
    out = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode("ascii") + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("ascii")
    out += b"".join(f"{o:010d} 00000 n \n".encode("ascii") for o in offsets)
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode("ascii")
    return out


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


def ree_diagram(data, display="EGA", chondrite=None):
    """The rare-earth diagram of the analyses (one polyline each), as the
    rare-earth program draws it with the EGA or CGA display; normalized as
    :func:`tessera.ree`.  An analysis the program would stop on (a
    normalized La not above 0, a normalized Lu of 0) is left out and listed
    in ``skipped`` with its reason."""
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
