// Running one of the suite's computations over the rows of a table.
//
// The Python side hands each computation its quantities as columns: one 1-D
// array (float32 or float64, any stride, stride 0 for a constant) or None per
// quantity, in the order of the computation's own table.  A row binds them as
// a program binds an analysis: a missing quantity is 0, and so is a NaN (an
// empty cell); markers arrive as the marker values themselves.
//
// The rows are split into contiguous chunks run on threads without the GIL.
// Every result goes into arrays allocated beforehand, column by column (one
// contiguous column per figure, the layout a data frame keeps).  A row whose
// computation fails (the ProgramError that would stop the program) gets NaN
// in every figure; once the threads are joined, each failed row is computed
// again under the GIL with its sample name, so that the reason reads as the
// error handler would give it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/failure.h"

namespace tessera::python {

namespace py = pybind11;

// One input column.
class Column {
 public:
  Column() = default;
  explicit Column(const py::object& o);

  bool present() const { return data_ != nullptr; }
  std::int64_t size() const { return size_; }
  // The value of row i as a single: 0 for a missing column or a NaN.
  float at(std::int64_t i) const {
    if (!data_) return 0.0f;
    const char* p = data_ + i * stride_;
    const float v = wide_ ? static_cast<float>(*reinterpret_cast<const double*>(p)) : *reinterpret_cast<const float*>(p);
    return std::isnan(v) ? 0.0f : v;
  }

 private:
  py::array array_;  // keeps the data alive
  const char* data_ = nullptr;
  std::int64_t stride_ = 0;
  std::int64_t size_ = 0;
  bool wide_ = false;
};

// The columns of one computation, with the row count they share.
struct Columns {
  std::vector<Column> columns;
  std::int64_t rows = 0;

  Columns(const py::sequence& seq, std::int64_t n);
  std::size_t size() const { return columns.size(); }
  // Row i of every column into `out`.
  void gather(std::int64_t i, float* out) const {
    for (std::size_t k = 0; k < columns.size(); ++k) out[k] = columns[k].at(i);
  }
};

// The reason a row failed, as the error handler would word it.
std::string reason_of(const ProgramError& e);

// Results of a run: `figures` float columns of n rows (NaN in failed rows),
// `counts` int32 columns (0 in failed rows), and per row the index of its
// reason in `reasons` (-1 for a row that was computed).
struct Outcome {
  py::array_t<float> figures;
  py::array_t<std::int32_t> counts;
  py::array_t<std::int32_t> failure;
  std::vector<std::string> reasons;

  py::dict as_dict() const;
};

// The number of threads for n rows: `jobs` (all cores for 0 or less), but no
// more than one per kMinChunk rows.
inline constexpr std::int64_t kMinChunk = 16384;
int threads_for(std::int64_t rows, int jobs);

// Where one row writes its figures: figure j at figure(j), count j at count(j).
class RowOut {
 public:
  RowOut(float* figures, std::int32_t* counts, std::int64_t rows, std::int64_t row)
      : figures_(figures), counts_(counts), rows_(rows), row_(row) {}
  float& figure(int j) const { return figures_[j * rows_ + row_]; }
  std::int32_t& count(int j) const { return counts_[j * rows_ + row_]; }

 private:
  float* figures_;
  std::int32_t* counts_;
  std::int64_t rows_, row_;
};

// Runs `kernel(inputs, out, name)` for every row: `inputs` points at the
// row's gathered quantities, `name` is "" on the threads and the row's
// sample name when a failed row is computed again.  `names` is a sequence of
// sample names or None.
template <class Kernel>
Outcome run_rows(const Columns& in, int figures, int counts, const py::object& names, int jobs, const Kernel& kernel) {
  const std::int64_t n = in.rows;
  Outcome o;
  o.figures = py::array_t<float>({static_cast<py::ssize_t>(figures), static_cast<py::ssize_t>(n)});
  o.counts = py::array_t<std::int32_t>({static_cast<py::ssize_t>(counts), static_cast<py::ssize_t>(n)});
  o.failure = py::array_t<std::int32_t>(static_cast<py::ssize_t>(n));
  float* f = o.figures.mutable_data();
  std::int32_t* c = o.counts.mutable_data();
  std::int32_t* failed = o.failure.mutable_data();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  auto run_row = [&](std::int64_t i, float* buffer, std::string_view name) {
    in.gather(i, buffer);
    const RowOut out(f, c, n, i);
    try {
      kernel(static_cast<const float*>(buffer), out, name);
      failed[i] = -1;
    } catch (const ProgramError&) {
      for (int j = 0; j < figures; ++j) out.figure(j) = nan;
      for (int j = 0; j < counts; ++j) out.count(j) = 0;
      failed[i] = 0;
    }
  };

  const int threads = threads_for(n, jobs);
  {
    py::gil_scoped_release unlocked;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    auto chunk = [&](int t) {
      try {
        std::vector<float> buffer(in.size() + 1);
        const std::int64_t begin = n * t / threads, end = n * (t + 1) / threads;
        for (std::int64_t i = begin; i < end; ++i) run_row(i, buffer.data(), {});
      } catch (...) {
        errors[static_cast<std::size_t>(t)] = std::current_exception();
      }
    };
    if (threads <= 1) {
      chunk(0);
    } else {
      std::vector<std::thread> pool;
      for (int t = 0; t < threads; ++t) pool.emplace_back(chunk, t);
      for (std::thread& th : pool) th.join();
    }
    for (const std::exception_ptr& e : errors)
      if (e) std::rethrow_exception(e);
  }

  // The failed rows again, with their names, for the reasons.
  std::map<std::string, int> index;
  std::vector<float> buffer(in.size() + 1);
  for (std::int64_t i = 0; i < n; ++i) {
    if (failed[i] < 0) continue;
    const std::string name = names.is_none() ? std::string() : py::str(py::sequence(names)[i]).cast<std::string>();
    std::string reason = "the computation failed";
    in.gather(i, buffer.data());
    try {
      kernel(static_cast<const float*>(buffer.data()), RowOut(f, c, n, i), name);
    } catch (const ProgramError& e) {
      reason = reason_of(e);
    }
    for (int j = 0; j < figures; ++j) f[j * n + i] = nan;
    for (int j = 0; j < counts; ++j) c[j * n + i] = 0;
    auto [it, added] = index.emplace(reason, static_cast<int>(o.reasons.size()));
    if (added) o.reasons.push_back(reason);
    failed[i] = it->second;
  }
  return o;
}

}  // namespace tessera::python
