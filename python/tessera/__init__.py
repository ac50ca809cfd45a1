"""TESSERA for Python: the suite's data files, computations and diagrams.

    import tessera
    df = tessera.read("MINERALS.DAT")            # record, code, sample + one float32 column per label
    f = tessera.formula(df, oxygens=4)           # cations per formula unit, as the formula program prints them
    n = tessera.normalize(df, reference="CI_SM89")
    tessera.write(f, "FORMULA.DAT", code="FRM")

Every figure comes from the same C++ functions the programs call, in single
precision: the same numbers, digit for digit.

Data files      read, write, markers, stored
Spreadsheets    read_table (CSV, tab-separated text, Excel), columns (the column-name rule)
Computations    formula, garnet, mica, feldspar, thermometry, iron_partition,
                anhydrous, ree, mineral_matrix, spider, normalize, projection,
                early_late, correlation
References      references (the named sets normalize knows, with citations)
Diagrams        ree_diagram, spider_diagram, early_late_diagram,
                projection_diagram (objects that show themselves in a notebook)
Figures         tessera.plot: ree, spider, early_late, projection, regression
                on matplotlib axes, for papers (imported at first use)
"""

from . import _core
from ._frames import AnalysisError
from .computations import (anhydrous, correlation, early_late, feldspar, formula, garnet, iron_partition, mica,
                           mineral_matrix, projection, ree, spider, thermometry)
from .diagrams import Diagram, early_late_diagram, projection_diagram, ree_diagram, spider_diagram
from . import columns
from .files import STORED, markers, read, stored, write
from .tables import read_table
from .references import normalize, references

__version__ = _core.VERSION


def __getattr__(name):
    # tessera.plot needs matplotlib: it is imported when first used, so the
    # rest of the package works without it.
    if name == "plot":
        import importlib
        return importlib.import_module(".plot", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


__all__ = [
    "AnalysisError", "Diagram", "STORED", "anhydrous", "columns", "correlation", "early_late", "early_late_diagram", "feldspar",
    "formula", "garnet", "iron_partition", "markers", "mica", "mineral_matrix", "normalize", "projection",
    "projection_diagram", "read", "read_table", "ree", "ree_diagram", "references", "spider", "spider_diagram", "stored",
    "thermometry", "write",
]
