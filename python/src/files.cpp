// Data files and sample code files for the Python side: the suite's reader
// and writer of the file image, the table rules shared with CSV (union of
// labels, placement by code line) and the suite's own reading and whole-file
// writing of the files, so a read never waits on a device or a FIFO and a
// failed write leaves the old file as it was.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/table.h"
#include "core/codes.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "core/failure.h"
#include "platform/files.h"
#include "platform/cp437.h"
#include "platform/drives.h"
#include "python/src/bindings.h"
#include "python/src/cp437_text.h"
#include "python/src/rows.h"

namespace tessera::python {

namespace {


std::string reason_text(const ProgramError& e) { return message_text(e.detail.empty() ? reason_of(e) : e.detail); }

// Cell states of a table handed over from Python.
enum Cell : std::int8_t { kEmpty = 0, kValue = 1, kBdl = 2, kNa = 3 };

// A data file's records as a table: the column labels, per record its code,
// name and attribute block, the values (NaN for an empty cell or a marker)
// and the markers (1 below detection, 2 not analysed).
py::dict read_table(const py::bytes& image, const py::bytes& codes_text, const std::string& file_label,
                    const std::string& codes_label) {
  std::vector<AnalysisRecord> records;
  std::vector<std::string> lines;
  exchange::Table t;
  try {
    records = read_analyses(std::string(image), {}, file_label);
    lines = parse_code_file(std::string(codes_text));
    t = exchange::table_of(records, lines, codes_label);
  } catch (const ProgramError& e) {
    throw py::value_error(reason_text(e));
  } catch (const exchange::TableError& e) {
    throw py::value_error(message_text(file_label + ": " + e.what()));
  }
  const py::ssize_t n = static_cast<py::ssize_t>(t.rows.size());
  const py::ssize_t m = static_cast<py::ssize_t>(t.columns.size());
  py::array_t<float> values({m, n});
  py::array_t<std::int8_t> markers({m, n});
  auto v = values.mutable_unchecked<2>();
  auto mk = markers.mutable_unchecked<2>();
  std::vector<std::string> labels, codes, names;
  py::list attributes;
  for (const exchange::Column& c : t.columns) labels.push_back(text_of(c.label));
  for (py::ssize_t i = 0; i < n; ++i) {
    const exchange::TableRow& row = t.rows[static_cast<std::size_t>(i)];
    codes.push_back(text_of(row.code));
    names.push_back(text_of(row.name));
    const AnalysisRecord& rec = records[static_cast<std::size_t>(i)];
    attributes.append(rec.has_attributes ? py::object(py::bytes(rec.attributes)) : py::object(py::none()));
    for (py::ssize_t j = 0; j < m; ++j) {
      const std::optional<float>& cell = row.cells[static_cast<std::size_t>(j)];
      const bool bdl = cell && *cell == kBelowDetection, na = cell && *cell == kNotAnalysed;
      v(j, i) = cell && !bdl && !na ? *cell : std::numeric_limits<float>::quiet_NaN();
      mk(j, i) = bdl ? 1 : na ? 2 : 0;
    }
  }
  py::dict d;
  d["labels"] = labels;
  d["codes"] = codes;
  d["names"] = names;
  d["values"] = values;
  d["markers"] = markers;
  d["attributes"] = attributes;
  py::dict code_labels;
  for (const exchange::TableRow& row : t.rows)
    if (std::optional<std::vector<std::string>> l = lookup_code(lines, row.code))
      code_labels[py::str(text_of(row.code))] = texts_of(*l);
  d["code_labels"] = code_labels;
  d["value_counts"] = [&] {
    std::vector<int> counts;
    for (const AnalysisRecord& r : records) counts.push_back(r.value_count());
    return counts;
  }();
  return d;
}

// The fault of a column name as a label, or None.
py::object label_fault(const std::string& name) {
  if (name.empty()) return py::str("a column has no label");
  std::string missing;
  const std::optional<std::string> label = cp437_of(name, &missing);
  if (!label) return py::str("label \"" + name + "\" holds " + missing + ", which has no code page 437 form");
  if (std::optional<std::string> f = exchange::label_fault(*label)) return py::str(message_text(*f));
  return py::none();
}

// Whether a single can be stored in a value block.
bool storable(float v) { return float_to_mbf(v).has_value(); }

// A table to a file image.  `values` and `cells` are columns by rows; a row's
// `attributes` (bytes or None) replace its attribute block when the record
// comes out with the value count the block was read with.  Faults raise
// TableFault(row, column, message): row and column -1 where they do not apply.
py::tuple file_image(const std::vector<std::string>& labels, const std::vector<std::string>& codes,
                     const std::vector<std::string>& names, const py::array_t<float, py::array::c_style>& values,
                     const py::array_t<std::int8_t, py::array::c_style>& cells, const py::list& attributes,
                     const py::bytes& codes_text, py::object fault) {
  const py::ssize_t m = static_cast<py::ssize_t>(labels.size());
  const py::ssize_t n = static_cast<py::ssize_t>(codes.size());
  if (values.ndim() != 2 || values.shape(0) != m || values.shape(1) != n || cells.ndim() != 2 ||
      cells.shape(0) != m || cells.shape(1) != n || static_cast<py::ssize_t>(names.size()) != n ||
      static_cast<py::ssize_t>(attributes.size()) != n)
    throw py::value_error("the table's parts do not agree in size");
  auto raise = [&](py::ssize_t row, py::ssize_t column, const std::string& what) {
    PyErr_SetObject(fault.ptr(), py::make_tuple(row, column, what).ptr());
    throw py::error_already_set();
  };
  std::vector<std::string> file_labels;
  for (py::ssize_t j = 0; j < m; ++j) {
    const std::string& label = labels[static_cast<std::size_t>(j)];
    if (py::object f = label_fault(label); !f.is_none()) raise(-1, j, f.cast<std::string>());
    file_labels.push_back(*cp437_of(label, nullptr));
  }
  if (m > exchange::kMaxColumns)
    raise(-1, -1, std::to_string(m) + " value columns; a data file holds at most " + std::to_string(exchange::kMaxColumns));

  // A row's code and name as the file holds them.
  auto in_file = [&](py::ssize_t i, const std::string& text, const char* what) {
    std::string missing;
    std::optional<std::string> bytes = cp437_of(text, &missing);
    if (!bytes) raise(i, -1, std::string(what) + " \"" + text + "\" holds " + missing + ", which has no code page 437 form");
    return *bytes;
  };
  const auto v = values.unchecked<2>();
  const auto c = cells.unchecked<2>();
  exchange::Table t;
  t.columns = exchange::columns_of(file_labels);
  for (py::ssize_t i = 0; i < n; ++i) {
    exchange::TableRow row{in_file(i, codes[static_cast<std::size_t>(i)], "code"),
                           in_file(i, names[static_cast<std::size_t>(i)], "sample name"), {}};
    for (py::ssize_t j = 0; j < m; ++j) {
      switch (c(j, i)) {
        case kEmpty: row.cells.emplace_back(); break;
        case kBdl: row.cells.emplace_back(kBelowDetection); break;
        case kNa: row.cells.emplace_back(kNotAnalysed); break;
        default:
          if (!storable(v(j, i)))
            raise(i, j, "the value " + py::repr(py::float_(v(j, i))).cast<std::string>() + " cannot be stored");
          row.cells.emplace_back(v(j, i));
      }
    }
    t.rows.push_back(std::move(row));
  }

  exchange::Imported in;
  std::vector<std::string> lines;
  try {
    lines = parse_code_file(std::string(codes_text));
    in = exchange::records_of(t, lines);
  } catch (const exchange::TableError& e) {
    raise(e.row >= 0 ? e.row : -1, -1, message_text(e.what()));
  } catch (const ProgramError& e) {
    raise(-1, -1, reason_text(e));
  }
  // Attribute blocks are carried, never interpreted: a record keeps the block
  // it was read with when it has as many values as it had then.
  for (py::ssize_t i = 0; i < n; ++i) {
    const py::handle a = attributes[static_cast<std::size_t>(i)];
    if (a.is_none()) continue;
    const py::tuple carried = py::reinterpret_borrow<py::tuple>(a);
    const int count = carried[1].cast<int>();
    AnalysisRecord& r = in.records[static_cast<std::size_t>(i)];
    if (r.value_count() != count) continue;
    r.attributes = carried[0].cast<std::string>();
    r.has_attributes = true;
  }
  std::string image;
  try {
    image = exchange::checked_image(in, lines);
  } catch (const exchange::TableError& e) {
    raise(e.row >= 0 ? e.row : -1, -1, message_text(e.what()));
  } catch (const ProgramError& e) {
    raise(-1, -1, reason_text(e));
  }
  py::object new_codes = py::none();
  if (!in.new_code_lines.empty()) {
    try {
      new_codes = py::bytes(code_file_with_added(std::string(codes_text), in.new_code_lines));
    } catch (const ProgramError& e) {
      raise(-1, -1, reason_text(e));
    }
  }
  return py::make_tuple(py::bytes(image), texts_of(in.new_code_lines), new_codes);
}

// A numbered failure of a file as the OSError Python code expects.
[[noreturn]] void raise_os_error(const ProgramError& e, const std::string& path) {
  int code = EIO;
  if (e.code == error::kPermissionDenied) code = EACCES;
  if (e.code == error::kDiskFull) code = ENOSPC;
  if (e.code == error::kDiskNotReady || e.code == error::kFileNotFound) code = ENOENT;
  if (e.code == error::kBadFileName) code = EINVAL;
  PyErr_SetObject(PyExc_OSError, py::make_tuple(code, reason_text(e), path).ptr());
  throw py::error_already_set();
}

// The suite's whole-file write.
void write_file(const std::string& path, const py::bytes& bytes) {
  const std::string data(bytes);
  try {
    py::gil_scoped_release unlocked;
    real_drives().write(path, data);
  } catch (const ProgramError& e) {
    raise_os_error(e, path);
  }
}

// The suite's reader of a whole file of at most `limit` bytes: a missing file
// is FileNotFoundError; one that is no regular file or too large for its
// format is refused as damage is (ValueError), and never waited for.
py::bytes read_file(const std::string& path, std::size_t limit) {
  std::optional<std::string> data;
  try {
    py::gil_scoped_release unlocked;
    data = real_drives().read(path, limit);
  } catch (const ProgramError& e) {
    if (e.code == error::kInputPastEnd) throw py::value_error(e.detail);
    raise_os_error(e, path);
  }
  if (!data) raise_os_error(ProgramError{error::kFileNotFound, 0, "No such file or directory"}, path);
  return py::bytes(*data);
}

}  // namespace

void bind_files(py::module_& m) {
  m.def("read_table", &read_table);
  m.def("label_fault", &label_fault);
  m.def("storable", &storable);
  m.def("file_image", &file_image);
  m.def("write_file", &write_file);
  m.def("read_file", &read_file);
  m.def("parse_code_file", [](const py::bytes& text) {
    try {
      return texts_of(parse_code_file(std::string(text)));
    } catch (const ProgramError& e) {
      throw py::value_error(reason_text(e));
    }
  });
  m.attr("MAX_ANALYSES") = kMaxAnalyses;
  m.attr("MAX_COLUMNS") = exchange::kMaxColumns;
  m.attr("MAX_DATA_FILE_BYTES") = kMaxDataFileBytes;
  m.attr("MAX_CODE_FILE_BYTES") = kMaxCodeFileBytes;
}

}  // namespace tessera::python
