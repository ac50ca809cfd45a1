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
// in every figure; once every chunk is done, each failed row is computed
// again under the GIL with its sample name, so that the reason reads as the
// error handler would give it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/lanes.h"
#include "core/failure.h"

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
  float at(std::int64_t i) const { return data_ ? single(data_ + i * stride_) : 0.0f; }
  // The rows from `begin` on as contiguous singles, NaN included, when the
  // column is kept so; else nullptr.
  const float* singles(std::int64_t begin) const {
    if (!data_ || wide_ || stride_ != sizeof(float)) return nullptr;
    const char* p = data_ + begin * stride_;
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(float) != 0) return nullptr;
    return reinterpret_cast<const float*>(p);
  }
  // Rows begin .. begin + count - 1 into dst[0], dst[step], ...; nothing for
  // a missing column.
  void fill(std::int64_t begin, int count, float* dst, int step) const {
    if (!data_) return;
    const char* p = data_ + begin * stride_;
    if (!wide_ && stride_ == sizeof(float) && step == 1 &&
        reinterpret_cast<std::uintptr_t>(p) % alignof(float) == 0) {  // the common case, in a form that vectorizes
      const float* src = reinterpret_cast<const float*>(p);
      for (int r = 0; r < count; ++r) dst[r] = src[r] == src[r] ? src[r] : 0.0f;
      return;
    }
    for (int r = 0; r < count; ++r, p += stride_) dst[r * step] = single(p);
  }

 private:
  // The value at p (of any alignment) as a single, 0 for a NaN.
  float single(const char* p) const {
    float v;
    if (wide_) {
      double d;
      std::memcpy(&d, p, sizeof d);
      v = static_cast<float>(d);
    } else {
      std::memcpy(&v, p, sizeof v);
    }
    return std::isnan(v) ? 0.0f : v;
  }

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
  // Rows begin .. begin + count - 1 into `block`: value k of row r at
  // block[r * row_step + k * column_step].  A missing column is not written:
  // the block holds 0 there.
  void gather(std::int64_t begin, int count, float* block, int row_step, int column_step) const {
    for (std::size_t k = 0; k < columns.size(); ++k)
      columns[k].fill(begin, count, block + static_cast<std::ptrdiff_t>(k) * column_step, row_step);
  }
};

// The reason a row failed, as the error handler would word it.
std::string reason_of(const ProgramError& e);

// Results of a run: `figures` float columns of n rows (NaN in failed rows),
// `counts` int32 columns (0 in failed rows), and per row the index of its
// reason in `reasons` (-1 for a row that was computed), in the smallest
// integer type a categorical of the reasons keeps its codes in.
struct Outcome {
  py::array_t<float> figures;
  py::array_t<std::int32_t> counts;
  py::array failure;
  std::vector<std::string> reasons;

  py::dict as_dict() const;
};

// The number of threads for n rows: `jobs` (all cores for 0 or less), but no
// more than one per `chunk` rows, so that starting a thread (some tens of
// microseconds) costs less than the rows it takes: kMinChunk for a light
// computation, kMinRowChunk for one computed row by row.
inline constexpr std::int64_t kMinChunk = 16384;
inline constexpr std::int64_t kMinRowChunk = 2048;
int threads_for(std::int64_t rows, int jobs, std::int64_t chunk = kMinChunk);

// A float array of `columns` by `rows`, all 0, its pages zeroed by the
// kernel as each is first touched: a figure that stays 0 in every row (the
// cation of an oxide the input lacks) need not be written at all, and its
// pages are never faulted in.  An array of 4 MiB or more is mapped on its
// own, in whole huge pages, and asks for them, as numpy does for its large
// arrays: a fresh page costs a fault, and faulting each 4 KiB instead of
// each 2 MiB was most of the time a computation over fresh memory took.
// Python's tracemalloc sees it.  Without `zeroed`, for a run that writes
// every figure of every row, an array below 4 MiB is left as it comes.
py::array_t<float> plain_array(int columns, std::int64_t rows, bool zeroed = true);

// Where one row writes its figures: figure j at figure(j), count j at count(j).
class RowOut {
 public:
  RowOut(float* figures, std::int32_t* counts, std::int64_t rows, std::int64_t row)
      : figures_(figures), counts_(counts), rows_(rows), row_(row) {}
  float& figure(int j) const { return figures_[j * rows_ + row_]; }
  void figure(int j, float x) const { figure(j) = x; }
  // Figure j unless it is +0, which the zeroed array already holds.
  void figure_unless_zero(int j, float x) const {
    if (std::bit_cast<std::uint32_t>(x) != 0) figure(j) = x;
  }
  std::int32_t& count(int j) const { return counts_[j * rows_ + row_]; }

 private:
  float* figures_;
  std::int32_t* counts_;
  std::int64_t rows_, row_;
};

// Where kLanes rows side by side write their figures (core/lanes.h).
class LanesOut {
 public:
  LanesOut(float* figures, std::int64_t rows, std::int64_t row) : figures_(figures), rows_(rows), row_(row) {}
  void figure(int j, const Lanes& v) const { std::memcpy(figures_ + j * rows_ + row_, &v, sizeof v); }
  // Figure j unless every lane is +0, which the zeroed array already holds.
  void figure_unless_zero(int j, const Lanes& v) const {
    LaneMask bits;
    std::memcpy(&bits, &v, sizeof v);
    int any = 0;
    for (int l = 0; l < kLanes; ++l) any |= bits[l];
    if (any != 0) figure(j, v);
  }

 private:
  float* figures_;
  std::int64_t rows_, row_;
};

// The codes of the reasons from `flags` (-1 for a computed row, 0 for a
// failed one) and the codes of the failed rows in row order: int8 while the
// reasons are fewer than 127, as a categorical keeps its codes; `flags`
// itself when no row failed.
py::array codes_of(py::array_t<std::int8_t>& flags, const std::vector<std::int32_t>& failed, std::int64_t reasons);

// Runs task(t) for t = 0 .. threads - 1 and returns once each has returned:
// task(0) on this thread, the others on the module's worker threads, which
// wait from call to call (on this machine starting a thread and faulting in
// its stack costs more than a small table's rows), or on threads of their
// own while another call has the workers.  Called without the GIL, with
// `workers` from workers() taken under it; no task may throw.
class Workers;
Workers& workers();
void run_tasks(Workers& workers, int threads, const std::function<void(int)>& task);

// Runs `chunk(begin, end)` over the rows 0 .. n - 1 split into contiguous
// chunks, one per thread (threads_for, chunks of `least` rows or more),
// without the GIL; an exception of a chunk is raised once every chunk is
// done.
template <class Chunk>
void on_threads(std::int64_t n, int jobs, std::int64_t least, const Chunk& chunk) {
  const int threads = threads_for(n, jobs, least);
  Workers& pool = workers();
  py::gil_scoped_release unlocked;
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
  auto run = [&](int t) {
    try {
      chunk(n * t / threads, n * (t + 1) / threads);
    } catch (...) {
      errors[static_cast<std::size_t>(t)] = std::current_exception();
    }
  };
  if (threads <= 1)
    run(0);
  else
    run_tasks(pool, threads, run);
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

// A run's result arrays: figures zeroed, counts, and per row -1 (computed)
// or 0 (failed) until the reasons are known.
struct RunArrays {
  Outcome outcome;
  py::array_t<std::int8_t> flags;

  RunArrays(int figures, int counts, std::int64_t n, bool zeroed = true) : flags(static_cast<py::ssize_t>(n)) {
    outcome.figures = plain_array(figures, n, zeroed);
    outcome.counts = py::array_t<std::int32_t>({static_cast<py::ssize_t>(counts), static_cast<py::ssize_t>(n)});
  }
};

// The end of a run, under the GIL: each failed row computed again by
// `kernel` with its sample name for the reason, NaN in its figures and 0 in
// its counts, and the reasons' codes.
template <class Kernel>
Outcome with_reasons(RunArrays& run, const Columns& in, const py::object& names, const Kernel& kernel) {
  Outcome& o = run.outcome;
  const std::int64_t n = in.rows;
  const int figures = static_cast<int>(o.figures.shape(0)), counts = static_cast<int>(o.counts.shape(0));
  float* f = o.figures.mutable_data();
  std::int32_t* c = o.counts.mutable_data();
  const std::int8_t* failed = run.flags.data();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::map<std::string, int> index;
  std::vector<std::int32_t> codes;  // of the failed rows, in row order
  std::vector<float> buffer(in.size() + 1);
  for (const std::int8_t* p = failed;
       p < failed + n && (p = static_cast<const std::int8_t*>(std::memchr(p, 0, failed + n - p))); ++p) {
    const std::int64_t i = p - failed;
    const std::string name = names.is_none() ? std::string() : py::str(names(i)).cast<std::string>();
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
    codes.push_back(it->second);
  }
  o.failure = codes_of(run.flags, codes, static_cast<std::int64_t>(o.reasons.size()));
  return std::move(o);
}

// Runs `kernel(inputs, out, name)` for every row: `inputs` points at the
// row's gathered quantities, `name` is "" on the threads and the row's
// sample name when a failed row is computed again.  `names` gives the name
// of row i when called with i (only for failed rows), or is None.
//
// With `lanes`, a computation that also runs on Lanes, rows go kLanes at a
// time through `lanes(inputs, out)` (`inputs`: one Lanes per quantity); when
// such a group fails, its rows go through `kernel` one by one.
template <class Kernel, class LaneKernel = std::nullptr_t>
Outcome run_rows(const Columns& in, int figures, int counts, const py::object& names, int jobs, const Kernel& kernel,
                 const LaneKernel& lanes = nullptr) {
  const std::int64_t n = in.rows;
  RunArrays run(figures, counts, n);
  float* f = run.outcome.figures.mutable_data();
  std::int32_t* c = run.outcome.counts.mutable_data();
  std::int8_t* failed = run.flags.mutable_data();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  auto run_row = [&](std::int64_t i, const float* values, std::string_view name) {
    const RowOut out(f, c, n, i);
    try {
      kernel(values, out, name);
      failed[i] = -1;
    } catch (const ProgramError&) {
      for (int j = 0; j < figures; ++j) out.figure(j) = nan;
      for (int j = 0; j < counts; ++j) out.count(j) = 0;
      failed[i] = 0;
    }
  };

  on_threads(n, jobs, kMinRowChunk, [&](std::int64_t begin, std::int64_t end) {
    // Rows are gathered a block at a time, column by column.
    constexpr int kBlock = 256;
    const int quantities = static_cast<int>(in.size());
    std::vector<float> block(in.size() * kBlock + 1, 0.0f);
    if constexpr (std::is_null_pointer_v<LaneKernel>) {
      for (std::int64_t b = begin; b < end; b += kBlock) {
        const int count = static_cast<int>(std::min<std::int64_t>(kBlock, end - b));
        in.gather(b, count, block.data(), quantities, 1);
        for (int r = 0; r < count; ++r) run_row(b + r, block.data() + r * quantities, {});
      }
    } else {
      // Quantity by quantity in the block, so kLanes rows are one load.
      std::vector<Lanes> group(in.size() + 1);
      std::vector<float> row(in.size() + 1);
      auto one_by_one = [&](std::int64_t b, int r) {
        for (int k = 0; k < quantities; ++k) row[k] = block[k * kBlock + r];
        run_row(b + r, row.data(), {});
      };
      for (std::int64_t b = begin; b < end; b += kBlock) {
        const int count = static_cast<int>(std::min<std::int64_t>(kBlock, end - b));
        in.gather(b, count, block.data(), 1, kBlock);
        int r = 0;
        for (; r + kLanes <= count; r += kLanes) {
          for (int k = 0; k < quantities; ++k) std::memcpy(&group[k], &block[k * kBlock + r], sizeof(Lanes));
          try {
            lanes(static_cast<const Lanes*>(group.data()), LanesOut(f, n, b + r));
            for (int l = 0; l < kLanes; ++l) failed[b + r + l] = -1;
          } catch (const ProgramError&) {
            for (int l = 0; l < kLanes; ++l) one_by_one(b, r + l);
          }
        }
        for (; r < count; ++r) one_by_one(b, r);
      }
    }
  });
  return with_reasons(run, in, names, kernel);
}

// Runs a computation each of whose values comes from one quantity alone, by
// the same steps in every row: value j is `element(j, x, finite)` of the
// Lanes x of quantity source[j], with a lane cleared in `finite` where a step
// overflowed.  The first `figures` values are the figures; the others are
// values the computation checks but does not show.  The rows go value by
// value, kLanes at a time, over blocks of rows small enough to stay in cache,
// so that every column is read and written in one pass with no row gathered.
// A row that overflowed in any value fails, and goes through `kernel` (as in
// run_rows) for its reason.
template <class Element, class Kernel>
Outcome run_columns(const Columns& in, const std::vector<int>& source, int figures, const py::object& names,
                    int jobs, const Element& element, const Kernel& kernel) {
  const std::int64_t n = in.rows;
  const int values = static_cast<int>(source.size());
  RunArrays run(figures, 0, n, false);
  float* f = run.outcome.figures.mutable_data();
  std::int8_t* failed = run.flags.mutable_data();
  on_threads(n, jobs, kMinChunk, [&](std::int64_t begin, std::int64_t end) {
    // The block's values and masks are local, so that nothing the element
    // reads (its factors) need be read again after each store.
    constexpr int kBlock = 1024, kGroups = kBlock / kLanes;
    alignas(Lanes) std::array<float, kBlock> x, y;
    std::array<LaneMask, kGroups> finite;
    for (std::int64_t b = begin; b < end; b += kBlock) {
      const int count = static_cast<int>(std::min<std::int64_t>(kBlock, end - b));
      const int whole = count / kLanes, groups = (count + kLanes - 1) / kLanes;
      finite.fill(~LaneMask{});
      for (int j = 0; j < values; ++j) {
        const Column& column = in.columns[static_cast<std::size_t>(source[static_cast<std::size_t>(j)])];
        // Whole groups straight from a column of singles, the others (and
        // the last rows, padded with 0) through x; a NaN is 0.
        const float* from = column.singles(b);
        int g = 0;
        if (from == nullptr) {
          std::fill(x.begin(), x.begin() + groups * kLanes, 0.0f);
          column.fill(b, count, x.data(), 1);
          from = x.data();
        } else if (whole < groups) {
          std::fill(x.begin() + (groups - 1) * kLanes, x.begin() + groups * kLanes, 0.0f);
          std::memcpy(&x[(groups - 1) * kLanes], from + (groups - 1) * kLanes,
                      sizeof(float) * static_cast<std::size_t>(count - whole * kLanes));
        }
        for (; g < groups; ++g) {
          Lanes v;
          std::memcpy(&v, (g < whole ? from : x.data()) + g * kLanes, sizeof v);
          v = element(j, v == v ? v : Lanes{}, finite[static_cast<std::size_t>(g)]);
          std::memcpy(&y[static_cast<std::size_t>(g * kLanes)], &v, sizeof v);
        }
        if (j < figures) std::memcpy(f + j * n + b, y.data(), sizeof(float) * static_cast<std::size_t>(count));
      }
      // -1 for a computed row, 0 for a failed one: the lane of the mask.
      for (int r = 0; r < count; ++r)
        failed[b + r] = static_cast<std::int8_t>(finite[static_cast<std::size_t>(r / kLanes)][r % kLanes]);
    }
  });
  return with_reasons(run, in, names, kernel);
}

}  // namespace tessera::python
