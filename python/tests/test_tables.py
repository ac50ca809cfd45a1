"""Spreadsheets in: read_table on CSV, semicolon and Excel files, frames with
spreadsheet names through the computations and write, and what a program
then reads."""

import warnings

import numpy as np
import pandas as pd
import pytest

import tessera

GEOROC = (
    "SAMPLE NAME,SiO2 (wt%),TiO2 (wt%),Al2O3 (wt%),FeO (wt%),MgO (wt%),CaO (wt%),Na2O (wt%),K2O (wt%),H2O,"
    "La (ppm),Rb (ppm)\n"
    "KIL-1959-S1,49.2,2.5,13.1,11.3,8.9,10.8,2.2,0.46,,16.2,<0.5\n"
    "KIL-1959-S2,48.7,2.3,12.5,11.4,10.9,10.3,2.0,0.41,0.05,n.d.,9\n"
)


def test_a_georoc_style_export_comes_in_with_its_mapping_and_markers(tmp_path):
    (tmp_path / "kil.csv").write_text(GEOROC)
    t = tessera.read_table(tmp_path / "kil.csv", code="KIL")
    assert list(t.columns) == ["code", "sample", "SIO2", "TIO2", "AL2O3", "FEO", "MGO", "CAO", "NA2O", "K2O", "H2O",
                               "*LA", "*RB"]
    assert t["SIO2"].dtype == np.float32 and t["SIO2"].iloc[0] == np.float32(49.2)
    assert np.isnan(t["H2O"].iloc[0]) and tessera.markers(t)["H2O"].iloc[0] == ""  # empty: no value, no 0
    assert tessera.markers(t)["*RB"].tolist() == ["BDL", ""]
    assert tessera.markers(t)["*LA"].tolist() == ["", "NA"]
    assert t.attrs["columns"]["La (ppm)"] == "*LA"
    assert t.attrs["mapping"] == (
        "SiO2 (wt%) -> SIO2, TiO2 (wt%) -> TIO2, Al2O3 (wt%) -> AL2O3, FeO (wt%) -> FEO, MgO (wt%) -> MGO, "
        "CaO (wt%) -> CAO, Na2O (wt%) -> NA2O, K2O (wt%) -> K2O, La (ppm) -> *LA, Rb (ppm) -> *RB; "
        "1 cell below detection, 1 not analysed")
    # The same through a workbook.
    t.drop(columns="code").rename(columns={"sample": "Sample"}).to_excel(tmp_path / "kil.xlsx", index=False)
    x = tessera.read_table(tmp_path / "kil.xlsx", code="KIL")
    assert x["MGO"].tolist() == t["MGO"].tolist()
    assert x["sample"].tolist() == ["KIL-1959-S1", "KIL-1959-S2"]


@pytest.mark.parametrize("text, sep, decimal, sio2", [
    ("Sample;SiO2;MgO\nA;40,81;49,4\n", None, None, 40.81),
    ("Sample\tSiO2\tMgO\nA\t40,81\t49,4\n", None, None, 40.81),
    ("Sample;SiO2;MgO\nA;40.81;49.4\n", ";", ".", 40.81),
    ("Sample,SiO2,MgO\nA,+40.81,49.4\n", None, None, 40.81),
])
def test_separators_and_decimal_commas_are_found_or_given(tmp_path, text, sep, decimal, sio2):
    (tmp_path / "t.txt").write_text(text)
    t = tessera.read_table(tmp_path / "t.txt", sep=sep, decimal=decimal)
    assert t["SIO2"].iloc[0] == np.float32(sio2)


@pytest.mark.parametrize("text, fault", [
    ("Sample,SiO2\nA,x\n", 't.csv, line 2: "x" is not a number under SiO2'),
    ("Sample,SiO2\nA,1\nB,1e-50\n", 't.csv, line 3: "1e-50" is too small for a data file'),
    ("Sample,SiO2,SIO2\nA,1,2\n", 'columns "SiO2" and "SIO2" both give SIO2'),
    ("Sample,La (ppb)\nA,1\n", 'column "La (ppb)": *LA is in ppm, not ppb'),
    ("Sample,Latitude\nA,1\n", 'column "Latitude" is no name the suite knows'),
])
def test_what_cannot_come_in_is_refused_in_words(tmp_path, text, fault):
    (tmp_path / "t.csv").write_text(text)
    with pytest.raises(ValueError, match=None) as refused:
        tessera.read_table(tmp_path / "t.csv")
    assert fault in str(refused.value)


def test_spreadsheet_names_give_the_same_figures_as_the_suites_labels(demo):
    suite = tessera.read(demo / "MINERALS.DAT")[["sample", "SIO2", "FEO", "MGO", "CAO"]]
    suite.attrs = {}
    sheet = suite.rename(columns={"sample": "Sample ID", "SIO2": "SiO2", "FEO": "FeO (wt%)", "MGO": "MgO_wt%",
                                  "CAO": "cao"})
    pd.testing.assert_frame_equal(tessera.formula(sheet, 4).drop(columns="sample"),
                                  tessera.formula(suite, 4).drop(columns="sample"))
    assert tessera.formula(sheet, 4)["sample"].tolist() == suite["sample"].tolist()
    # Element columns by their symbols.
    ree = pd.DataFrame({"La": [30.0], "Ce (ppm)": [64.0]})
    n = tessera.normalize(ree, reference="CI_B84")
    assert "LA" in n.columns and "CE" in n.columns and n["LA"].iloc[0] > 50
    with pytest.raises(ValueError, match='columns "SiO2" and "SIO2" both give SIO2'):
        tessera.formula(pd.DataFrame({"SiO2": [40.0], "SIO2": [41.0]}), 4)
    # A frame's other columns stay out of the way.
    other = sheet.assign(Locality=["Hawaii"] * len(sheet))
    assert tessera.formula(other, 4)["SI"].tolist() == tessera.formula(suite, 4)["SI"].tolist()


def test_the_rule_knows_every_label_the_computations_read():
    oxides = set(tessera._core.oxide_labels())
    symbols = set(tessera._core.element_symbols())
    tables = [tessera._core.formula_table(), tessera._core.garnet_table(), tessera._core.mica_table(),
              tessera._core.iron_table(), tessera._core.ree_table(), tessera._core.spider_table(),
              tessera._core.projection_table(), tessera._core.earlylate_table()]
    for table in tables:
        for label in table["inputs"]:
            label = label.strip()
            if label.startswith("*"):
                assert label[1:] in symbols, label
            else:
                assert label in oxides, label
    for label in tessera._core.feldspar_table()["inputs"]:
        assert tessera.columns.names([label.strip().lower()]) == [label.strip()]


def test_a_written_table_holds_its_code_lines_and_a_program_reads_it(demo, run_program):
    (demo / "ol.csv").write_text("Sample;SiO2;MgO;FeO;Cr2O3\nOL-SAN-CARLOS-1;40,81;49,42;9,55;<0,01\nOL-2;40,1;48,9;;\n")
    t = tessera.read_table(demo / "ol.csv", code="MIN", codes=demo / "CODES")
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        tessera.write(t, demo / "OL.DAT")
    assert [str(w.message) for w in told] == [f"{demo / 'OL.DAT'}: sample names cut to 12 characters in rows 0"]
    back = tessera.read(demo / "OL.DAT")
    assert back["sample"].tolist() == ["OL-SAN-CARLO", "OL-2"]
    assert tessera.markers(back)["CR2O3"].tolist() == ["BDL", "NA"]
    assert tessera.markers(back)["FEO"].tolist() == ["", "NA"]
    assert (tessera.markers(back)["NIO"] == "NA").all()  # a label of MIN's code line the table lacks
    pages = run_program("kvoxynrm", "ROL.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>")
    assert "Error" not in pages.screens
    assert pages.printer.count("\f") == 2
    # A frame of the user's own with spreadsheet names is written as well.
    own = pd.DataFrame({"Name": ["A-VERY-LONG-NAME-1", "A-VERY-LONG-NAME-2"], "SiO2 (wt%)": [50.0, 51.0]})
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        tessera.write(own, demo / "OWN.DAT", code="OWN")
    assert "are all cut to 'A-VERY-LONG-'" in str(told[-1].message)
    assert (demo / "CODES").read_bytes().endswith(b'"OWNSIO2 "\n')
    # New code lines go to the sample code file the table was read with.
    (demo / "sub").mkdir()
    t = tessera.read_table(demo / "ol.csv", code="OLV", codes=demo / "CODES")
    with pytest.warns(UserWarning, match="cut to 12 characters"):
        tessera.write(t, demo / "sub" / "OLV.DAT")
    assert not (demo / "sub" / "CODES").exists()
    assert b'"OLVSIO2 MGO  FEO  CR2O3"' in (demo / "CODES").read_bytes()
