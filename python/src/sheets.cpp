// Spreadsheets for the Python side: the one rule that matches column names to
// the suite's labels, the cell words and numbers, and the separator of a
// table's text, as tessera-csv applies them (exchange/columns.h, csv.h).
// Each call takes a whole header row or a whole column, never one cell.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <limits>
#include <string>
#include <vector>

#include "exchange/columns.h"
#include "exchange/csv.h"
#include "core/mbf.h"
#include "python/src/bindings.h"
#include "python/src/cp437_text.h"

namespace tessera::python {

namespace py = pybind11;

namespace {

// A header row: per column its role ("record", "code", "sample" or "value"),
// label, whether it was renamed and whether it matched; or the fault and
// the column it lies in.
py::dict match_headers(const std::vector<std::string>& headers, const std::vector<std::string>& known, bool lenient) {
  // Labels are code page 437 text, as in the file: the rule sees the bytes a
  // label is stored as (a header without a code page form stays as it is,
  // and is refused as no label).
  auto as_stored = [](const std::vector<std::string>& texts) {
    std::vector<std::string> bytes;
    for (const std::string& t : texts) bytes.push_back(cp437_of(t, nullptr).value_or(t));
    return bytes;
  };
  const exchange::HeaderRow row = exchange::match_headers(as_stored(headers), as_stored(known), lenient);
  py::list columns;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    const exchange::HeaderMatch& m = row.columns[i];
    // A header without a code page form is handed back as it came, for the
    // writer to refuse by name.
    const bool stored = i < headers.size() && cp437_of(headers[i], nullptr).has_value();
    const char* role = m.role == exchange::Role::kRecord   ? "record"
                       : m.role == exchange::Role::kCode   ? "code"
                       : m.role == exchange::Role::kSample ? "sample"
                                                           : "value";
    columns.append(py::make_tuple(role, stored ? text_of(m.label) : m.label, m.renamed, m.matched));
  }
  py::dict d;
  d["columns"] = columns;
  d["fault"] = message_text(row.fault);
  d["fault_at"] = row.fault_at;
  return d;
}

std::string mapping_line(const std::vector<std::string>& headers, const std::vector<std::string>& labels,
                         int below_detection, int not_analysed) {
  std::vector<exchange::HeaderMatch> columns;
  for (std::size_t i = 0; i < headers.size() && i < labels.size(); ++i)
    columns.push_back({exchange::Role::kValue, labels[i], !labels[i].empty() && labels[i] != headers[i]});
  return exchange::mapping_line(headers, columns, below_detection, not_analysed);
}

// The cells of one column of text: values (NaN for an empty cell or a
// marker), markers (1 below detection, 2 not analysed), and the first cell
// that is no number with why (-1 and "" when there is none).
py::tuple cells(const std::vector<std::string>& texts, const std::string& decimal) {
  const char point = decimal == "," ? ',' : '.';
  const py::ssize_t n = static_cast<py::ssize_t>(texts.size());
  py::array_t<float> values(n);
  py::array_t<std::int8_t> markers(n);
  auto v = values.mutable_unchecked<1>();
  auto m = markers.mutable_unchecked<1>();
  int fault_at = -1;
  std::string fault;
  for (py::ssize_t i = 0; i < n; ++i) {
    std::string t = texts[static_cast<std::size_t>(i)];
    v(i) = std::numeric_limits<float>::quiet_NaN();
    m(i) = 0;
    const std::size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) continue;
    t = t.substr(a, t.find_last_not_of(" \t") - a + 1);
    const exchange::CellWord word = exchange::cell_word(t, point);
    if (word != exchange::CellWord::kNone) {
      m(i) = word == exchange::CellWord::kBelowDetection ? 1 : 2;
      continue;
    }
    std::string number = t;
    if (point == ',')
      for (char& c : number)
        if (c == ',') c = '.';
    float x = 0;
    if (std::optional<std::string> why = exchange::number_of(number, x)) {
      if (fault_at < 0) {
        fault_at = static_cast<int>(i);
        fault = "\"" + t + "\" " + *why;
      }
      continue;
    }
    v(i) = x;
  }
  return py::make_tuple(values, markers, fault_at, fault);
}

}  // namespace

void bind_sheets(py::module_& m) {
  m.def("match_headers", &match_headers);
  m.def("mapping_line", &mapping_line);
  m.def("cells", &cells);
  m.def("separator_of", [](const py::bytes& text) { return std::string(1, exchange::separator_of(std::string(text))); });
  m.def("oxide_labels", [] { return std::vector<std::string>(exchange::oxide_labels().begin(), exchange::oxide_labels().end()); });
  m.def("element_symbols",
        [] { return std::vector<std::string>(exchange::element_symbols().begin(), exchange::element_symbols().end()); });
}

}  // namespace tessera::python
