"""Analysis data files as DataFrames, both ways.

A data file holds no column labels: each record's code names a code line of
the sample code file, which gives the labels.  :func:`read` follows the same
rules as the CSV export of ``tessera-csv``: one column per label, and for a
file that mixes codes the union of their labels in first-seen order (a label
standing twice in a code line gives two columns); a record's cell for a label
its code line lacks is NaN.  :func:`write` follows the CSV import: a code that
has a code line is placed by it, a new code gets a code line of the columns
its rows fill, appended to the sample code file.
"""

import os
import warnings

import numpy as np
import pandas as pd

from . import _core, columns
from ._frames import BDL, ID_COLUMNS, NA, REASON, aligned_markers, as_numbers, label_of

_MARKER_TEXT = {0: "", BDL: "BDL", NA: "NA"}
_SMALLEST = 2.0 ** -128  # the smallest magnitude of a data file's numbers


def codes_beside(path):
    """The sample code file beside a data file: CODES, whatever the case of its name."""
    directory = os.path.dirname(os.path.abspath(path))
    try:
        for name in os.listdir(directory):
            if name.upper() == "CODES":
                return os.path.join(directory, name)
    except OSError:
        pass
    return os.path.join(directory, "CODES")


def read(path, codes=None):
    """Reads an analysis data file.

    Returns a DataFrame with the columns ``record`` (1, 2, ...), ``code`` and
    ``sample`` (blanks after the name cut), then one float32 column per label
    of the code lines.  A value below detection or not analysed is NaN, and
    ``attrs["markers"]`` (a frame of the same rows and labels) holds 1 for
    below detection and 2 for not analysed; :func:`markers` shows them as text.
    ``attrs["attributes"]`` carries the records' attribute blocks and
    ``attrs["labels"]`` the labels of each code's code line.
    Written back with :func:`write`, every value, marker and attribute block
    gives back the bytes it was read from.  Sample names, codes and labels
    are code page 437 text, as the programs show and print them: each byte
    is its character of the code page (a 0 byte is "\\x00").

    `codes` is the sample code file, by default CODES beside the data file.
    A damaged file, or a code the sample code file has no line for, raises
    ValueError.
    """
    path = os.fspath(path)
    codes = codes_beside(path) if codes is None else os.fspath(codes)
    image = _core.read_file(path, _core.MAX_DATA_FILE_BYTES)
    code_text = b""
    if image:
        code_text = _core.read_file(codes, _core.MAX_CODE_FILE_BYTES)
    table = _core.read_table(image, code_text, path, codes)
    labels = table["labels"]
    n = len(table["codes"])
    frame = pd.DataFrame(table["values"].T, columns=labels, copy=False)
    frame.insert(0, "record", np.arange(1, n + 1))
    frame.insert(1, "code", [c.rstrip(" ") for c in table["codes"]])
    frame.insert(2, "sample", [s.rstrip(" ") for s in table["names"]])
    markers = pd.DataFrame(table["markers"].T, columns=labels, index=frame.index, copy=False)
    carried = {}
    for i, block in enumerate(table["attributes"]):
        if block is not None:
            carried[frame.index[i]] = (block, table["value_counts"][i], table["codes"][i].rstrip(" "))
    labels_of = {code.rstrip(" "): labels for code, labels in table["code_labels"].items()}
    frame.attrs = {"markers": markers, "attributes": carried, "labels": labels_of, "source": path, "codes": codes,
                   "columns": {}}
    return frame


def markers(frame):
    """The markers of a frame's value columns as text: "BDL" below detection,
    "NA" not analysed, "" elsewhere."""
    out = {}
    for position, column in enumerate(frame.columns):
        if label_of(column) in ID_COLUMNS or column == REASON:
            continue
        codes = aligned_markers(frame, position)
        out[position] = (column, np.zeros(len(frame), np.int8) if codes is None else codes)
    text = pd.DataFrame({p: pd.Categorical.from_codes(c, categories=["", "BDL", "NA"]) for p, (_, c) in out.items()},
                        index=frame.index)
    text.columns = [name for name, _ in out.values()]
    return text


class _Fault(ValueError):
    """A fault of the table, raised by the C++ side as (row, column, what)."""


def write(data, path, code=None, codes=None):
    """Writes a data file that every program of the suite reads.

    The value columns are every column but ``record``, ``code``, ``sample``
    and ``reason``; their names are the labels (at most 5 characters).  Each
    row's code is `code`, or else its ``code`` column; its sample name is its
    ``sample`` column (12 characters are kept).  Names, codes and labels are
    written as code page 437 text; a character the code page lacks ("€") is
    refused with ValueError naming the row or column.  A NaN cell is not
    analysed unless ``attrs["markers"]`` marks it below detection, and so is
    a label of the row's code line the frame lacks: every record holds its
    code line.  Columns named as in a spreadsheet (``SiO2 (wt%)``, ``La``,
    ``Sample``) are matched to the labels by :mod:`tessera.columns`; a name
    cut to the 12 characters of a record is warned of.

    `codes` is the sample code file, by default the one the frame was read
    with by :func:`tessera.read_table`, else CODES beside the target.  A
    code that has a code line there is placed by it; a new code gets a code
    line of the columns its rows fill, appended to that file.

    Both files are written whole or not at all.  A table that cannot be a data
    file (more than 100 rows or 50 value columns, a label longer than 5
    characters, a value that cannot be stored, a row a computation stopped
    on: a reason and no figure) raises ValueError naming the row or column,
    and nothing is written.
    """
    frame = data if isinstance(data, pd.DataFrame) else pd.DataFrame(data)
    path = os.fspath(path)
    if codes is None:
        codes = frame.attrs.get("sample_code_file") or codes_beside(path)
    codes = os.fspath(codes)
    code_text = b""
    if os.path.exists(codes):
        with open(codes, "rb") as f:
            code_text = f.read()
    try:
        known = [line[k:k + 5] for line in _core.parse_code_file(code_text) for k in range(3, len(line) - 4, 5)]
        frame = columns.mapped(frame, known + columns.known_labels(frame), keep=(REASON,))
    except ValueError as fault:
        raise ValueError(f"{path}: {fault}") from None
    n = len(frame)

    def row_name(i):
        name = f"row {frame.index[i]}"
        if "sample" in frame.columns:
            name += f" ({str(frame['sample'].iloc[i]).rstrip()})"
        return f"{path}: {name}"

    if n > _core.MAX_ANALYSES:
        raise ValueError(f"{path}: {n} rows; a data file holds at most {_core.MAX_ANALYSES}")
    positions = [j for j, c in enumerate(frame.columns) if label_of(c) not in ID_COLUMNS and c != REASON]
    if REASON in frame.columns:
        # A row the computation stopped on has a reason and no figure; a
        # reason beside figures is a note on how they were computed.
        failed = frame[REASON].notna().to_numpy()
        if failed.any() and positions:
            failed &= frame.iloc[:, positions].isna().all(axis=1).to_numpy()
        failed = np.flatnonzero(failed)
        if failed.size:
            i = int(failed[0])
            raise ValueError(f"{row_name(i)}: not computed, {frame[REASON].iloc[i]}")

    labels = [label_of(frame.columns[j]) for j in positions]
    if len(positions) > _core.MAX_COLUMNS:
        raise ValueError(f"{path}: {len(positions)} value columns; a data file holds at most {_core.MAX_COLUMNS}")
    values = np.zeros((len(positions), n), dtype=np.float32)
    cells = np.zeros((len(positions), n), dtype=np.int8)
    for k, j in enumerate(positions):
        fault = _core.label_fault(labels[k])
        if fault is not None:
            raise ValueError(f"{path}: column {frame.columns[j]!r}: {fault}")
        column = as_numbers(frame.iloc[:, j], frame.columns[j])
        with np.errstate(invalid="ignore"):
            tiny = np.flatnonzero((column != 0) & (np.abs(column) < _SMALLEST))
        if tiny.size:
            i = int(tiny[0])
            raise ValueError(f"{row_name(i)}: column {frame.columns[j]!r}: the value {float(column[i])!r} is too small "
                             "for a data file, whose smallest number is 2.9E-39 (it would be stored as 0)")
        with np.errstate(over="ignore", invalid="ignore"):
            values[k] = column
        empty = np.isnan(column)
        cells[k] = np.where(empty, 0, 1)
        codes_of_markers = aligned_markers(frame, j)
        if codes_of_markers is not None:
            cells[k][empty & (codes_of_markers == BDL)] = 2
            cells[k][empty & (codes_of_markers == NA)] = 3

    if code is not None:
        row_codes = [str(code)] * n
    elif "code" in frame.columns:
        row_codes = ["" if pd.isna(c) else str(c) for c in frame["code"]]
    else:
        raise ValueError(f"{path}: no sample code: give code= or a code column")
    names = [""] * n if "sample" not in frame.columns else ["" if pd.isna(s) else str(s) for s in frame["sample"]]
    carried = frame.attrs.get("attributes") or {}
    attributes = []
    for i in range(n):
        block = carried.get(frame.index[i]) if frame.index.is_unique else None
        attributes.append((block[0], block[1]) if block and block[2] == row_codes[i].strip() else None)

    if os.path.exists(path) and os.path.exists(codes) and os.path.samefile(path, codes):
        raise ValueError(f"{path}: the data file to write is the sample code file")
    code_text = b""
    if os.path.exists(codes):
        code_text = _core.read_file(codes, _core.MAX_CODE_FILE_BYTES)
    try:
        image, _, new_codes = _core.file_image(labels, row_codes, names, values, cells, attributes, code_text, _Fault)
    except _Fault as e:
        row, column, what = e.args
        where = row_name(row) if row >= 0 else path
        if column >= 0:
            where += f": column {frame.columns[positions[column]]!r}"
        raise ValueError(f"{where}: {what}") from None
    # The data file first: the sample code file changes only once the data
    # file is complete, so a failure leaves it as it was.
    _core.write_file(path, image)
    if new_codes is not None:
        _core.write_file(codes, new_codes)
    _tell_cut_names(path, frame.index, names)


def _tell_cut_names(path, index, names):
    """Warns of the sample names a record could not hold whole (12
    characters are kept), and of different names the cut made one."""
    full = pd.Series(names, index=index, dtype=object)
    cut = full.str[:12]
    long = full.str.len() > 12
    if not long.any():
        return
    rows = ", ".join(str(i) for i in full.index[long])
    warnings.warn(f"{path}: sample names cut to 12 characters in rows {rows}", stacklevel=3)
    pairs = pd.DataFrame({"cut": cut, "full": full}).drop_duplicates()
    same = pairs[pairs.duplicated("cut", keep=False)]
    for name, group in same.groupby("cut", sort=False):
        rows = ", ".join(str(i) for i in full.index[cut == name])
        warnings.warn(f"{path}: different sample names in rows {rows} are all cut to {name!r}", stacklevel=3)


#: The stored records of the storing programs: their code and the labels of
#: its code line, the columns of the result they come from.
STORED = {
    "GEM": ["%UVA", "%AND", "%PYR", "%SPE", "%GRO", "%ALM", "ZERO"],
    "CAT": ["SI", "AL", "ALVI", "TI", "FE3", "FE2", "LI", "MN", "MG", "SN", "ZN", "NA"],
    "FEM": ["%AB", "%OR", "%AN", "%CS"],
    "WRM": ["SIO2", "AL2O3", "FE2O3", "FEO", "MGO", "CAO", "NA2O", "K2O", "TIO2", "P2O5", "MNO", "H2O"],
}


def stored(result):
    """The records a storing program would store from this result: its code
    ("GEM", "CAT", "FEM" or "WRM"), the sample name and the stored values,
    ready for :func:`write`."""
    code = result.attrs.get("stored")
    if code not in STORED:
        raise ValueError("this result is not one a program stores (garnet, mica, feldspar, iron_partition, anhydrous)")
    out = pd.DataFrame(index=result.index)
    out["code"] = code
    out["sample"] = result["sample"] if "sample" in result.columns else ""
    for label in STORED[code]:
        out[label] = result[label]
    if REASON in result.columns:
        out[REASON] = result[REASON]
    if "attributes" in result.attrs:
        out.attrs["attributes"] = result.attrs["attributes"]
    return out
