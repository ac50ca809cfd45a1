"""Benchmarks of the Python package (not tests): the mineral formula of many
analyses in one call, side by side with what a notebook user would write
instead, in one run.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/formula_bench.py [ROWS]

For ROWS analyses of 12 oxides (default 10**6): tessera.formula on one core
and on all cores, the same formula in vectorized numpy float32 (molar
proportions, oxygen sum, factor, cations) and in pandas, and a plain Python
loop calling the module row by row (timed on a sample and scaled).  Then
10**7 analyses on all cores, with the cores the call kept busy.  Times are
the best of three, each call's result kept (so every call writes into new
memory); memory is the peak of what the call allocates, traced, against the
input's size.
"""

import os
import resource
import sys
import time
import tracemalloc

import numpy as np
import pandas as pd

import tessera

# The formula program's factors for these oxides (oxygens per gram, cations
# per oxygen), and its oxygen sum's order for them.
OXIDES = {
    "SIO2": (0.03328341, 0.5), "AL2O3": (0.029429074, 0.6666667), "TIO2": (0.02503129, 0.5),
    "CR2O3": (0.019734245, 0.6666667), "FE2O3": (0.018785223, 0.6666667), "FEO": (0.013917885, 1),
    "MNO": (0.014096419, 1), "MGO": (0.024801588, 1), "CAO": (0.017831668, 1), "NA2O": (0.016134238, 2),
    "K2O": (0.010615712, 2), "NIO": (0.013385089, 1),
}
CATION = {"SIO2": "SI", "AL2O3": "AL", "TIO2": "TI", "CR2O3": "CR", "FE2O3": "FE3", "FEO": "FE2", "MNO": "MN",
          "MGO": "MG", "CAO": "CA", "NA2O": "NA", "K2O": "K", "NIO": "NI"}


def analyses(n, start=3):
    rng = np.random.default_rng(start)
    return pd.DataFrame({k: rng.uniform(0.01, 50 if k == "SIO2" else 10, n).astype(np.float32) for k in OXIDES})


def numpy_formula(frame, oxygens):
    f32 = np.float32
    proportions = {k: frame[k].to_numpy() * f32(factor) for k, (factor, _) in OXIDES.items()}
    total = np.zeros(len(frame), np.float32)
    for k in OXIDES:
        total += proportions[k]
    factor = f32(oxygens) / total
    return {CATION[k]: (proportions[k] * factor) * f32(per) for k, (_, per) in OXIDES.items()}


def pandas_formula(frame, oxygens):
    factors = pd.Series({k: np.float32(f) for k, (f, _) in OXIDES.items()}, dtype=np.float32)
    per = pd.Series({k: np.float32(p) for k, (_, p) in OXIDES.items()}, dtype=np.float32)
    proportions = frame[list(OXIDES)].mul(factors, axis=1)
    factor = np.float32(oxygens) / proportions.sum(axis=1)
    return proportions.mul(factor, axis=0).mul(per, axis=1).rename(columns=CATION)


def timed(f, repeat=3):
    """The best of `repeat` calls.  Every result is kept until the last call,
    as a notebook keeps its results: each call writes into new memory, for
    every contender alike."""
    best = float("inf")
    kept = []
    for _ in range(repeat):
        start = time.perf_counter()
        kept.append(f())
        best = min(best, time.perf_counter() - start)
    return best


def traced_peak(f):
    tracemalloc.start()
    f()
    _, peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    return peak


def cpu_while(f):
    """Wall time and the cores kept busy (process CPU time / wall time)."""
    before = resource.getrusage(resource.RUSAGE_SELF)
    start = time.perf_counter()
    f()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_SELF)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu / wall


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 10**6
    frame = analyses(n)
    size = frame.memory_usage(index=False).sum()
    cores = os.cpu_count()

    ours = tessera.formula(frame, 4, n_jobs=1)
    by_numpy = numpy_formula(frame, 4)
    same = all(np.array_equal(ours[c].to_numpy(), by_numpy[c]) for c in CATION.values())

    t_one = timed(lambda: tessera.formula(frame, 4, n_jobs=1))
    t_all = timed(lambda: tessera.formula(frame, 4))
    t_numpy = timed(lambda: numpy_formula(frame, 4))
    t_pandas = timed(lambda: pandas_formula(frame, 4))
    sample = frame.iloc[:2000]
    columns = {k: sample[k].to_numpy() for k in OXIDES}
    t_loop = timed(lambda: [tessera.formula({k: v[i:i + 1] for k, v in columns.items()}, 4, n_jobs=1)
                            for i in range(len(sample))], repeat=1) * n / len(sample)
    m_one = traced_peak(lambda: tessera.formula(frame, 4, n_jobs=1))
    m_numpy = traced_peak(lambda: numpy_formula(frame, 4))
    m_pandas = traced_peak(lambda: pandas_formula(frame, 4))

    print(f"formula on 4 oxygens of {n:,} analyses of 12 oxides ({size / 1e6:.0f} MB of float32), {cores} cores")
    print(f"tessera and numpy float32 give the same singles: {same}")
    print(f"{'':32}{'time':>10}{'numpy / it':>12}{'peak memory':>14}{'/ input':>9}")
    rows = [("tessera.formula, one core", t_one, m_one), ("tessera.formula, all cores", t_all, None),
            ("numpy float32, vectorized", t_numpy, m_numpy), ("pandas", t_pandas, m_pandas),
            ("Python loop over tessera (est.)", t_loop, None)]
    for name, t, m in rows:
        memory = f"{m / 1e6:11.0f} MB{m / size:8.2f}x" if m is not None else ""
        print(f"{name:32}{t:9.3f}s{t_numpy / t:11.2f}x  {memory}")

    big = 10**7
    large = analyses(big, start=5)
    wall, busy = cpu_while(lambda: tessera.formula(large, 4))
    print(f"{big:,} analyses on all cores: {wall:.3f} s, {busy:.1f} of {cores} cores busy")


if __name__ == "__main__":
    main()
