"""The suite's diagrams and figures in a notebook: the SVG a notebook embeds
is a plain XML fragment, and an executed notebook exports to HTML.  Needs
Debian's python3-nbconvert and python3-ipykernel (installed by ./test): the
export is required, not skipped."""

import base64
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

import nbformat
import pytest

import tessera
from conftest import SAMPLES

DIAGRAMS = {
    "ree": lambda: tessera.ree_diagram(tessera.read(SAMPLES / "REE.DAT")),
    "spider": lambda: tessera.spider_diagram(tessera.read(SAMPLES / "SPIDER.DAT"), display="CGA"),
    "early_late": lambda: tessera.early_late_diagram(*[r for _, r in tessera.read(SAMPLES / "EARLYLAT.DAT")
                                                       .iloc[:2].iterrows()]),
    "projection": lambda: tessera.projection_diagram(tessera.read(SAMPLES / "BASALTS.DAT")),
}


@pytest.mark.parametrize("make", DIAGRAMS.values(), ids=DIAGRAMS.keys())
def test_the_svg_a_notebook_embeds_has_no_xml_declaration(make):
    diagram = make()
    svg = diagram._repr_svg_()
    assert not svg.startswith("<?xml")
    # A str holding an encoding declaration is refused by the parsers a
    # notebook exporter uses; the fragment parses.
    root = ET.fromstring(svg)
    assert root.tag == "{http://www.w3.org/2000/svg}svg"
    assert root.get("viewBox") == f"0 0 {diagram.width} {diagram.height}"
    # The saved file keeps its declaration.
    assert diagram.svg().startswith(b"<?xml")


def test_an_executed_notebook_exports_to_html(tmp_path):
    notebook = nbformat.v4.new_notebook()
    notebook.cells = [nbformat.v4.new_code_cell(source) for source in (
        f"import tessera\nree = tessera.read({str(SAMPLES / 'REE.DAT')!r})",
        "d = tessera.ree_diagram(ree, reference='CI_B84')\nd",
        # What a front end that takes the SVG form keeps.
        "from IPython.display import display\ndisplay({'image/svg+xml': d._repr_svg_()}, raw=True)",
        "ax = tessera.plot.ree(ree)",
    )]
    nbformat.write(notebook, tmp_path / "figures.ipynb")
    # The kernel imports the package these tests import.
    package = os.path.dirname(os.path.dirname(tessera.__file__))
    env = dict(os.environ, PYDEVD_DISABLE_FILE_VALIDATION="1",
               PYTHONPATH=os.pathsep.join([package] + [p for p in [os.environ.get("PYTHONPATH")] if p]))
    done = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "html", "--execute",
                           "--ExecutePreprocessor.timeout=120", "figures.ipynb"], cwd=tmp_path, env=env,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    page = (tmp_path / "figures.html").read_text(encoding="utf-8")
    # The diagram as its drawing, and the figure.
    diagram = tessera.ree_diagram(tessera.read(SAMPLES / "REE.DAT"), reference="CI_B84")
    assert base64.b64encode(diagram.svg()).decode("ascii") in page
    assert "data:image/png;base64," in page
