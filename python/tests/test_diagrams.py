"""Diagrams as objects: what a notebook shows, the files they save to, and
the analyses a diagram leaves out.  (Each diagram's PNG and SVG are compared
byte for byte with its program's pictures in test_programs.py.)"""

import re
import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import tessera
from conftest import SAMPLES


@pytest.fixture(scope="module")
def diagram():
    return tessera.ree_diagram(tessera.read(SAMPLES / "REE.DAT"))


def test_a_notebook_shows_the_drawing_and_the_raster(diagram):
    assert diagram._repr_png_() == diagram.png() and diagram.png().startswith(b"\x89PNG")
    assert diagram._repr_svg_().startswith("<svg") and 'viewBox="0 0 640 350"' in diagram._repr_svg_()
    assert (diagram.width, diagram.height) == (640, 350)
    assert diagram.pixels.dtype == np.uint8 and diagram.pixels.any()


def rendered(command, path, tmp_path):
    """The picture a separate renderer makes of a saved file, as grey levels."""
    tool = shutil.which(command[0])
    if tool is None:
        pytest.skip(f"{command[0]} is not installed")
    subprocess.run(command + [str(path), str(tmp_path / "out")], check=True, capture_output=True)
    image = next(tmp_path.glob("out*"))
    data = image.read_bytes()
    # Binary PGM: "P5", width, height, maximum, then one byte per pixel.
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P5"
    width, height = int(fields[1]), int(fields[2])
    return np.frombuffer(fields[4][-width * height:], np.uint8).reshape(height, width)


def test_the_pdf_renders_as_the_raster(diagram, tmp_path):
    diagram.save(tmp_path / "ree.pdf")
    page = rendered(["pdftoppm", "-r", "72", "-gray", "-singlefile"], tmp_path / "ree.pdf", tmp_path)
    assert page.shape == (350, 640)
    assert np.mean((page > 127) == (diagram.pixels > 0)) > 0.99


def test_a_diagram_saves_as_png_svg_or_pdf_only(diagram, tmp_path):
    def undated(data):
        # A PDF carries the second it was made in.
        return re.sub(rb"/CreationDate \(D:\d+Z\)", b"", data)

    for kind in ("png", "svg", "pdf"):
        diagram.save(tmp_path / f"ree.{kind}")
        assert undated((tmp_path / f"ree.{kind}").read_bytes()) == undated(getattr(diagram, kind)())
    with pytest.raises(ValueError, match=".png, .svg or .pdf"):
        diagram.save(tmp_path / "ree.gif")
    assert not (tmp_path / "ree.gif").exists()


def test_an_analysis_the_program_would_stop_on_is_left_out_and_named():
    analyses = tessera.read(SAMPLES / "REE.DAT")
    broken = pd.concat([analyses.iloc[[0]].assign(sample="NO LU", **{"*LU": 0.0}), analyses], ignore_index=True)
    broken.attrs = {}
    d = tessera.ree_diagram(broken)
    assert [(row, reason.split(" (")[0]) for row, reason in d.skipped] == [(0, "division by zero")]
    plain = analyses.copy()
    plain.attrs = {}
    assert np.array_equal(d.pixels, tessera.ree_diagram(plain).pixels)
    # An absent La is left out of the pattern like any other element: it
    # starts at Ce, and nothing is drawn inside the frame at La.
    zero_la = tessera.ree_diagram(analyses.iloc[[1]].assign(**{"*LA": 0.0, "*LU": 0.33}))
    assert zero_la.skipped == []
    assert not zero_la.pixels[0:329, 101:125].any()
    assert zero_la.pixels[0:329, 126:135].any()


def test_the_rare_earth_diagram_takes_a_named_reference_set():
    analyses = tessera.read(SAMPLES / "REE.DAT")
    table = tessera.references()
    symbols = ["LA", "CE", "ND", "SM", "EU", "GD", "TB", "DY", "HO", "ER", "TM", "YB", "LU"]
    for name in ("CI_B84", "PM_SM89"):
        named = tessera.ree_diagram(analyses, reference=name)
        # The set's abundances, as a user enters them into the program.
        entered = tessera.ree_diagram(analyses, chondrite=table.loc[name, symbols].to_list())
        assert np.array_equal(named.pixels, entered.pixels)
        assert not np.array_equal(named.pixels, tessera.ree_diagram(analyses).pixels)
    assert np.array_equal(tessera.ree_diagram(analyses, reference="BUILTIN_REE").pixels,
                          tessera.ree_diagram(analyses).pixels)
    for reference, chondrite, message in [("CI_XX", None, "tessera.references"),
                                          ("BUILTIN_MULTI", None, "no abundances"),
                                          ("CI_B84", [1.0] * 13, "not both")]:
        with pytest.raises(ValueError, match=message):
            tessera.ree_diagram(analyses, chondrite=chondrite, reference=reference)
