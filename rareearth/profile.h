// The two display profiles of the rare-earth program: the EGA build
// (KVLANTHE) and the CGA build (KVLANTHC).
#pragma once

#include "graphics/display_profile.h"

namespace tessera::rareearth {

extern const DisplayProfile kEgaProfile;  // KVLANTHE
extern const DisplayProfile kCgaProfile;  // KVLANTHC

}  // namespace tessera::rareearth
