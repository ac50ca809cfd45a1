"""Benchmark of the package's computations (not a test): each side by side,
in one run, with a numpy float32 version giving the same figures and with
the floor, the least any computation of that shape can take.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/computations_bench.py [--rows N] [--big N] [--no-dask]

Judged, at N analyses (default 10**6), for formula (12 oxides, 28 figures),
normalize (CI_SM89, 26 elements) and spider (19 elements):

- one core (n_jobs=1) against numpy, all cores (default n_jobs) against
  numpy and against the floor: the input columns read and copied into as
  many fresh arrays as the result has columns, on one core;
- the formula on a frame as tessera.read gives it (record, code and sample
  beside the nine oxides of a garnet code line), default n_jobs, against
  numpy computing the nine cations alone;
- the same three at 10**4 analyses, for the fixed costs of a call: there
  each result is let go before the next call, as a loop over many small
  tables does.  Kept, every call's result needs fresh pages, a page fault
  each, and at this size the faults are most of every contender's time and
  which contender the C library hands reused memory decides the figure;
- peak memory of each at BIG analyses (default 10**7) on all cores, traced,
  against the input's size.

Every numpy version is checked equal to the package bit for bit before it
is timed.  The other computations are timed on one core and all cores and
reported.  Last, the formula runs per partition of a Dask DataFrame of BIG
analyses in 14 partitions on a local cluster, checked equal to one call,
with each worker's peak resident memory.

Times are the best of several calls, the contenders of a figure taking
turns so that the figures of one row are measured together; but for the
fixed costs, every call's result is kept until its figure is taken, so each
call writes into new memory, for every contender alike.
"""

import argparse
import os
import resource
import sys
import time

import numpy as np
import pandas as pd

import tessera
from formula_bench import traced_peak

f32 = np.float32

# The formula program's oxide table as its page documents it: label,
# oxygens per gram (None: the amount is divided by the divisor instead),
# divisor, cations per oxygen, cation.
OXIDE_TABLE = [
    ("SIO2", 0.03328341, None, 0.5, "SI"), ("AL2O3", 0.029429074, None, 0.6666667, "AL"),
    ("TIO2", 0.02503129, None, 0.5, "TI"), ("CR2O3", 0.019734245, None, 0.6666667, "CR"),
    ("FE2O3", 0.018785223, None, 0.6666667, "FE3"), ("FEO", 0.013917885, None, 1, "FE2"),
    ("NIO", 0.013385089, None, 1, "NI"), ("MNO", 0.014096419, None, 1, "MN"), ("MGO", 0.024801588, None, 1, "MG"),
    ("CAO", 0.017831668, None, 1, "CA"), ("NA2O", 0.016134238, None, 2, "NA"), ("K2O", 0.010615712, None, 2, "K"),
    ("P2O5", 0.03522367, None, 0.4, "P"), ("ZRO2", 0.01623113, None, 0.5, "ZR"), ("ZNO", 0.012289541, None, 1, "ZN"),
    ("SNO2", 0.013272281, None, 0.5, "SN"), ("LI2O", 0.033467203, None, 2, "LI"), ("BAO", 0.006520605, None, 1, "BA"),
    ("SRO", 0.009649715, None, 1, "SR"), ("RB2O", 0.0053493096, None, 2, "RB"), ("CS2O", 0.0035483642, None, 2, "CS"),
    ("H2O", None, 18, 2, "OH"), ("F", None, 19, 1, "F"), ("CL", 0.028208744, None, 1, "CL"),
]
TOTAL_ORDER = ["SIO2", "TIO2", "AL2O3", "CR2O3", "FE2O3", "FEO", "NIO", "MNO", "MGO", "CAO", "NA2O", "K2O", "P2O5",
               "ZRO2", "ZNO", "SNO2", "LI2O", "BAO", "SRO", "RB2O", "CS2O", "H2O", "F", "CL"]
BEFORE_HALOGENS = ["SIO2", "AL2O3", "TIO2", "CR2O3", "FE2O3", "FEO", "MNO", "MGO", "ZNO", "ZRO2", "CAO", "NA2O",
                   "K2O", "LI2O", "H2O"]
AFTER_HALOGENS = ["NIO", "SNO2", "RB2O", "CS2O", "BAO", "SRO", "P2O5"]

MAJORS = ["SIO2", "AL2O3", "TIO2", "CR2O3", "FE2O3", "FEO", "MNO", "MGO", "CAO", "NA2O", "K2O", "NIO"]
GARNET_OXIDES = ["SIO2", "TIO2", "AL2O3", "CR2O3", "FE2O3", "FEO", "MNO", "MGO", "CAO"]

# The multi-element program's elements in diagram order (column label, oxide
# weight % to ppm or None, symbol) and its built-in factors.
SPIDER = [("*RB", None, "RB"), ("*BA", None, "BA"), ("*TH", None, "TH"), ("K2O", 8301.6, "K"), ("*NB", None, "NB"),
          ("*TA", None, "TA"), ("*LA", None, "LA"), ("*CE", None, "CE"), ("*SR", None, "SR"), ("*ND", None, "ND"),
          ("P2O5", 4364.2, "P"), ("*SM", None, "SM"), ("*ZR", None, "ZR"), ("*HF", None, "HF"),
          ("TIO2", 5995.0, "TI"), ("*TB", None, "TB"), ("*Y", None, "Y"), ("*TM", None, "TM"), ("*YB", None, "YB")]
SPIDER_FACTORS = [2.86, 0.145, 23.8, 0.0083, 2.86, 50.0, 3.049, 1.16, 0.0847, 1.59, 0.0217, 4.93, 0.146, 5.0, 0.00161,
                  19.2, 0.5, 29.4, 4.55]
SPIDER_INPUTS = [label for label, _, _ in SPIDER]
TO_PPM = {label: factor for label, factor, _ in SPIDER if factor}
# The elements of the reference sets and the columns that give them.
REFERENCE = ["LA", "CE", "PR", "ND", "SM", "EU", "GD", "TB", "DY", "HO", "ER", "TM", "YB", "LU", "RB", "BA", "TH", "K",
             "NB", "TA", "SR", "P", "ZR", "HF", "TI", "Y"]
SOURCE = {"K": "K2O", "P": "P2O5", "TI": "TIO2"}
TRACES = SPIDER_INPUTS + ["*PR", "*EU", "*GD", "*DY", "*HO", "*ER", "*LU"]


# ---- The numpy float32 versions ------------------------------------------------

def numpy_formula(frame, oxygens, cations_only=False):
    """The formula's 28 figures (or the cations of the held oxides alone) for
    analyses of positive amounts, in the program's order of operations."""
    n = len(frame)
    held = {label for label, *_ in OXIDE_TABLE if label in frame}
    a = {k: frame[k].to_numpy() for k in held}
    eq = {}
    for label, factor, divisor, _, _ in OXIDE_TABLE:
        if label in held:
            eq[label] = a[label] / f32(divisor) if factor is None else a[label] * f32(factor)
    s = None
    for k in [k for k in BEFORE_HALOGENS if k in held]:
        s = eq[k] if s is None else s + eq[k]
    if "F" in held or "CL" in held:
        halves = f32(0.5) * eq.get("F", f32(0)) + f32(0.5) * eq.get("CL", f32(0))
        s = halves if s is None else s + halves
    for k in [k for k in AFTER_HALOGENS if k in held]:
        s = eq[k] if s is None else s + eq[k]
    factor = f32(oxygens) / s
    out = {}
    for label, _, _, per, cation in OXIDE_TABLE:
        if label in held:
            out[cation] = (eq[label] * factor) * f32(per)
        elif not cations_only:
            out[cation] = np.zeros(n, np.float32)
    if cations_only:
        return out
    total = None
    for k in [k for k in TOTAL_ORDER if k in held]:
        total = a[k] if total is None else total + a[k]
    out["TOTAL"] = total
    out["O=F"] = a["F"] * f32(0.421) if "F" in held else np.zeros(n, np.float32)
    out["O=CL"] = a["CL"] * f32(0.226) if "CL" in held else np.zeros(n, np.float32)
    out["TOTa"] = (total - out["O=F"]) - out["O=CL"] if "F" in held or "CL" in held else total.copy()
    return out


def numpy_spider(frame):
    out = {}
    for (label, to_ppm, symbol), factor in zip(SPIDER, SPIDER_FACTORS):
        x = frame[label].to_numpy()
        out[symbol] = (x * f32(to_ppm) if to_ppm else x) * f32(factor)
    return out


def reference_ppm(name):
    row = tessera.references().loc[name]
    return {s: row[s] for s in REFERENCE if not np.isnan(row[s])}


def numpy_normalize(frame, ppm):
    out = {}
    for symbol in REFERENCE:
        label = SOURCE.get(symbol, "*" + symbol)
        if symbol not in ppm or label not in frame:
            continue
        x = frame[label].to_numpy()
        if label in TO_PPM:
            x = x * f32(TO_PPM[label])
        out[symbol] = x * (f32(1) / f32(ppm[symbol]))
    return out


def floor(frame, inputs, columns):
    """The input columns read and copied into `columns` fresh arrays."""
    arrays = [frame[c].to_numpy() for c in inputs]
    return [arrays[j % len(arrays)].copy() for j in range(columns)]


# ---- Data ---------------------------------------------------------------------

def analyses(n, labels, start=3):
    rng = np.random.default_rng(start)
    return pd.DataFrame({k: rng.uniform(0.01, 50 if k == "SIO2" else 10, n).astype(np.float32) for k in labels})


def read_like(n, start=4):
    """Garnet analyses as tessera.read gives them: record, code and sample,
    then the oxides of the code line in one float32 block, their markers
    (none) in attrs."""
    rng = np.random.default_rng(start)
    values = rng.uniform(0.01, 10, (len(GARNET_OXIDES), n)).astype(np.float32)
    values[0] *= 5
    frame = pd.DataFrame(values.T, columns=GARNET_OXIDES, copy=False)
    frame.insert(0, "record", np.arange(1, n + 1))
    frame.insert(1, "code", ["GAR"] * n)
    frame.insert(2, "sample", [f"GT-{i}" for i in range(n)])
    markers = pd.DataFrame(np.zeros((len(GARNET_OXIDES), n), np.int8).T, columns=GARNET_OXIDES, copy=False)
    frame.attrs = {"markers": markers, "attributes": {}, "labels": {"GAR": GARNET_OXIDES}}
    return frame


def size_of(frame):
    return int(frame.memory_usage(index=False, deep=False).sum())


# ---- Measuring -----------------------------------------------------------------

def race(contenders, repeat, keep=True):
    """Best time of each contender, taking turns; results kept per contender
    until all its calls are done (with `keep`), or let go at once."""
    best = {name: float("inf") for name in contenders}
    kept = {name: [] for name in contenders}
    for _ in range(repeat):
        for name, f in contenders.items():
            start = time.perf_counter()
            result = f()
            best[name] = min(best[name], time.perf_counter() - start)
            if keep:
                kept[name].append(result)
            del result
    return best


def figures_of(frame):
    return frame.drop(columns=[c for c in ("record", "code", "sample", "reason") if c in frame.columns])


def same_bits(ours, theirs, what):
    for name, values in theirs.items():
        mine = ours[name].to_numpy()
        if mine.dtype != np.float32 or not np.array_equal(mine.view(np.uint32), values.view(np.uint32)):
            sys.exit(f"{what}: {name} differs from the numpy version")
    if not ours["reason"].isna().all():
        sys.exit(f"{what}: rows failed")


def judged(n, repeat, keep=True):
    """The three judged computations: (name, one core, all cores, numpy, floor)."""
    majors = analyses(n, MAJORS)
    traces = analyses(n, TRACES, start=5)
    ppm = reference_ppm("CI_SM89")
    cases = [
        ("formula", majors, lambda f, j: tessera.formula(f, 4, n_jobs=j), lambda f: numpy_formula(f, 4), MAJORS),
        ("normalize", traces, lambda f, j: tessera.normalize(f, n_jobs=j), lambda f: numpy_normalize(f, ppm), TRACES),
        ("spider", traces, lambda f, j: tessera.spider(f, n_jobs=j), numpy_spider, SPIDER_INPUTS),
    ]
    rows = []
    for name, frame, ours, theirs, inputs in cases:
        result = ours(frame, None)
        same_bits(result, theirs(frame), name)
        same_bits(ours(frame, 1), theirs(frame), name)
        columns = len(result.columns)
        t = race({"one": lambda: ours(frame, 1), "all": lambda: ours(frame, None), "numpy": lambda: theirs(frame),
                  "floor": lambda: floor(frame, inputs, columns)}, repeat, keep)
        rows.append((name, n, t["one"], t["all"], t["numpy"], t["floor"]))
    return rows


def read_frame_case(n, repeat):
    frame = read_like(n)
    result = tessera.formula(frame, 12)
    nine = numpy_formula(frame, 12, cations_only=True)
    same_bits(result, nine, "formula of a read frame")
    assert result["sample"].array is frame["sample"].array or np.shares_memory(
        result["sample"].to_numpy(), frame["sample"].to_numpy()), "the sample column was copied"
    t = race({"all": lambda: tessera.formula(frame, 12), "numpy": lambda: numpy_formula(frame, 12, True)}, repeat)
    return t["all"], t["numpy"]


def memory(big):
    majors = analyses(big, MAJORS, start=6)
    traces = analyses(big, TRACES, start=7)
    spider_inputs = traces[SPIDER_INPUTS]
    out = []
    for name, frame, call in [("formula", majors, lambda: tessera.formula(majors, 4)),
                              ("normalize", traces, lambda: tessera.normalize(traces)),
                              ("spider", spider_inputs, lambda: tessera.spider(spider_inputs))]:
        out.append((name, big, traced_peak(call), size_of(frame)))
    return out


def others(n, repeat):
    """Every other computation, one core and all cores."""
    frame = analyses(n, sorted(set(MAJORS + TRACES + ["P2O5", "H2O", "F", "CL", "ZNO", "LI2O", "BAO", "SRO"])), start=8)
    feldspars = analyses(n, [o + s for o in ("SIO2", "AL2O3", "FE2O3", "CAO", "NA2O", "K2O", "BAO") for s in "AK"],
                         start=9)
    cases = [
        ("garnet", frame, lambda j: tessera.garnet(frame, n_jobs=j)),
        ("mica", frame, lambda j: tessera.mica(frame, n_jobs=j)),
        ("feldspar", feldspars, lambda j: tessera.feldspar(feldspars, n_jobs=j)),
        ("thermometry", feldspars, lambda j: tessera.thermometry(feldspars, 5, n_jobs=j)),
        ("iron_partition", frame, lambda j: tessera.iron_partition(frame, n_jobs=j)),
        ("anhydrous", frame, lambda j: tessera.anhydrous(frame, n_jobs=j)),
        ("ree", frame, lambda j: tessera.ree(frame, n_jobs=j)),
        ("mineral_matrix", frame, lambda j: tessera.mineral_matrix(frame, {"*LA": 20.0, "*LU": 1.5}, 0.1, n_jobs=j)),
        ("spider ppm", frame, lambda j: tessera.spider(frame, values="ppm", n_jobs=j)),
        ("projection", frame, lambda j: tessera.projection(frame, 5, n_jobs=j)),
        ("early_late", frame, lambda j: tessera.early_late(frame, frame, n_jobs=j)),
    ]
    rows = []
    for name, data, call in cases:
        rows_of = n
        if name == "thermometry":  # the composition search: a tenth of the rows, scaled
            rows_of = n // 10
            small = data.iloc[:rows_of]
            call = lambda j, small=small: tessera.thermometry(small, 5, n_jobs=j)
        t = race({"one": lambda: call(1), "all": lambda: call(None)}, repeat)
        rows.append((name, rows_of, t["one"], t["all"]))
    return rows


def peak_resident():
    """The peak resident memory of this process since it started its program
    (not the parent's it was forked from, as getrusage gives it)."""
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def dask_run(big, partitions=14):
    try:
        import dask.dataframe as dd
        import distributed
    except ImportError:
        return None
    frame = analyses(big, MAJORS, start=10)
    expected = tessera.formula(frame, 4)
    workers = min(partitions, os.cpu_count() or 1)
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        started = max(client.run(peak_resident).values())
        parts = dd.from_pandas(frame, npartitions=partitions)
        start = time.perf_counter()
        got = parts.map_partitions(tessera.formula, oxygens=4, n_jobs=1).compute(scheduler=client)
        wall = time.perf_counter() - start
        peaks = client.run(peak_resident)
    same = (got.index.equals(expected.index) and list(got.columns) == list(expected.columns)
            and all(np.array_equal(got[c].to_numpy().view(np.uint32), expected[c].to_numpy().view(np.uint32))
                    for c in expected.columns if c != "reason")
            and np.array_equal(got["reason"].cat.codes.to_numpy(), expected["reason"].cat.codes.to_numpy()))
    return {"partitions": parts.npartitions, "workers": workers, "wall": wall, "same": same,
            "peak": max(peaks.values()), "started": started, "partition_bytes": size_of(frame) // partitions}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rows", type=int, default=10**6)
    parser.add_argument("--big", type=int, default=10**7)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()
    cores = os.cpu_count()
    print(f"{cores} cores; times are the best of {args.repeat}; numpy {np.__version__}, pandas {pd.__version__}")

    print("\ncomputation        n  one core  all cores     numpy     floor   one/numpy  all/numpy  all/floor")
    small = judged(10**4, args.repeat * 20, keep=False)
    for rows in (judged(args.rows, args.repeat), small):
        for name, n, one, every, numpy, least in rows:
            print(f"{name:11}{n:>10,}{one * 1e3:8.2f}ms{every * 1e3:9.2f}ms{numpy * 1e3:8.2f}ms{least * 1e3:8.2f}ms"
                  f"{one / numpy:10.2f}x{every / numpy:10.2f}x{every / least:10.2f}x")

    every, nine = read_frame_case(args.rows, args.repeat)
    print(f"\nformula of a frame as tessera.read gives it, {args.rows:,} rows, all cores: {every * 1e3:.2f} ms; "
          f"numpy, the nine cations alone: {nine * 1e3:.2f} ms; ratio {every / nine:.2f}x")

    print("\npeak memory on all cores (traced):")
    for name, n, peak, size in memory(args.big):
        print(f"{name:11}{n:>12,}  {peak / 1e6:8.0f} MB  input {size / 1e6:6.0f} MB  {peak / size:5.2f}x")

    print("\nthe other computations     n  one core  all cores")
    for name, n, one, every in others(args.rows, max(2, args.repeat // 2)):
        print(f"{name:15}{n:>12,}{one * 1e3:9.1f}ms{every * 1e3:9.1f}ms")

    if not args.no_dask:
        d = dask_run(args.big)
        if d is None:
            print("\nDask: not installed")
        else:
            print(f"\nDask: formula of {args.big:,} analyses in {d['partitions']} partitions on {d['workers']} "
                  f"worker processes: {d['wall']:.2f} s, equal to one call: {d['same']}; per-worker peak resident "
                  f"memory {d['peak'] / 1e6:.0f} MB ({d['started'] / 1e6:.0f} MB when started; a partition's input "
                  f"{d['partition_bytes'] / 1e6:.0f} MB)")


if __name__ == "__main__":
    main()
