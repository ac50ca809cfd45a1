// The two display profiles of the multi-element program: the EGA build
// (KVMULTEG) and the CGA build (KVMULTCG).
#pragma once

#include "graphics/display_profile.h"

namespace tessera::spider {

extern const DisplayProfile kEgaProfile;  // KVMULTEG
extern const DisplayProfile kCgaProfile;  // KVMULTCG

}  // namespace tessera::spider
