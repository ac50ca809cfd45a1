// Whole-rock analyses of USGS reference materials, shared by the tests and
// the benchmark of the iron partition.
#pragma once

#include "ironox/ironox.h"

namespace tessera::ironox {

// W-2, USGS diabase reference material, with its separate Fe2O3 and FeO.
inline Majors w2() {
  Majors m;
  m.sio2 = 52.68f;
  m.tio2 = 1.06f;
  m.al2o3 = 15.45f;
  m.fe2o3 = 1.53f;
  m.feo = 8.34f;
  m.mno = 0.167f;
  m.mgo = 6.37f;
  m.cao = 10.86f;
  m.na2o = 2.20f;
  m.k2o = 0.626f;
  m.p2o5 = 0.14f;
  return m;
}

// BCR-2, USGS basalt reference material: total iron as Fe2O3 only.

}  // namespace tessera::ironox
