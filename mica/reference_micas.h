// The demo drive's biotite (Smithsonian microbeam standard), shared by the
// mica tests and the benchmark.
#pragma once

#include "mica/mica.h"

namespace tessera::mica {

inline Inputs biotite() {
  Inputs in{};
  in[SIO2] = 38.31f;
  in[TIO2] = 1.57f;
  in[AL2O3] = 15.98f;
  in[FEO] = 10.03f;
  in[MGO] = 19.67f;
  in[K2O] = 10.06f;
  in[H2O] = 3.85f;
  return in;
}

}  // namespace tessera::mica
