// The PDF printer's time per page: a formula page and its form feed sent to
// a printer whose PDF already holds 0 or 1000 pages (the argument).  The
// time of a page is the same whatever the PDF holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/printed_pages.h"
#include "platform/printer_port.h"

namespace tessera {
namespace {

// A page as the formula program prints it: 40 lines of 60 characters.
std::string formula_page(int n) {
  std::string page = "SAMPLE NO.: " + std::to_string(n) + "\r\n";
  for (int line = 0; line < 40; ++line) page += "SIO2     40.810              SI    0.997    " + std::string(16, 'X') + "\r\n";
  return page + "\f";
}

void BM_PageOntoPdf(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tessera-pages-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "LPT1.PDF").string();
  const long before = state.range(0);
  if (before > 0) {
    std::ofstream prn(pdf + ".PRN", std::ios::binary);
    for (long i = 0; i < before; ++i) prn << formula_page(static_cast<int>(i));
    prn.close();
    write_pages_pdf(pdf + ".PRN", pdf, /*anew=*/true);
  }
  {
    HostPrinterPort port(pdf);
    int n = 0;
    for (auto _ : state) port.send(formula_page(n++));
  }
  state.counters["pages_before"] = static_cast<double>(before);
  std::filesystem::remove_all(dir);
}
// A fixed count, so the 1000 pages stay about 1000.
BENCHMARK(BM_PageOntoPdf)->Arg(0)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
