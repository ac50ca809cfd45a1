"""Column names as people write them, matched to the suite's labels.

One rule for every table that comes in (:func:`tessera.read_table`,
:func:`tessera.write` and each computation), the very rule ``tessera-csv
import`` applies (the C++ side holds its tables): a header is matched
case-insensitively, without surrounding blanks and without a unit in
parentheses or brackets or after an underscore or a blank.

- An oxide or volatile the programs read becomes its label: ``SiO2``,
  ``sio2``, ``SiO2 (wt%)``, ``SiO2_wt%`` are SIO2; ``Fe2O3`` FE2O3.
- The feldspar columns keep their suffix: ``SiO2A`` SIO2A, ``Al2O3K`` AL2OK.
- An element symbol of the element tables becomes its trace element label in
  ppm: ``La``, ``La (ppm)``, ``La_ppm``, ``La [ppm]`` are *LA.
- ``sample``, ``sample id``, ``sample name``, ``name`` and ``id`` name the
  sample, ``code`` the sample code, ``record`` the record number.
- A label as it stands (a code line's, or one the programs store) is taken as
  it is; a header that matches nothing is kept when it is a label (at most 5
  characters, none lower case), else refused.  Two headers giving one label,
  and a unit that is not the label's (``La (ppb)``), are refused.

The rule is applied once per frame, to its header row, never per row.
"""

import pandas as pd

from . import _core

#: The columns that name an analysis rather than hold a value.
ROLES = ("record", "code", "sample")


def match(headers, known=(), lenient=False):
    """Per header a tuple (role, label, renamed, matched): role one of
    "record", "code", "sample", "value".  `known` are labels taken as they
    stand.  With `lenient` a header that matches nothing is kept as it is
    (the computations ignore such columns); otherwise it raises ValueError,
    as a header that cannot be matched always does."""
    found = _core.match_headers([str(h) for h in headers], [str(k) for k in known], bool(lenient))
    if found["fault"]:
        raise ValueError(found["fault"])
    return found["columns"]


def names(headers, known=(), lenient=False):
    """The suite's name of each column: its label, or its role for the
    record, code and sample columns."""
    return [label if role == "value" else role for role, label, _, _ in match(headers, known, lenient)]


def known_labels(frame):
    """The labels a frame takes as they stand: those of the code lines it was
    read with (``attrs["labels"]``), and every column of a frame that is in
    the suite's names already (one that has ``attrs["columns"]``: read,
    read_table and the computations' results)."""
    attrs = getattr(frame, "attrs", None) or {}
    by_code = attrs.get("labels") or {}
    known = {str(label).strip() for labels in by_code.values() for label in labels}
    if "columns" in attrs:
        known.update(str(c).strip() for c in frame.columns)
    return sorted(known)


def mapped(frame, known=(), lenient=False, keep=()):
    """The frame with its columns under the suite's names (the data are not
    copied), its markers with it, and ``attrs["columns"]`` the headers that
    were renamed, each with its label.  Columns named in `keep` stay as
    they are.  A frame already in the suite's labels comes back as it is."""
    positions = [j for j, c in enumerate(frame.columns) if c not in keep]
    found = names([frame.columns[j] for j in positions], known, lenient)
    new = list(frame.columns)
    renamed = {}
    for j, name in zip(positions, found):
        if str(new[j]) != name:
            renamed[new[j]] = name
            new[j] = name
    if not renamed:
        return frame
    out = frame.copy(deep=False)
    out.columns = new
    out.attrs = dict(frame.attrs)
    markers = out.attrs.get("markers")
    if isinstance(markers, pd.DataFrame):
        markers = markers.copy(deep=False)
        markers.columns = [renamed.get(c, c) for c in markers.columns]
        out.attrs["markers"] = markers
    values = {str(h): n for h, n in renamed.items() if n not in ROLES}
    out.attrs["columns"] = {**(frame.attrs.get("columns") or {}), **values}
    return out
