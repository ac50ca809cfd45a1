"""Tables in and out of the suite's computations.

A computation binds its quantities by column label, as a program binds an
analysis: the last column that carries a label gives its value, a label that
is missing is 0, and so is an empty cell (NaN).  Columns named as in a
spreadsheet (``SiO2 (wt%)``, ``La``) are found under their labels by the rule
of :mod:`tessera.columns`, applied once to the frame's header.  Values marked below
detection or not analysed (``attrs["markers"]``, see :func:`tessera.markers`)
reach the computation as the marker values the data files hold.
"""

import functools
from collections.abc import Mapping

import numpy as np
import pandas as pd

from . import _core, columns

#: The columns that identify an analysis rather than hold a value.
ID_COLUMNS = ("record", "code", "sample")
#: The column in which a result gives the reason a row could not be computed.
REASON = "reason"

BDL, NA = 1, 2  # marker codes of attrs["markers"]
_FLOATS = frozenset({np.dtype(np.float32), np.dtype(np.float64)})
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


def resolve(columns):
    """The position of the column that gives each label (the last column that
    carries it), over the frame's columns under the suite's names (the
    column-name rule has mapped them): the one place where a frame's columns
    become the labels the computations bind, once per call."""
    return {label_of(c): j for j, c in enumerate(columns)}


@functools.lru_cache(maxsize=512)
def _labels_of(headers, known):
    """The suite's name of each of these headers and the position that gives
    each label, worked out once for frames with the same header row (read
    only: the rows of every such frame share them)."""
    labels = tuple(columns.names(headers, known, lenient=True))
    return labels, resolve(labels)


def column_values(frame, position):
    """The values of the frame's column at `position` as the frame keeps them
    (a view of its block, or its extension array), not copied."""
    get = getattr(frame, "_get_column_array", None)
    if get is not None:
        return get(position)
    return frame.iloc[:, position].array


class Markers:
    """The marker codes of a frame's columns (``attrs["markers"]``), matched to
    them once: the n-th column of a label takes the n-th marker column of
    that label."""

    def __init__(self, frame):
        markers = frame.attrs.get("markers") if isinstance(frame, pd.DataFrame) else None
        self._markers = None
        if not isinstance(markers, pd.DataFrame) or markers.empty:
            return
        if not (markers.index.equals(frame.index) or (markers.index.is_unique and frame.index.is_unique)):
            return
        self._markers = markers
        self._reindex = not markers.index.equals(frame.index)
        self._index = frame.index
        self._labels = [label_of(c) for c in frame.columns]
        self._same = {}
        for k, c in enumerate(markers.columns):
            self._same.setdefault(label_of(c), []).append(k)

    def at(self, position):
        """The marker codes (int8 per row) of the column at `position`, or None."""
        if self._markers is None:
            return None
        label = self._labels[position]
        occurrence = self._labels[:position].count(label)
        same = self._same.get(label, ())
        if occurrence >= len(same):
            return None
        if self._reindex:
            values = self._markers.iloc[:, same[occurrence]].reindex(self._index).fillna(0).to_numpy()
        else:
            values = np.asarray(column_values(self._markers, same[occurrence]))
        values = values.astype(np.int8, copy=False)
        return values if values.any() else None


def aligned_markers(frame, position):
    """The marker codes (int8 per row) of the frame's column at `position`, or None."""
    return Markers(frame).at(position)


def as_numbers(values, what):
    """A column as float32 or float64 without copying where it already is one."""
    if type(values) is np.ndarray and values.ndim == 1 and values.dtype in (np.float32, np.float64):
        return values
    if isinstance(values, pd.Series):
        values = values.array
    if isinstance(values, pd.api.extensions.ExtensionArray):
        if isinstance(values.dtype, pd.api.extensions.ExtensionDtype):
            try:
                return values.to_numpy(dtype=np.float64, na_value=np.nan)
            except (TypeError, ValueError):
                raise ValueError(f"column {what!r} does not hold numbers") from None
        values = np.asarray(values)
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
            #: the suite's name of each column (its label, or record/code/sample),
            #: by the column-name rule, once per frame
            self.labels, self._by_label = _labels_of(tuple(str(c) for c in data.columns),
                                                     tuple(columns.known_labels(data)))
            self._markers = Markers(data)
            self._blocks = _blocks_of(data)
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
        return None if position is None else self.column_at(position, label)

    def column_at(self, position, label=None):
        """The values of the frame's column at `position` (whose label is
        `label`), markers as marker values."""
        if label is None:
            label = self.labels[position]
        values = self._block_row(position)
        values = as_numbers(column_values(self.frame, position) if values is None else values, label)
        codes = self._markers.at(position)
        if codes is not None:
            values = values.astype(np.float32, copy=True)
            for code, marker in MARKER_VALUE.items():
                values[codes == code] = marker
        return values

    def _block_row(self, position):
        """The values of the frame's column at `position` as a row of its 2-D
        block (a view), or None for a column kept another way."""
        if self._blocks is None:
            return None
        blknos, blklocs, blocks = self._blocks
        block = blocks[blknos[position]].values
        return block[blklocs[position]] if type(block) is np.ndarray and block.ndim == 2 else None

    @property
    def has_markers(self):
        """Whether any column may hold a marker (``attrs["markers"]``)."""
        return self.frame is not None and self._markers._markers is not None

    def markers(self, label):
        """The marker codes of the column with this label, or None."""
        if self.frame is None or label not in self._by_label:
            return None
        return self._markers.at(self._by_label[label])

    def columns(self, labels):
        if self.frame is None or self._blocks is None or self.has_markers:
            return [self.column(label) for label in labels]
        # The common frame: float blocks without markers, each column taken
        # as the row of its block it is.
        found = []
        for label in labels:
            position = self._by_label.get(label)
            values = None if position is None else self._block_row(position)
            if position is not None and (values is None or values.dtype not in _FLOATS):
                values = self.column_at(position, label)
            found.append(values)
        return found

    def names(self):
        """What gives row i's sample name, for the reasons of failed rows
        (asked only for those)."""
        if self.frame is not None and "sample" in self._by_label:
            samples = column_values(self.frame, self._by_label["sample"])
            return lambda i: str(samples[i]).rstrip()
        return lambda i: f"row {self.index[i]}"

    def ids(self):
        """The identifying columns to carry into a result, as the frame keeps
        them (not copied)."""
        if self.frame is None:
            return {}
        return {c: column_values(self.frame, self._by_label[c]) for c in ID_COLUMNS if c in self._by_label}

    def row_label(self, i):
        label = f"row {self.index[i]}"
        if self.frame is not None and "sample" in self._by_label:
            label += f" ({str(self.frame.iloc[i, self._by_label['sample']]).rstrip()})"
        return label


try:
    from pandas.core.internals import BlockManager
    from pandas.core.internals.api import make_block
except ImportError:  # another pandas: frames are put together the public way
    BlockManager = make_block = None
try:  # the block constructor without make_block's checks, where there is one
    from pandas._libs.internals import BlockPlacement
    from pandas.core.internals.blocks import new_block
except ImportError:
    BlockPlacement = new_block = None


def _blocks_of(frame):
    """Where each column of the frame lies in its blocks (block number, place
    in the block, the blocks), to take a column's values in one step; None
    for a frame kept another way."""
    manager = getattr(frame, "_mgr", None)
    if BlockManager is None or not isinstance(manager, BlockManager):
        return None
    try:
        return manager.blknos.tolist(), manager.blklocs.tolist(), manager.blocks
    except AttributeError:
        return None


def frame_of(index, parts):
    """A DataFrame of `parts`, none of them copied: (name, values) with values
    a 1-D array or extension array, or (list of names, 2-D array of one row
    per name) for a block of columns of one type."""
    if make_block is not None:
        try:
            return _frame_of_blocks(index, parts)
        except (TypeError, ValueError, AssertionError):
            pass  # a kind of column the blocks below do not take as it is
    columns = {}
    for name, values in parts:
        if isinstance(name, list):
            columns.update(zip(name, values))
        else:
            columns[name] = values
    return pd.DataFrame(columns, index=index, copy=False)


@functools.lru_cache(maxsize=256)
def _columns(names):
    """The column index of these names, made once (each frame gets a copy)."""
    return pd.Index(list(names))


def _block(values, start, stop):
    if new_block is not None and (not isinstance(values, np.ndarray) or values.dtype.kind in "biuf"):
        return new_block(values, placement=BlockPlacement(slice(start, stop)), ndim=2)
    return make_block(values, placement=slice(start, stop), ndim=2)


def _frame_of_blocks(index, parts):
    blocks, names = [], []
    for name, values in parts:
        start = len(names)
        if isinstance(name, list):
            names.extend(name)
            blocks.append(_block(values, start, len(names)))
            continue
        names.append(name)
        if isinstance(values, np.ndarray):
            if values.dtype.kind in "mM":
                raise TypeError("dates and times go the public way")
            blocks.append(_block(values.reshape(1, -1), start, start + 1))
        else:
            blocks.append(_block(values, start, start + 1))
    if any(b.shape[-1] != len(index) for b in blocks):
        raise ValueError("a column of another length")
    columns = _columns(tuple(names))
    view = getattr(columns, "_view", None)
    manager = BlockManager(blocks, [view() if view else columns.copy(), index], verify_integrity=False)
    from_manager = getattr(pd.DataFrame, "_from_mgr", None)
    return from_manager(manager, axes=manager.axes) if from_manager else pd.DataFrame(manager)


_NO_REASONS = pd.CategoricalDtype([])
_NONE_FAILED = pd.Categorical.from_codes(np.empty(0, np.int8), dtype=_NO_REASONS)


def reasons_of(outcome):
    """The reason column: a categorical of the reasons over the codes the
    computation gave (already in the type a categorical keeps, and valid:
    when no row failed they are taken as they are, unchecked)."""
    reasons = outcome["reasons"]
    if not reasons and hasattr(_NONE_FAILED, "_from_backing_data"):
        return _NONE_FAILED._from_backing_data(outcome["failure"])
    dtype = pd.CategoricalDtype(reasons) if reasons else _NO_REASONS
    return pd.Categorical.from_codes(outcome["failure"], dtype=dtype)


def result(rows, outcome, figures, errors, counts=(), convert=None, attrs=None):
    """The DataFrame of a computation's outcome: the input's identifying
    columns, the figures, converted count columns and the reason column,
    each written once and none copied."""
    parts = list(rows.ids().items())
    parts.append((list(figures), outcome["figures"]))
    for k, name in enumerate(counts):
        column = outcome["counts"][k]
        parts.append((name, convert[name](column) if convert and name in convert else column))
    parts.append((REASON, reasons_of(outcome)))
    failure = outcome["failure"]
    reasons = outcome["reasons"]
    if errors == "raise" and reasons:
        first = int(np.flatnonzero(failure >= 0)[0])
        raise AnalysisError(rows.row_label(first), reasons[failure[first]])
    frame = frame_of(rows.index, parts)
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
