"""Tables in and out of the suite's computations.

A computation binds its quantities by column label, as a program binds an
analysis: the last column that carries a label gives its value, a label that
is missing is 0, and so is an empty cell (NaN).  Columns named as in a
spreadsheet (``SiO2 (wt%)``, ``La``) are found under their labels by the rule
of :mod:`tessera.columns`, applied once to the frame's header.  Values marked below
detection or not analysed (``attrs["markers"]``, see :func:`tessera.markers`)
reach the computation as the marker values the data files hold.
"""

from collections.abc import Mapping

import numpy as np
import pandas as pd

from . import _core, columns

#: The columns that identify an analysis rather than hold a value.
ID_COLUMNS = ("record", "code", "sample")
#: The column in which a result gives the reason a row could not be computed.
REASON = "reason"

BDL, NA = 1, 2  # marker codes of attrs["markers"]
MARKER_VALUE = {BDL: np.float32(_core.BELOW_DETECTION), NA: np.float32(_core.NOT_ANALYSED)}


class AnalysisError(ValueError):
    """An analysis the program would stop on, raised with errors="raise"."""

    def __init__(self, row, reason):
        super().__init__(f"{row}: {reason}")
        self.row = row
        self.reason = reason


def jobs(n_jobs):
    """The thread count for the C++ side: 0 means every core."""
    if n_jobs is None or n_jobs == -1:
        return 0
    if not isinstance(n_jobs, (int, np.integer)) or n_jobs < 1:
        raise ValueError("n_jobs is a number of threads (1 or more), or None or -1 for all cores")
    return int(n_jobs)


def number(value, name):
    """A number argument as the programs take a typed number: a single that
    is a number and not too large for a single (their line input asks again
    otherwise); ValueError naming the argument."""
    try:
        x = float(value)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: {value!r} is not a number") from None
    if np.isnan(x):
        raise ValueError(f"{name}: {value!r} is not a number")
    with np.errstate(over="ignore"):
        single = np.float32(x)
    if not np.isfinite(single):
        raise ValueError(f"{name}: {value!r} is too large for a single")
    return float(single)


def numbers(values, name, n):
    """A number argument for every row (one number, or one per row) as
    float32: a NaN is an empty cell (0), as in a frame; a value too large for
    a single raises ValueError naming the argument."""
    array = np.asarray(values)
    if array.ndim == 0:
        return np.broadcast_to(np.float32(number(array.item(), name)), (n,))
    if array.dtype.kind not in "fiub":
        array = as_numbers(array, name)
    with np.errstate(over="ignore", invalid="ignore"):
        single = np.asarray(array, dtype=np.float32)
    if np.isinf(single).any():
        value = array.flat[int(np.flatnonzero(np.isinf(single))[0])]
        raise ValueError(f"{name}: {value!r} is too large for a single")
    return np.broadcast_to(single, (n,))


def check_errors(errors):
    if errors not in ("coerce", "raise"):
        raise ValueError('errors is "coerce" (NaN and a reason) or "raise"')


def label_of(column):
    return str(column).strip()


def aligned_markers(frame, position):
    """The marker codes (int8 per row) of the frame's column at `position`, or None."""
    markers = frame.attrs.get("markers") if isinstance(frame, pd.DataFrame) else None
    if not isinstance(markers, pd.DataFrame) or markers.empty:
        return None
    label = label_of(frame.columns[position])
    occurrence = sum(1 for c in frame.columns[:position] if label_of(c) == label)
    same = [k for k, c in enumerate(markers.columns) if label_of(c) == label]
    if occurrence >= len(same):
        return None
    codes = markers.iloc[:, same[occurrence]]
    if codes.index.equals(frame.index):
        values = codes.to_numpy()
    elif codes.index.is_unique and frame.index.is_unique:
        values = codes.reindex(frame.index).fillna(0).to_numpy()
    else:
        return None
    values = values.astype(np.int8, copy=False)
    return values if values.any() else None


def as_numbers(values, what):
    """A column as float32 or float64 without copying where it already is one."""
    if isinstance(values, pd.Series):
        if isinstance(values.dtype, pd.api.extensions.ExtensionDtype):
            try:
                return values.to_numpy(dtype=np.float64, na_value=np.nan)
            except (TypeError, ValueError):
                raise ValueError(f"column {what!r} does not hold numbers") from None
        values = values.to_numpy()
    array = np.asarray(values)
    if array.ndim != 1:
        raise ValueError(f"column {what!r} is not one value per row")
    if array.dtype in (np.float32, np.float64):
        return array
    if array.dtype.kind in "iub":
        return array.astype(np.float64)
    try:
        return pd.to_numeric(pd.Series(array), errors="raise").to_numpy(dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"column {what!r} does not hold numbers") from None


class Rows:
    """The rows of a computation's input: a DataFrame, a Series (one analysis)
    or a mapping of labels to arrays."""

    def __init__(self, data):
        if isinstance(data, pd.Series):
            data = data.to_frame().T
        if isinstance(data, pd.DataFrame):
            self.frame = data
            self.index = data.index
            self.count = len(data)
            #: the suite's name of each column (its label, or record/code/sample)
            self.labels = columns.names(data.columns, columns.known_labels(data), lenient=True)
            self._by_label = {name: j for j, name in enumerate(self.labels)}
        elif isinstance(data, Mapping):
            self.frame = None
            keys = list(data.keys())
            self._arrays = dict(zip(columns.names(keys, lenient=True), data.values()))
            lengths = {len(np.atleast_1d(v)) for v in self._arrays.values()}
            if len(lengths) > 1:
                raise ValueError("the arrays of a mapping must all have one value per row")
            self.count = lengths.pop() if lengths else 0
            self.index = pd.RangeIndex(self.count)
        else:
            raise TypeError("analyses come as a DataFrame, a Series or a mapping of labels to arrays")

    def has(self, label):
        if self.frame is not None:
            return label in self._by_label
        return label in self._arrays

    def column(self, label):
        """The values of the last column with this label, markers as marker
        values; None when there is no such column."""
        if self.frame is None:
            if label not in self._arrays:
                return None
            return as_numbers(np.atleast_1d(self._arrays[label]), label)
        position = self._by_label.get(label)
        return None if position is None else self.column_at(position)

    def column_at(self, position):
        """The values of the frame's column at `position`, markers as marker values."""
        label = label_of(self.frame.columns[position])
        values = as_numbers(self.frame.iloc[:, position], label)
        codes = aligned_markers(self.frame, position)
        if codes is not None:
            values = values.astype(np.float32, copy=True)
            for code, marker in MARKER_VALUE.items():
                values[codes == code] = marker
        return values

    def markers(self, label):
        """The marker codes of the column with this label, or None."""
        if self.frame is None or label not in self._by_label:
            return None
        return aligned_markers(self.frame, self._by_label[label])

    def columns(self, labels):
        return [self.column(label) for label in labels]

    def names(self):
        """What gives row i's sample name, for the reasons of failed rows
        (asked only for those)."""
        if self.frame is not None and "sample" in self._by_label:
            samples = self.frame.iloc[:, self._by_label["sample"]]
            return lambda i: str(samples.iloc[i]).rstrip()
        return lambda i: f"row {self.index[i]}"

    def ids(self):
        """The identifying columns to carry into a result."""
        if self.frame is None:
            return {}
        return {c: self.frame.iloc[:, self._by_label[c]].to_numpy() for c in ID_COLUMNS if c in self._by_label}

    def row_label(self, i):
        label = f"row {self.index[i]}"
        if self.frame is not None and "sample" in self._by_label:
            label += f" ({str(self.frame.iloc[i, self._by_label['sample']]).rstrip()})"
        return label


def result(rows, outcome, figures, errors, counts=(), convert=None, attrs=None):
    """The DataFrame of a computation's outcome: the input's identifying
    columns, the figures, converted count columns and the reason column."""
    values = outcome["figures"]
    frame = pd.DataFrame(values.T, index=rows.index, columns=list(figures), copy=False)
    for position, (name, column) in enumerate(rows.ids().items()):
        frame.insert(position, name, column)
    for k, name in enumerate(counts):
        column = outcome["counts"][k]
        frame[name] = convert[name](column) if convert and name in convert else column
    failure = outcome["failure"]
    reasons = outcome["reasons"]
    frame[REASON] = pd.Categorical.from_codes(failure, categories=reasons)
    if errors == "raise" and reasons:
        first = int(np.flatnonzero(failure >= 0)[0])
        raise AnalysisError(rows.row_label(first), reasons[failure[first]])
    frame.attrs["columns"] = {}  # in the suite's names already
    if attrs:
        frame.attrs.update(attrs)
    return frame


def categories(codes, names):
    """int codes to a Categorical of the given names (a dict code -> name)."""
    order = sorted(names)
    lookup = np.full(max(order) + 1, -1, dtype=np.int32)
    for position, code in enumerate(order):
        lookup[code] = position
    return pd.Categorical.from_codes(lookup[codes], categories=[names[c] for c in order])
