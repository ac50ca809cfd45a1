#include "python/src/rows.h"

#include <pybind11/stl.h>

namespace tessera::python {

Column::Column(const py::object& o) {
  if (o.is_none()) return;
  py::array a = py::array::ensure(o);
  if (!a || a.ndim() != 1) throw py::value_error("a column must be a one-dimensional array");
  if (a.dtype().is(py::dtype::of<float>())) {
    wide_ = false;
  } else if (a.dtype().is(py::dtype::of<double>())) {
    wide_ = true;
  } else {
    a = py::array_t<float, py::array::forcecast>::ensure(a);
    if (!a) throw py::value_error("a column must hold numbers");
    wide_ = false;
  }
  array_ = a;
  data_ = static_cast<const char*>(a.data());
  stride_ = a.strides(0);
  size_ = a.shape(0);
}

Columns::Columns(const py::sequence& seq, std::int64_t n) : rows(n) {
  for (const py::handle h : seq) {
    columns.emplace_back(py::reinterpret_borrow<py::object>(h));
    if (columns.back().present() && columns.back().size() != n)
      throw py::value_error("every column must have one value per row");
  }
}

std::string reason_of(const ProgramError& e) {
  std::string where = "error " + std::to_string(e.code);
  if (e.line != 0) where += " in line " + std::to_string(e.line);
  return (e.detail.empty() ? std::string("failed") : e.detail) + " (" + where + ")";
}

py::dict Outcome::as_dict() const {
  py::dict d;
  d["figures"] = figures;
  d["counts"] = counts;
  d["failure"] = failure;
  d["reasons"] = reasons;
  return d;
}

namespace {

template <class Code>
py::array widened(const std::int8_t* flags, std::int64_t n, const std::vector<std::int32_t>& failed) {
  py::array_t<Code> a(static_cast<py::ssize_t>(n));
  Code* out = a.mutable_data();
  std::size_t next = 0;
  for (std::int64_t i = 0; i < n; ++i) out[i] = flags[i] < 0 ? Code(-1) : static_cast<Code>(failed[next++]);
  return a;
}

}  // namespace

py::array codes_of(py::array_t<std::int8_t>& flags, const std::vector<std::int32_t>& failed, std::int64_t reasons) {
  const std::int64_t n = flags.size();
  std::int8_t* f = flags.mutable_data();
  if (failed.empty()) return flags;
  if (reasons < std::numeric_limits<std::int8_t>::max()) {
    std::size_t next = 0;
    for (std::int64_t i = 0; i < n; ++i)
      if (f[i] >= 0) f[i] = static_cast<std::int8_t>(failed[next++]);
    return flags;
  }
  if (reasons < std::numeric_limits<std::int16_t>::max()) return widened<std::int16_t>(f, n, failed);
  return widened<std::int32_t>(f, n, failed);
}

int threads_for(std::int64_t rows, int jobs) {
  int t = jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::int64_t most = std::max<std::int64_t>(1, rows / kMinChunk);
  return static_cast<int>(std::min<std::int64_t>(t, most));
}

}  // namespace tessera::python
