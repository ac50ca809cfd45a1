// The printed thermometry report of one feldspar record: both formulae on 8
// oxygens, the end members and the four temperatures, two reports to a page.
// Pure string functions: the flow sends the lines to the printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "feldspar/feldspar.h"
#include "feldspar/thermometry.h"

namespace tessera::feldspar {

// The report's lines, from the line of asterisks to the closing one, without
// the page ending.  `kbar` is the pressure as typed.  When the search found
// no composition the Fuhrman and Lindsley line says so in place of the mean.
std::vector<std::string> report_lines(std::string_view sample_name, const Pair& p, float kbar, const Temperatures& t);

// Reports on the current printer page.  A run starts with a fresh counter;
// each report is followed by two empty lines, or by a form feed when it is
// the second on its page.
class PageCounter {
 public:
  // At the start of an analysis: a page ended by a form feed starts anew.
  void start_analysis() {
    if (reports_ == 2) reports_ = 0;
  }
  // After a report: true when a form feed follows, false for two empty lines.
  bool end_report() { return ++reports_ == 2; }
  int reports() const { return reports_; }

 private:
  int reports_ = 0;
};

// The plain line the error handler shows for a failed analysis: the sample
// name and what could not be computed.
std::string failure_detail(std::string_view sample_name, std::string_view detail);

}  // namespace tessera::feldspar
