"""Data files both ways: the demo drive read and written back byte for byte,
the table rules of the CSV exchange, and tables that cannot be data files."""

import os
import stat
import subprocess

import numpy as np
import pandas as pd
import pytest

import tessera
from conftest import BIN, SAMPLES


def csv_export(path):
    """The same file through the suite's CSV command, for the rules of labels."""
    tool = BIN / "tessera-csv"
    if not tool.exists():
        pytest.skip("tessera-csv is not built")
    return subprocess.run([str(tool), "export", str(path)], capture_output=True, check=True).stdout.decode()


@pytest.mark.parametrize("name", sorted(p.name for p in SAMPLES.glob("*.DAT")))
def test_every_demo_file_reads_as_the_csv_export_and_writes_back_the_same_bytes(name, demo):
    frame = tessera.read(demo / name)
    lines = csv_export(demo / name).split("\r\n")
    assert list(frame.columns) == lines[0].split(",")
    assert (frame.dtypes.iloc[3:] == np.float32).all()
    shown = tessera.markers(frame)
    for i, line in enumerate(lines[1:-1]):
        cells = line.split(",")
        assert [int(cells[0]), cells[1], cells[2]] == list(frame.iloc[i, :3])
        for j, cell in enumerate(cells[3:]):
            value = frame.iloc[i, 3 + j]
            if cell in ("BDL", "NA"):
                assert np.isnan(value) and shown.iloc[i, j] == cell
            elif cell == "":
                assert np.isnan(value) and shown.iloc[i, j] == ""
            else:
                assert value == np.float32(cell)

    out = demo / "BACK.DAT"
    before = (demo / "CODES").read_bytes()
    tessera.write(frame, out)
    assert out.read_bytes() == (demo / name).read_bytes()
    assert (demo / "CODES").read_bytes() == before


def test_markers_and_attribute_blocks_come_back_as_the_bytes_they_were(demo):
    # One record by the layout of the data file: the values 1E-30 (below
    # detection), the not-analysed marker and 2.5, and an attribute block.
    block = _mbf(1e-30) + _mbf(tessera._core.NOT_ANALYSED) + _mbf(2.5)
    attributes = b"AbCdEf"
    assert 26 not in block + attributes  # no escapes needed
    image = (b'"' + bytes([50 + 1]) + b'"\r\n"XYZ"\r\n"SAMPLE ONE  "\r\n'
             b'"' + bytes([50 + len(block)]) + b'","' + block + b'"\r\n'
             b'"' + bytes([50 + len(attributes)]) + b'","' + attributes + b'"\r\n')
    (demo / "ATTR.DAT").write_bytes(image)
    (demo / "CODES").write_bytes(b'1\r\n"XYZA    B    C    "\r\n')
    frame = tessera.read(demo / "ATTR.DAT")
    assert list(tessera.markers(frame).iloc[0]) == ["BDL", "NA", ""]
    assert frame["C"].iloc[0] == np.float32(2.5) and frame[["A", "B"]].isna().all(axis=None)
    tessera.write(frame, demo / "BACK.DAT")
    assert (demo / "BACK.DAT").read_bytes() == image
    # Stored under another code, the block no longer belongs to the values.
    (demo / "CODES").write_bytes(b'2\r\n"XYZA    B    C    "\r\n"UVWA    B    C    "\r\n')
    tessera.write(frame, demo / "OTHER.DAT", code="UVW")
    assert b'"(",' in (demo / "OTHER.DAT").read_bytes()


def _mbf(value):
    """The MBF bytes of a normal single: the IEEE exponent plus 2 in the last
    byte, the sign in bit 7 of the third."""
    bits = int(np.float32(value).view(np.uint32))
    sign, exponent, mantissa = bits >> 31, (bits >> 23) & 0xFF, bits & 0x7FFFFF
    return bytes([mantissa & 0xFF, (mantissa >> 8) & 0xFF, ((mantissa >> 16) & 0x7F) | (sign << 7), exponent + 2])


def test_a_new_code_gets_its_code_line_and_a_known_code_is_placed_by_its_own(demo):
    frame = pd.DataFrame({"sample": ["A", "B"], "FEO": [1.5, np.nan], "SIO2": [50.0, 49.0]})
    tessera.write(frame, demo / "NEW.DAT", code="NEW")
    assert (demo / "CODES").read_bytes().endswith(b'"NEWFEO  SIO2 "\n')  # the file's own line ends
    assert (demo / "CODES").read_bytes().startswith(b"16\n")
    back = tessera.read(demo / "NEW.DAT")
    assert back["FEO"].iloc[0] == np.float32(1.5) and np.isnan(back["FEO"].iloc[1])
    assert tessera.markers(back)["FEO"].tolist() == ["", "NA"]  # a NaN is not analysed, never 0
    # MIN has a code line: the columns go to its places, in its order.
    tessera.write(frame, demo / "MIN.DAT", code="MIN")
    back = tessera.read(demo / "MIN.DAT")
    assert back["SIO2"].tolist() == [50.0, 49.0]
    assert back["FEO"].iloc[0] == np.float32(1.5)
    # Every record holds its code line: a label the frame lacks is not analysed.
    assert (tessera.markers(back)["TIO2"] == "NA").all() and (tessera.markers(back)["H2O"] == "NA").all()


def test_a_new_code_line_keeps_every_other_byte_of_the_sample_code_file(demo):
    (demo / "CODES").write_bytes(b'1\n"MINSIO2 "\nnotes: typed by hand\n')
    tessera.write(pd.DataFrame({"sample": ["A"], "K2O": [1.0]}), demo / "NEW.DAT", code="NEW")
    assert (demo / "CODES").read_bytes() == b'2\n"MINSIO2 "\n"NEWK2O  "\nnotes: typed by hand\n'


def test_a_failed_write_leaves_the_sample_code_file_and_its_own_input_alone(demo):
    codes = (demo / "CODES").read_bytes()
    frame = pd.DataFrame({"sample": ["A"], "K2O": [1.0]})
    with pytest.raises(OSError):  # the data file cannot be written: CODES is not touched either
        tessera.write(frame, demo / "nowhere" / "NEW.DAT", code="NEW", codes=demo / "CODES")
    with pytest.raises(ValueError, match="the data file to write is the sample code file"):
        tessera.write(frame, demo / "CODES", code="NEW")
    assert (demo / "CODES").read_bytes() == codes


@pytest.mark.parametrize("frame, code, fault", [
    (pd.DataFrame({"sample": ["X"], "K2O": [1.0]}), 'Q"', 'sample code "Q"" holds a quote'),
    (pd.DataFrame({"sample": ["X"], "AB\nCD": [1.0]}), "ABC", 'label "AB\\nCD" holds a line end'),
    (pd.DataFrame({"SIO2": np.ones(101)}), "ABC", "101 rows; a data file holds at most 100"),
    (pd.DataFrame({f"C{i}": [1.0] for i in range(51)}), "ABC", "51 value columns"),
    (pd.DataFrame({"SIO2LONG": [1.0]}), "ABC", 'column "SIO2LONG" is no name the suite knows (SiO2, La (ppm)) and '
     "cannot be a label: a label is at most 5 characters, none of them lower case (SIO2, *LA)"),
    (pd.DataFrame({"sample": ["X", "BIG"], "SIO2": [1.0, 1e39]}), "ABC",
     "row 1 (BIG): column 'SIO2': the value inf cannot be stored"),
    (pd.DataFrame({"sample": ["X", "TINY"], "SIO2": [1.0, 1e-50]}), "ABC",
     "row 1 (TINY): column 'SIO2': the value 1e-50 is too small for a data file"),
    (pd.DataFrame({"sample": ["X", "TINY"], "SIO2": np.array([1.0, -1e-40], np.float32)}), "ABC", "too small"),
    (pd.DataFrame({"sample": ["X"], "P2O5": [1.0]}), "MIN", "row 0 (X): code MIN exists with other labels (no P2O5)"),
    (pd.DataFrame({"sample": ["X"], "K2O": [1.0]}), "MINX", "sample code \"MINX\" is longer than 3 characters"),
    (pd.DataFrame({"sample": ["X"], "ROCK": ["text"]}), "ABC", "column 'ROCK' does not hold numbers"),
    (pd.DataFrame({"sample": ["X"], "NAME": ["Y"]}), "ABC", 'columns "sample" and "NAME" both give the sample name'),
    (pd.DataFrame({"sample": ["X"], "SiO2": [1.0], "SIO2": [2.0]}), "ABC", 'columns "SiO2" and "SIO2" both give SIO2'),
    (pd.DataFrame({"K2O": [1.0]}), None, "no sample code"),
    # Names, codes and labels are code page 437 text.
    (pd.DataFrame({"sample": ["X", "5 €/G"], "K2O": [1.0, 2.0]}), "ABC",
     'row 1 (5 €/G): sample name "5 €/G" holds €, which has no code page 437 form'),
    (pd.DataFrame({"sample": ["X"], "K2O": [1.0]}), "A€", 'row 0 (X): code "A€" holds €'),
    (pd.DataFrame({"K€O": [1.0]}), "ABC", "column 'K€O': label \"K€O\" holds €, which has no code page 437 form"),
])
def test_a_table_that_cannot_be_a_data_file_is_refused_and_nothing_is_written(demo, frame, code, fault):
    codes = (demo / "CODES").read_bytes()
    with pytest.raises(ValueError) as refused:
        tessera.write(frame, demo / "OUT.DAT", code=code)
    assert fault in str(refused.value)
    assert not (demo / "OUT.DAT").exists()
    assert (demo / "CODES").read_bytes() == codes


def test_a_row_that_was_not_computed_is_not_stored(demo):
    analyses = pd.DataFrame({"sample": ["OK", "EMPTY"], "SIO2": [40.0, 0.0], "MGO": [50.0, 0.0]})
    f = tessera.formula(analyses, 4)
    with pytest.raises(ValueError, match=r"row 1 \(EMPTY\): not computed, division by zero"):
        tessera.write(f, demo / "F.DAT", code="FRM")
    assert not (demo / "F.DAT").exists()
    tessera.write(f.iloc[:1], demo / "F.DAT", code="FRM")
    assert tessera.read(demo / "F.DAT")["SI"].iloc[0] == f["SI"].iloc[0]


def test_a_damaged_file_is_refused_with_what_is_wrong(demo):
    image = (demo / "MINERALS.DAT").read_bytes()
    (demo / "CUT.DAT").write_bytes(image[:100])
    with pytest.raises(ValueError, match="record 2, ends early"):
        tessera.read(demo / "CUT.DAT")
    (demo / "CODES").write_bytes(b'1\r\n"XYZSIO2 "\r\n')
    with pytest.raises(ValueError, match='code "MIN" has no code line'):
        tessera.read(demo / "MINERALS.DAT")


def test_names_and_labels_are_code_page_437_text_both_ways(demo):
    # Twelve characters of the code page are twelve bytes of the name: a
    # longer name is cut between characters.
    frame = pd.DataFrame({"sample": ["GRÜN Ωµ ±½", "AÄÄÄÄÄÄÄÄÄÄÄÄ"], "MGÖ": [1.0, 2.0], "ÅÉÆÇÑ": [3.0, 4.0]})
    tessera.write(frame, demo / "CP437.DAT", code="ÇÜÉ")
    image = (demo / "CP437.DAT").read_bytes()
    assert b'"GR\x9aN \xea\xe6 \xf1\xab  "' in image and b'"A' + b"\x8e" * 11 + b'"' in image
    # The added code line follows the file's own line ends.
    assert (demo / "CODES").read_bytes().endswith(b'"\x80\x9a\x90MG\x99  \x8f\x90\x92\x80\xa5"\n')
    back = tessera.read(demo / "CP437.DAT")
    assert back["sample"].tolist() == ["GRÜN Ωµ ±½", "AÄÄÄÄÄÄÄÄÄÄÄ"]
    assert back["code"].tolist() == ["ÇÜÉ"] * 2 and list(back.columns[3:]) == ["MGÖ", "ÅÉÆÇÑ"]
    # Read and written back, the same bytes; the code page's symbols for the
    # control bytes too, and 0 as itself.
    tessera.write(back, demo / "BACK.DAT")
    assert (demo / "BACK.DAT").read_bytes() == image
    odd = image.replace(b"GR\x9aN", b"\x01\x7f\x00\xff")
    (demo / "ODD.DAT").write_bytes(odd)
    assert tessera.read(demo / "ODD.DAT")["sample"][0] == "☺⌂\x00\xa0 Ωµ ±½"
    tessera.write(tessera.read(demo / "ODD.DAT"), demo / "BACK.DAT")
    assert (demo / "BACK.DAT").read_bytes() == odd


def test_a_file_that_is_no_file_or_too_long_is_refused_without_waiting(demo):
    os.mkfifo(demo / "FIFO.DAT")
    os.symlink("/dev/zero", demo / "ZERO.DAT")
    (demo / "LONG.DAT").write_bytes((demo / "MINERALS.DAT").read_bytes() + b" " * tessera._core.MAX_DATA_FILE_BYTES)
    for name in ("FIFO.DAT", "ZERO.DAT", "LONG.DAT"):
        with pytest.raises(ValueError, match=name):
            tessera.read(demo / name)
    with pytest.raises(FileNotFoundError):
        tessera.read(demo / "MISSING.DAT")
    frame = tessera.read(demo / "MINERALS.DAT")
    with pytest.raises(OSError):
        tessera.write(frame, demo / "FIFO.DAT")
    assert stat.S_ISFIFO(os.lstat(demo / "FIFO.DAT").st_mode)
