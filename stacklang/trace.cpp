/*
 * Builds one printer line from a trace step by joining four separately formatted fields, with no
 * line end added.
 */
#include "stacklang/trace.h"

#include "core/format.h"

namespace tessera::stacklang {

std::string trace_line(const TraceStep& step) {
  return format_using(" ###    ", {static_cast<float>(step.counter)}) + format_using("&", {std::string(step.line)}) +
         format_using("   ###", {static_cast<float>(step.depth)}) + format_using("  #######.#######  ", {step.top});
}

}  // namespace tessera::stacklang
