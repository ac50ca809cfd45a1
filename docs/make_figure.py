"""Draws the README's figure of tessera.plot: the rare-earth patterns of the
demo drive's REE.DAT and the multi-element patterns of SPIDER.DAT.

    cmake --build build --target tessera_python
    PYTHONPATH=build/python /usr/bin/python3 docs/make_figure.py [OUT.png]

writes docs/figures-for-papers.png (or OUT.png)."""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")

from matplotlib import pyplot as plt  # noqa: E402

import tessera  # noqa: E402
import tessera.plot  # noqa: E402

here = pathlib.Path(__file__).resolve().parent
samples = here.parent / "samples"
out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "figures-for-papers.png"

figure, (left, right) = plt.subplots(1, 2, figsize=(10, 4.4), layout="constrained")
tessera.plot.ree(tessera.read(samples / "REE.DAT"), reference="CI_B84", ax=left)
tessera.plot.spider(tessera.read(samples / "SPIDER.DAT"), reference="PM_SM89", ax=right)
figure.savefig(out, dpi=90, metadata={"Software": None})
