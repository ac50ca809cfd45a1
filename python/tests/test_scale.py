"""Database-scale work: the rows run without the GIL, and the functions run
per partition of a Dask DataFrame on a local distributed cluster with the
same result as in one process."""

import threading
import time

import numpy as np
import pandas as pd
import pytest

import tessera


def compilation(n, start=7):
    rng = np.random.default_rng(start)
    oxides = {"SIO2": 40, "TIO2": 3, "AL2O3": 20, "FEO": 15, "MNO": 0.5, "MGO": 30, "CAO": 15, "NA2O": 5,
              "K2O": 5, "P2O5": 1, "CR2O3": 1, "NIO": 0.5}
    frame = pd.DataFrame({k: rng.uniform(0, top, n).astype(np.float32) for k, top in oxides.items()})
    frame.insert(0, "sample", [f"S{i}" for i in range(n)])
    frame.loc[::9973, ["SIO2", "TIO2", "AL2O3", "FEO", "MNO", "MGO", "CAO", "NA2O", "K2O", "P2O5", "CR2O3",
                       "NIO"]] = 0.0
    return frame


def test_other_python_threads_run_while_the_rows_are_computed():
    frame = compilation(1_500_000)
    ticks = 0
    done = threading.Event()

    def compute():
        tessera.formula(frame, 4, n_jobs=1)
        done.set()

    worker = threading.Thread(target=compute)
    worker.start()
    while not done.is_set():
        ticks += 1
        time.sleep(0.0005)
    worker.join()
    # Holding the GIL through the rows would leave this loop a handful of turns.
    assert ticks > 50


def test_a_dask_dataframe_per_partition_on_a_local_cluster_gives_the_single_process_result():
    dd = pytest.importorskip("dask.dataframe")
    distributed = pytest.importorskip("distributed")
    frame = compilation(40_000)
    expected = tessera.formula(frame, 6)
    assert expected["reason"].notna().sum() == 5
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        parts = dd.from_pandas(frame, npartitions=4)
        result = parts.map_partitions(tessera.formula, oxygens=6, n_jobs=1).compute(scheduler=client)
        assert len(client.scheduler_info()["workers"]) == 2
    result["reason"] = result["reason"].astype(object)
    expected["reason"] = expected["reason"].astype(object)
    pd.testing.assert_frame_equal(result, expected)


def test_calls_from_several_python_threads_at_once_each_get_their_own_rows():
    # One call at a time has the module's worker threads; the others start
    # threads of their own meanwhile.
    frames = [compilation(60_000, start=s) for s in range(6)]
    expected = [tessera.formula(f, 4, n_jobs=1) for f in frames]
    got = [None] * len(frames)

    def compute(k):
        for _ in range(3):
            got[k] = tessera.formula(frames[k], 4, n_jobs=4)

    threads = [threading.Thread(target=compute, args=(k,)) for k in range(len(frames))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for g, e in zip(got, expected):
        pd.testing.assert_frame_equal(g, e, check_exact=True)


def _in_a_forked_child(frame, expected, answer):
    got = tessera.formula(frame, 4, n_jobs=4)
    answer.put(bool(got.drop(columns="reason").equals(expected.drop(columns="reason"))))


def test_a_forked_child_computes_on_threads_of_its_own():
    # The child of fork() has none of its parent's worker threads.
    multiprocessing = pytest.importorskip("multiprocessing")
    frame = compilation(60_000)
    expected = tessera.formula(frame, 4, n_jobs=4)  # the parent's workers are started
    context = multiprocessing.get_context("fork")
    answer = context.Queue()
    child = context.Process(target=_in_a_forked_child, args=(frame, expected, answer))
    child.start()
    child.join(30)
    if child.is_alive():
        child.kill()
        pytest.fail("the child waits for workers it does not have")
    assert child.exitcode == 0 and answer.get(timeout=5)
