/*
 * Builds the text block for one projected sample as a list of strings, without printing anything
 * itself. A heading and the oxide sum come first, then the projection's kind selects what follows:
 * a blank, a warning, three ternary percentages, or the direct and transformed coordinates.
 */
#include "projection/page.h"

#include "core/format.h"

namespace tessera::projection {

// The views point at string literals, so they stay valid after the return; a kind without a
// warning gives an empty view.
std::string_view check_message(Kind kind) {
  switch (kind) {
    case Kind::kDiNegative: return "DI < 0, CHECK ANALYSIS";
    case Kind::kOlNegative: return "OL < 0, CHECK ANALYSIS";
    default: return {};
  }
}

std::vector<std::string> page_lines(std::string_view name, const Result& r) {
  const std::string sample = "SAMPLE #" + std::string(name);
  std::vector<std::string> lines;
  // One nonzero fraction, even a negative one, brings both lines: 0.1 olivine alone gives "+  10 %
  // OLIVINE" and "+  0 % PLAGIOCLASE".
  if (r.olivine_fraction != 0.0f || r.plagioclase_fraction != 0.0f) {
    lines.push_back(sample + " + " + plain_number(r.olivine_fraction * 100.0f) + "% OLIVINE");
    lines.push_back(sample + " + " + plain_number(r.plagioclase_fraction * 100.0f) + "% PLAGIOCLASE");
  } else {
    lines.push_back(sample);
  }
  // plain_number brings its own blanks, a leading one (or the minus sign) and a trailing one,
  // hence no space after "SUM".
  lines.push_back("SUM" + plain_number(r.sum));
  lines.push_back(" ");

  const Projection& p = r.projection;
  switch (p.kind) {
    case Kind::kNothing:
      lines.push_back(" ");
      break;
    case Kind::kDiNegative:
    case Kind::kOlNegative:
      // emplace_back, because a string_view does not convert to std::string implicitly.
      lines.emplace_back(check_message(p.kind));
      lines.push_back(" ");
      break;
    case Kind::kTernary:
      lines.push_back("DI (TERN.%) = " + plain_number(p.ternary.di));
      lines.push_back("OL (TERN.%) = " + plain_number(p.ternary.ol));
      lines.push_back("SIL (TERN.%) = " + plain_number(p.ternary.sil));
      lines.push_back(" ");
      break;
    case Kind::kTransformed: {
      const Transformed& t = p.transformed;
      // SIL has no part in this ratio, so the same line serves both blocks.
      const std::string di_ol = "DI/(DI+OL) (%)= " + plain_number(t.di_of_di_ol);
      lines.push_back("DIRECT COORDINATES (AS PLOTTED BY WALKER AND OTHERS, 1979)");
      lines.push_back(di_ol);
      lines.push_back("DI/(DI+OL+SIL) (%)= " + plain_number(t.di));
      lines.push_back("OL/(DI+OL+SIL) (%)= " + plain_number(t.ol));
      lines.push_back("SIL/(DI+OL+SIL) (%)= " + plain_number(t.sil));
      lines.push_back(" ");
      lines.push_back("TRANSFORMED (TERNARY) COORDINATES");
      lines.push_back(di_ol);
      lines.push_back("SIL (%, RELATIVE TO DI+OL+ABS(SIL))= " + plain_number(t.rel_sil));
      lines.push_back("DI (%, RELATIVE TO DI+OL+ABS(SIL))= " + plain_number(t.rel_di));
      lines.push_back("OL (%, RELATIVE TO DI+OL+ABS(SIL))= " + plain_number(t.rel_ol));
      lines.push_back(" ");
      break;
    }
  }
  return lines;
}

}  // namespace tessera::projection
