// tessera._core: the suite's data files, computations and diagrams for the
// Python package tessera, which gives them their DataFrame form.
#include <pybind11/pybind11.h>

#include "python/src/bindings.h"

PYBIND11_MODULE(_core, m) {
  m.doc() = "The computations, data files and diagrams of the TESSERA suite (use the package tessera).";
  m.attr("VERSION") = TESSERA_VERSION;
  tessera::python::bind_files(m);
  tessera::python::bind_computations(m);
  tessera::python::bind_diagrams(m);
  tessera::python::bind_sheets(m);
}
