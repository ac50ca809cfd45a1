"""Diagrams as objects: what a notebook shows, the files they save to, and
the analyses a diagram leaves out.  (Each diagram is compared pixel for pixel
with its program's picture in test_programs.py.)"""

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


def test_a_notebook_shows_the_picture_at_the_shape_of_its_screen(diagram):
    png, shape = diagram._repr_png_()
    assert png.startswith(b"\x89PNG") and png == diagram.png
    assert shape == {"width": 640, "height": 480}
    assert (diagram.width, diagram.height) == (640, 350)
    assert diagram.pixels.dtype == np.uint8 and diagram.pixels.any()
    assert "<image" in diagram.svg()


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


def test_the_pdf_is_the_picture_on_a_4_to_3_page(diagram, tmp_path):
    diagram.save(tmp_path / "ree.pdf")
    page = rendered(["pdftoppm", "-r", "72", "-gray", "-singlefile"], tmp_path / "ree.pdf", tmp_path)
    assert page.shape == (480, 640)
    # Each raster row is 480/350 page rows high: the page shows the raster.
    rows = (np.arange(480) * 350 // 480)
    expected = diagram.pixels[rows] > 0
    assert np.mean((page > 127) == expected) > 0.98


def test_the_svg_scales_the_same_raster(diagram, tmp_path):
    diagram.save(tmp_path / "ree.svg")
    if shutil.which("rsvg-convert") is None:
        pytest.skip("rsvg-convert is not installed")
    subprocess.run(["rsvg-convert", "-o", str(tmp_path / "svg.png"), str(tmp_path / "ree.svg")], check=True)
    assert (tmp_path / "svg.png").read_bytes()[16:24] == (640).to_bytes(4, "big") + (480).to_bytes(4, "big")


def test_a_diagram_saves_as_png_svg_or_pdf_only(diagram, tmp_path):
    diagram.save(tmp_path / "ree.png")
    assert (tmp_path / "ree.png").read_bytes() == diagram.png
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
    zero_la = analyses.iloc[[1]].assign(**{"*LA": 0.0, "*LU": 0.33})
    assert "logarithm" in tessera.ree_diagram(zero_la).skipped[0][1]
