// The trace printout of a run, as printer text.  Kept apart from the
// interpreter because it needs the output templates of the core; the
// interpreter hands out TraceStep values only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "stacklang/interpreter.h"

namespace tessera::stacklang {

// What TRON prints before the first trace line: two empty lines, the header
// and an empty line.
inline constexpr std::array<std::string_view, 4> kTraceHeader = {
    "", "", " STEP   CELL         STACK   TOP OF STACK", ""};

// " ###    " with the counter, the 10-character line, "   ###" with the depth
// and "  #######.#######  " with the top of the stack.
std::string trace_line(const TraceStep& step);

}  // namespace tessera::stacklang
