// The parts of the Python module tessera._core, each registered by its own
// file: data files (files.cpp), the computations (computations.cpp) and the
// diagrams (diagrams.cpp), spreadsheets (sheets.cpp).
#pragma once

#include <pybind11/pybind11.h>

namespace tessera::python {

void bind_files(pybind11::module_& m);
void bind_computations(pybind11::module_& m);
void bind_diagrams(pybind11::module_& m);
void bind_sheets(pybind11::module_& m);

}  // namespace tessera::python
