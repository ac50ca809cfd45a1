// Lanes: a few analyses computed side by side in one value.  A front end that
// computes many analyses at once instantiates a computation on Lanes instead
// of float: every operation acts lane by lane in single precision (the same
// IEEE operation, no reordering, no contraction), so each lane holds exactly
// the single that the same code gives for its analysis alone.  Only
// computations without value-dependent branches can run on Lanes; the checked
// helpers fail for the whole value when any lane fails, and the caller then
// computes those analyses one by one to learn which failed.
//
// (The vector extension of GCC and clang; kLanes singles fill one SSE
// register, the baseline of every x86-64 machine.)
#pragma once

namespace tessera {

inline constexpr int kLanes = 4;
using Lanes = float __attribute__((vector_size(4 * kLanes)));
using LaneMask = int __attribute__((vector_size(4 * kLanes)));

// True when the comparison held in every lane.
inline bool every_lane(LaneMask m) {
  int all = -1;
  for (int i = 0; i < kLanes; ++i) all &= m[i];
  return all != 0;
}

}  // namespace tessera
