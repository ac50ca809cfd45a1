// Any bytes in the hand-off store's file give, at start-up, a sample code
// file name of at most 14 characters (or the built-in one) and leave a valid
// area behind; the name read from a valid area writes back and reads back the
// same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/handoff.h"
#include "platform/headless.h"
#include "shell/shell.h"

namespace {

struct Nothing : tessera::Program {
  void analysis(tessera::Shell&, const tessera::CurrentAnalysis&) override {}
};

const tessera::ProgramInfo kInfo{.name = "KVFUZZ",
                                 .reminder = {},
                                 .end_of_run = tessera::EndOfRun::kReturn,
                                 .reask_questions = true,
                                 .make_program = [] { return std::make_unique<Nothing>(); }};

// The store's file, in a directory of this run (in memory where there is
// one), removed when the run ends.
struct StoreFile {
  StoreFile() {
    std::string tmpl = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/tessera-fuzz-XXXXXX");
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    path = dir + "/handoff";
  }
  ~StoreFile() {
    std::remove(path.c_str());
    std::remove(dir.c_str());
  }
  std::string dir, path;
};

const std::string& store_path() {
  static const StoreFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(store_path().c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::optional<tessera::HandoffBytes> area = tessera::FileHandoffStore(tessera::real_drives(), store_path()).read();
  if (area.has_value() != (size >= 16)) std::abort();

  tessera::Platform platform;
  platform.console = std::make_unique<tessera::HeadlessConsole>(std::vector<tessera::Key>{});
  platform.printer = std::make_unique<tessera::MemoryPrinterPort>();
  auto store = std::make_unique<tessera::MemoryHandoffStore>();
  store->bytes = area;
  tessera::MemoryHandoffStore& memory = *store;
  platform.handoff = std::move(store);

  tessera::Shell shell(platform, kInfo);
  shell.read_handoff();
  const std::string name = shell.state().sample_code_file();
  if (name.size() > 14) std::abort();
  if (!memory.bytes || (*memory.bytes)[0] != 'K' || (*memory.bytes)[1] != 'V') std::abort();

  shell.write_handoff(name);
  tessera::Shell next(platform, kInfo);
  next.read_handoff();
  if (next.state().sample_code_file() != name) std::abort();
  return 0;
}
