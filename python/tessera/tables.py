"""Analyses as spreadsheets keep them: CSV, tab-separated text and Excel
workbooks in, by the rules ``tessera-csv import`` follows.

Headers are matched to the suite's labels by :mod:`tessera.columns`.  A cell
is a number (a leading "+" allowed; a decimal comma where the separator is
";" or a tab), a marker word or empty: ``<x``, ``< x``, ``bdl``, ``b.d.l.``,
``<dl``, ``<lod`` and ``bd`` are below detection, ``na``, ``n.a.``, ``nd``,
``n.d.``, ``-`` and the dashes not analysed (any case).  An empty cell is
NaN; :func:`tessera.write` stores it as not analysed where the row's code
line has the column.
"""

import io
import os

import numpy as np
import pandas as pd

from . import _core, columns
from ._frames import BDL, NA

_SMALLEST = 2.0 ** -128  # the smallest magnitude of a data file's numbers
_TOO_SMALL = "is too small for a data file, whose smallest number is 2.9E-39 (it would be stored as 0)"


def _text(data):
    """A text file's bytes as text: UTF-8 (a byte-order mark dropped), else Windows-1252."""
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def _raw(source, sep, decimal):
    """The header row, the body as a frame of cells, the decimal separator
    and how a place in the source is named."""
    if isinstance(source, pd.DataFrame):
        return [str(c) for c in source.columns], source, decimal or ".", lambda i: f"the frame, row {source.index[i]}"
    path = os.fspath(source)
    suffix = os.path.splitext(path)[1].lower()
    if suffix in (".xlsx", ".xlsm"):
        sheet = pd.read_excel(path, header=None, dtype=object, na_filter=False, engine="openpyxl")
        where = lambda i: f"{path}, row {i + 2}"  # noqa: E731 (the sheet's own row number)
        return [str(h).strip() for h in sheet.iloc[0]], sheet.iloc[1:].reset_index(drop=True), decimal or ".", where
    if suffix not in (".csv", ".tsv", ".txt"):
        raise ValueError(f"{path}: a table is read from .csv, .tsv, .txt or .xlsx")
    with open(path, "rb") as f:
        data = f.read()
    if not data.strip():
        raise ValueError(f"{path}: no header row")
    sep = sep or _core.separator_of(data)
    decimal = decimal or ("." if sep == "," else ",")
    if sep == decimal:
        raise ValueError(f"{path}: the separator and the decimal separator are one character")
    body = pd.read_csv(io.StringIO(_text(data)), sep=sep, header=None, dtype=str, na_filter=False,
                       skip_blank_lines=True, engine="c")
    where = lambda i: f"{path}, line {i + 2}"  # noqa: E731
    return [str(h) for h in body.iloc[0]], body.iloc[1:].reset_index(drop=True), decimal, where


def _cells(column, decimal):
    """A column's values (float32, NaN where empty or marked) and markers."""
    if pd.api.types.is_numeric_dtype(column.dtype) and not pd.api.types.is_bool_dtype(column.dtype):
        values = column.to_numpy(dtype=np.float64, na_value=np.nan)
        with np.errstate(invalid="ignore"):
            tiny = np.flatnonzero((values != 0) & (np.abs(values) < _SMALLEST))
        if tiny.size:
            return None, None, int(tiny[0]), f"{values[tiny[0]]!r} {_TOO_SMALL}"
        return values.astype(np.float32), np.zeros(len(values), np.int8), -1, ""
    text = column.where(column.notna(), "").astype(str).tolist()
    values, markers, at, why = _core.cells(text, decimal)
    return values, markers, at, why


def read_table(source, code=None, codes=None, sep=None, decimal=None):
    """Reads analyses from a spreadsheet: a ``.csv``, ``.tsv`` or ``.txt``
    file, an ``.xlsx`` workbook (its first sheet), or a DataFrame of cells.

    Returns the frame the computations take: ``code`` (from a code column,
    else `code`, when either is given) and ``sample``, then one float32
    column per label, headers matched by :mod:`tessera.columns`.  Markers are
    NaN with ``attrs["markers"]`` (1 below detection, 2 not analysed; see
    :func:`tessera.markers`); ``attrs["columns"]`` holds each renamed header
    with its label and ``attrs["mapping"]`` the line ``tessera-csv import``
    prints ("SiO2 (wt%) -> SIO2, La (ppm) -> *LA; 3 cells below detection,
    5 not analysed").

    `codes` is a sample code file whose code lines' labels are taken as they
    stand; :func:`tessera.write` adds the new code lines of this frame to it
    (``attrs["sample_code_file"]``) unless told another.  `sep` (",", ";" or a tab) is found from the header line when
    None; `decimal` is "," with ";" or tab separators, else ".".  A header
    that cannot be matched, or a cell that is no number and no marker word,
    raises ValueError naming the place.
    """
    known = []
    if codes is not None:
        with open(codes, "rb") as f:
            for line in _core.parse_code_file(f.read()):
                known += [line[k:k + 5] for k in range(3, len(line) - 4, 5)]
    headers, body, decimal, where = _raw(source, sep, decimal)
    try:
        matched = columns.match(headers, known)
    except ValueError as fault:
        origin = "the frame" if isinstance(source, pd.DataFrame) else os.fspath(source)
        raise ValueError(f"{origin}: {fault}") from None

    n = len(body)
    labels, values, markers, renamed = [], [], [], {}
    identity = {}
    for j, (role, label, was_renamed, _) in enumerate(matched):  # once per column
        column = body.iloc[:, j]
        if role == "record":
            continue
        if role in ("code", "sample"):
            identity[role] = column.where(column.notna(), "").astype(str).str.strip().to_numpy(dtype=object)
            continue
        v, m, at, why = _cells(column, decimal)
        if at >= 0:
            raise ValueError(f"{where(at)}: {why} under {headers[j].strip()}")
        labels.append(label)
        values.append(v)
        markers.append(m)
        if was_renamed:
            renamed[headers[j].strip()] = label

    frame = pd.DataFrame(np.column_stack(values) if values else np.zeros((n, 0), np.float32), columns=labels)
    if "code" not in identity and code is not None:
        identity["code"] = np.full(n, str(code), dtype=object)
    for position, role in enumerate(r for r in ("code", "sample") if r in identity):
        frame.insert(position, role, identity[role])
    marks = pd.DataFrame(np.column_stack(markers) if markers else np.zeros((n, 0), np.int8), columns=labels,
                         index=frame.index)
    below, absent = int((marks.to_numpy() == BDL).sum()), int((marks.to_numpy() == NA).sum())
    line = _core.mapping_line([h.strip() for h in renamed] or [], list(renamed.values()), below, absent)
    frame.attrs = {"markers": marks, "columns": renamed, "mapping": line,
                   "source": "the frame" if isinstance(source, pd.DataFrame) else os.fspath(source)}
    if codes is not None:
        frame.attrs["sample_code_file"] = os.fspath(codes)
    return frame
