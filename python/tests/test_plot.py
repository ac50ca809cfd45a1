"""tessera.plot: what each figure draws is the suite's computation, the
analyses are named, the axes say what they show, and a saved figure keeps its
text.  Drawn with Agg only."""

import os
import shutil
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import pytest  # noqa: E402
from matplotlib import pyplot as plt  # noqa: E402

import tessera  # noqa: E402
import tessera.plot  # noqa: E402
from conftest import SAMPLES  # noqa: E402


@pytest.fixture(autouse=True)
def closed_figures():
    yield
    plt.close("all")


def read(name):
    return tessera.read(SAMPLES / name)


def names(frame):
    return [s.rstrip() for s in frame["sample"]]


def legend(ax):
    return [t.get_text() for t in ax.get_legend().get_texts()]


def ticks(ax):
    return [t.get_text() for t in ax.get_xticklabels()]


PATTERNS = [
    (tessera.plot.ree, "REE.DAT", "CI_B84", "Sample / CI chondrite (Boynton 1984)",
     ["La", "Ce", "Pr", "Nd", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"]),
    (tessera.plot.spider, "SPIDER.DAT", "PM_SM89", "Sample / primitive mantle (Sun & McDonough 1989)",
     ["Rb", "Ba", "Th", "K", "Nb", "Ta", "La", "Ce", "Sr", "Nd", "P", "Sm", "Zr", "Hf", "Ti", "Tb", "Y", "Tm", "Yb"]),
]


@pytest.mark.parametrize("plot, data, reference, label, symbols", PATTERNS, ids=["ree", "spider"])
def test_a_pattern_is_the_normalized_values_one_named_line_per_analysis(plot, data, reference, label, symbols):
    frame = read(data)
    ax = plot(frame, reference=reference)
    expected = tessera.normalize(frame, reference=reference)
    assert ticks(ax) == symbols
    assert ax.get_ylabel() == label
    assert ax.get_yscale() == "log" and len(ax.yaxis.get_minorticklocs()) > 0
    assert legend(ax) == names(frame)
    lines = ax.get_lines()
    assert len(lines) == len(frame)
    # Each line runs over the elements the analyses hold, at their places on
    # the axis; a marker stays NaN in the line, a gap.
    held = [s for s in symbols if s.upper() in expected.columns]
    gaps = 0
    for line, (_, row) in zip(lines, expected.iterrows()):
        assert [symbols[int(x)] for x in line.get_xdata()] == held
        values = row[[s.upper() for s in held]].to_numpy(dtype=np.float32)
        assert np.array_equal(line.get_ydata(), values, equal_nan=True)
        gaps += int(np.isnan(line.get_ydata()).sum())
    assert gaps == int(expected[[s.upper() for s in held]].isna().sum().sum())
    # Each analysis its own colour of the cycle.
    assert len({line.get_color() for line in lines}) == len(lines)


def test_the_rare_earth_pattern_keeps_pr_on_the_axis_where_no_analysis_has_it():
    ax = tessera.plot.ree(read("REE.DAT"))
    assert all(2 not in line.get_xdata() for line in ax.get_lines())
    assert ax.get_xlim() == (-0.5, 13.5)


def test_style_overrides_every_line_and_an_axes_is_drawn_on():
    _, given = plt.subplots()
    ax = tessera.plot.ree(read("REE.DAT"), ax=given, color="black", marker="s", linestyle="--")
    assert ax is given
    assert {(line.get_color(), line.get_marker(), line.get_linestyle()) for line in ax.get_lines()} == {
        ("black", "s", "--")}


def test_an_analysis_the_computation_gives_nothing_for_is_left_out_and_named():
    frame = read("REE.DAT")
    broken = pd.concat([frame.iloc[[0]].assign(sample="HUGE", **{"*LA": 3e38}), frame.iloc[[1]]], ignore_index=True)
    with pytest.warns(UserWarning, match=r"left out of the figure: HUGE: overflow"):
        ax = tessera.plot.ree(broken)
    assert legend(ax) == ["W-2"]


@pytest.mark.parametrize("reference, label", [
    ("CI_B84", "CI chondrite (Boynton 1984)"),
    ("PM_MS95", "primitive mantle (McDonough & Sun 1995)"),
    ("CI_PO14", "CI chondrite (Palme & O'Neill 2014)"),
    ("NMORB_SM89", "N-type MORB (Sun & McDonough 1989)"),
    ("BUILTIN_REE", "CI chondrite (the rare-earth program's built-in factors)"),
])
def test_the_axis_names_the_reference_set_and_its_source(reference, label):
    assert tessera.plot.reference_label(reference) == label


def test_an_unknown_reference_set_is_refused_before_a_figure_is_made():
    with pytest.raises(ValueError, match="tessera.references"):
        tessera.plot.ree(read("REE.DAT"), reference="CI_XX")
    assert plt.get_fignums() == []


def test_early_late_bars_are_the_comparison_from_the_ratio_one():
    analyses = read("EARLYLAT.DAT")
    early, late = analyses.iloc[0], analyses.iloc[1]
    ax = tessera.plot.early_late(early, late)
    expected = tessera.early_late(early, late).iloc[0].to_numpy(dtype=np.float32)
    bars = ax.patches
    assert len(bars) == 37
    assert np.array_equal([b.get_height() for b in bars], expected, equal_nan=True)
    assert np.isnan(expected).any()
    assert {b.get_y() for b in bars} == {1}
    assert ticks(ax)[:4] == ["Na", "Mg", "Al", "Si"] and ticks(ax)[-1] == "U"
    assert legend(ax) == ["BHVO-2 / W-2"]
    assert ax.get_ylabel() == "Early / late"


def test_early_late_pairs_row_by_row_each_pair_its_bars():
    analyses = read("EARLYLAT.DAT")
    ax = tessera.plot.early_late(analyses.iloc[[0]], analyses.iloc[1:3])
    assert legend(ax) == ["BHVO-2 / W-2", "BHVO-2 / BCR-2"]
    heights = np.array([b.get_height() for b in ax.patches]).reshape(2, 37)
    assert np.array_equal(heights, tessera.early_late(analyses.iloc[[0]], analyses.iloc[1:3]).to_numpy(),
                          equal_nan=True)


@pytest.mark.parametrize("olivine, plagioclase", [(0, 0), (10, -5)])
def test_projection_marks_each_point_on_the_labelled_diagram(olivine, plagioclase):
    basalts = read("BASALTS.DAT")
    expected = tessera.projection(basalts, olivine=olivine, plagioclase=plagioclase)
    has_point = expected["x"].notna().to_numpy()
    assert not has_point.all()
    with pytest.warns(UserWarning, match="GSP-2: DI < 0, CHECK ANALYSIS"):
        ax = tessera.plot.projection(basalts, olivine=olivine, plagioclase=plagioclase)
    assert legend(ax) == [n for n, p in zip(names(basalts), has_point) if p]
    points = [line for line in ax.get_lines() if line.get_label() in legend(ax)]
    drawn = [(line.get_xdata()[0], line.get_ydata()[0]) for line in points]
    assert drawn == list(expected.loc[has_point, ["x", "y"]].itertuples(index=False, name=None))
    assert {t.get_text() for t in ax.texts} == {"\u2212SIL", "OL", "EN", "SIL", "DI"}
    outline = ax.get_lines()[0]
    corners = np.array([(0, 100), (57.7351, 0), (173.205, 0), (115.4701, 100), (0, 100)], dtype=np.float32)
    assert np.array_equal(np.column_stack([outline.get_xdata(), outline.get_ydata()]), corners)


@pytest.mark.parametrize("x, y, m, b, line", [
    ([1, 2, 3], [2, 4, 6], 2, 0, "Y = 2.0000 X + 0.0000, R = 1.000"),
    ([1, 2, 3], [1, 3, 5], 2, -1, "Y = 2.0000 X \u2212 1.0000, R = 1.000"),
    # A point with a NaN is no point.
    ([1, 2, 3, np.nan, 4], [3, 1, 2, 5, np.nan], -0.5, 3, "Y = \u22120.5000 X + 3.0000, R = \u22120.500"),
])
def test_regression_draws_the_points_and_the_fit_with_n_and_r(x, y, m, b, line):
    ax = tessera.plot.regression(x, y)
    assert legend(ax) == ["N = 3", line]
    points, fit = ax.get_lines()
    assert list(points.get_xdata()) == [1, 2, 3]
    assert list(fit.get_xdata()) == [1, 3] and list(fit.get_ydata()) == [m + b, 3 * m + b]


def test_regression_is_the_regression_programs_fit(run_program, demo):
    """The Harker diagram of MAJORS.DAT: the line and R the program's results
    screen shows."""
    shutil.copy(SAMPLES / "HARKER.SUB", demo)
    run = run_program("kvlinfit", " RHARKER<ENTER>A<ENTER>MAJORS.DAT<ENTER>A<ENTER>YNYNN<ENTER><ESC>")
    screen = run.screens
    b, m = screen.split("FOR EQUATION Y = MX + B:  B=")[1].split("\n")[0].split("M=")
    r = screen.split("CORRELATION COEFFICIENT=")[1].split("\n")[0].lstrip("%")
    majors = tessera.read(demo / "MAJORS.DAT")
    ax = tessera.plot.regression(majors["SIO2"], majors["MGO"])
    assert legend(ax)[1] == f"Y = {float(m):.4f} X + {float(b):.4f}, R = {float(r):.3f}".replace("-", "\u2212")
    assert (ax.get_xlabel(), ax.get_ylabel()) == ("SIO2", "MGO")


def test_points_the_program_cannot_fit_raise_its_reason():
    with pytest.raises(ValueError, match="ALL X VALUES ARE EQUAL"):
        tessera.plot.regression([2, 2, 2], [1, 2, 3])
    with pytest.raises(ValueError, match="one value per point"):
        tessera.plot.regression([1, 2, 3], [1, 2])


def test_a_saved_figure_keeps_its_text(tmp_path):
    ax = tessera.plot.spider(read("SPIDER.DAT"))
    ax.figure.savefig(tmp_path / "spider.pdf")
    ax.figure.savefig(tmp_path / "spider.svg")
    svg = (tmp_path / "spider.svg").read_text()
    assert "<text" in svg and "BHVO-2" in svg and "primitive mantle" in svg
    if shutil.which("pdftotext") is None:
        pytest.skip("pdftotext is not installed")
    text = subprocess.run(["pdftotext", str(tmp_path / "spider.pdf"), "-"], check=True, capture_output=True,
                          text=True).stdout
    for expected in names(read("SPIDER.DAT")) + ["Sample / primitive mantle (Sun & McDonough 1989)", "Rb", "Yb"]:
        assert expected in text
    # The fonts are embedded as TrueType, which a drawing program edits as text.
    fonts = subprocess.run(["pdffonts", str(tmp_path / "spider.pdf")], check=True, capture_output=True,
                           text=True).stdout
    assert "TrueType" in fonts and "Type 3" not in fonts


def test_matplotlib_is_imported_with_tessera_plot_only():
    code = "import sys, tessera; assert 'matplotlib' not in sys.modules; tessera.plot.ree"
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env={**os.environ, "MPLBACKEND": "Agg"})
    assert done.returncode == 0, done.stderr


def test_the_readme_figure_is_drawn_by_its_script(tmp_path):
    script = SAMPLES.parent / "docs" / "make_figure.py"
    done = subprocess.run([sys.executable, str(script), str(tmp_path / "figure.png")], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "figure.png").read_bytes().startswith(b"\x89PNG")
