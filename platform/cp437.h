// Code page 437, the character set of the old screen and printer, mapped to
// Unicode for terminals and screen snapshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/text.h"

namespace tessera {

char32_t cp437_to_unicode(std::uint8_t byte);
// The code page byte for a Unicode character, when it has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

}  // namespace tessera
