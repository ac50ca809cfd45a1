#include "python/src/rows.h"

#include <pybind11/stl.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace tessera::python {

Column::Column(const py::object& o) {
  if (o.is_none()) return;
  py::array a = py::array::ensure(o);
  if (!a || a.ndim() != 1) throw py::value_error("a column must be a one-dimensional array");
  // Compared by identity, so a byte-swapped float array is converted below instead of being read
  // raw.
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
    // Reads by row index are not bounds-checked later, so the length must match here; a None
    // column reads as 0 and is exempt.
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

namespace {

// The domain under which tracemalloc shows the mapped arrays.
constexpr unsigned kTraceDomain = 0x7e55;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* data;
  std::size_t bytes;
};

// tracemalloc's Track and Untrack, looked up by their C names (some Python
// headers declare them without C linkage).
using TrackFunction = int (*)(unsigned, std::uintptr_t, std::size_t);
using UntrackFunction = int (*)(unsigned, std::uintptr_t);

void track(void* data, std::size_t bytes) {
  static const auto f = reinterpret_cast<TrackFunction>(dlsym(RTLD_DEFAULT, "PyTraceMalloc_Track"));
  if (f) f(kTraceDomain, reinterpret_cast<std::uintptr_t>(data), bytes);
}

void untrack(void* data) {
  static const auto f = reinterpret_cast<UntrackFunction>(dlsym(RTLD_DEFAULT, "PyTraceMalloc_Untrack"));
  if (f) f(kTraceDomain, reinterpret_cast<std::uintptr_t>(data));
}

}  // namespace

py::array_t<float> plain_array(int columns, std::int64_t rows, bool zeroed) {
  const std::size_t bytes =
      (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) + 1) * sizeof(float);
  void* data = nullptr;
  py::capsule owner;
  // From 4 MiB on, as numpy: below, a huge page's zeroing costs about what
  // the faults it saves do, and the rounding up to whole huge pages would
  // take more memory than it is worth.
  if (bytes >= 2 * kHugePage) {
    // A whole number of huge pages, the first on a huge-page boundary.
    const std::size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      char* start = static_cast<char*>(p);
      char* aligned = start + (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
      if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
      const std::size_t kept = mapped - static_cast<std::size_t>(aligned - start);
      const std::size_t used = (bytes + kHugePage - 1) / kHugePage * kHugePage;
      if (kept > used) munmap(aligned + used, kept - used);
#ifdef MADV_HUGEPAGE
      madvise(aligned, used, MADV_HUGEPAGE);
#endif
      data = aligned;
      track(data, used);
      owner = py::capsule(new Mapping{data, used}, [](void* m) {
        const Mapping* mapping = static_cast<const Mapping*>(m);
        untrack(mapping->data);
        munmap(mapping->data, mapping->bytes);
        delete mapping;
      });
    }
  }
  if (!data) {
    data = zeroed ? PyMem_RawCalloc(bytes / sizeof(float), sizeof(float)) : PyMem_RawMalloc(bytes);
    if (!data) throw std::bad_alloc();
    owner = py::capsule(data, [](void* p) { PyMem_RawFree(p); });
  }
  return py::array_t<float>({static_cast<py::ssize_t>(columns), static_cast<py::ssize_t>(rows)},
                            static_cast<float*>(data), owner);
}

// The worker threads: started as calls first need them, then each waits for
// the next call.  One call has them at a time; a call of another Python
// thread meanwhile starts threads of its own.
class Workers {
 public:
  // Runs the tasks on the workers, or returns false when another call has
  // them.
  bool try_run(int threads, const std::function<void(int)>& task) {
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A worker started now waits for the generation after this one.
      while (started_ < threads - 1) std::thread(&Workers::work, this, ++started_, generation_).detach();
      task_ = &task;
      active_ = threads;
      left_ = threads - 1;
      ++generation_;
    }
    go_.notify_all();
    task(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return left_ == 0; });
    task_ = nullptr;
    return true;
  }

 private:
  void work(int index, std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      go_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (index >= active_) continue;
      const std::function<void(int)>* task = task_;
      lock.unlock();
      (*task)(index);
      lock.lock();
      if (--left_ == 0) done_.notify_one();
    }
  }

  std::mutex busy_;   // held by the call that has the workers
  std::mutex mutex_;  // guards what follows
  std::condition_variable go_, done_;
  std::uint64_t generation_ = 0;
  int started_ = 0, active_ = 0, left_ = 0;
  const std::function<void(int)>* task_ = nullptr;
};

namespace {

// The workers of this process, made under the GIL and never destroyed (they
// wait until the process ends).  A child of fork() has none of its parent's
// threads, so there the next call makes new ones.
Workers* the_workers = nullptr;

}  // namespace

Workers& workers() {
  if (!the_workers) {
    static const bool forgotten_at_fork = [] {
      pthread_atfork(nullptr, nullptr, [] { the_workers = nullptr; });
      return true;
    }();
    (void)forgotten_at_fork;
    the_workers = new Workers;
  }
  return *the_workers;
}

void run_tasks(Workers& pool, int threads, const std::function<void(int)>& task) {
  if (pool.try_run(threads, task)) return;
  std::vector<std::thread> own;
  for (int t = 1; t < threads; ++t) own.emplace_back(task, t);
  task(0);
  for (std::thread& th : own) th.join();
}

int threads_for(std::int64_t rows, int jobs, std::int64_t chunk) {
  static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int t = jobs > 0 ? jobs : cores;
  const std::int64_t most = std::max<std::int64_t>(1, rows / chunk);
  return static_cast<int>(std::min<std::int64_t>(t, most));
}

}  // namespace tessera::python
