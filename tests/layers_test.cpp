// The house's layers, read from the tree: every quoted include of a source
// file names a folder its own folder may use.  Arrows point down only: the
// core uses nothing of the others, the platform only the core, the shell the
// core and the platform, and so on up to the programs, none of which uses
// another program; the front ends sit on top.  A test, a benchmark or a fuzz
// target may also use the test support in tests/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

const Folders kPrograms = {"earlylate", "feldspar", "formula",    "garnet",     "import", "ironox",
                           "matrix",    "mica",     "projection", "rareearth",  "regression", "spider"};

// What each folder may include besides itself.
std::map<std::string, Folders> layer_table() {
  std::map<std::string, Folders> may = {
      {"core", {}},
      {"platform", {"core"}},
      {"shell", {"core", "platform"}},
      {"canvas", {"core", "platform"}},
      {"graphics", {"core", "platform", "shell", "canvas"}},
      {"elements", {"core"}},
      {"stacklang", {"core"}},
      {"exchange", {"core", "platform", "elements"}},
      {"patterns", {"core", "platform", "shell", "canvas", "graphics", "elements"}},
      {"samples", {"core", "platform", "shell", "elements", "stacklang"}},
      {"fuzz", {"core", "platform", "shell"}},
      {"launcher", {"core", "platform", "shell"}},
  };
  const Folders below_programs = {"core",     "platform", "shell",     "canvas",  "graphics",
                                  "elements", "patterns", "stacklang", "exchange"};
  for (const std::string& program : kPrograms) may[program] = below_programs;
  // The Python package is on the computation libraries only: no shell, no
  // graphics screen.
  Folders python = {"core", "platform", "canvas", "elements", "patterns", "stacklang", "exchange"};
  python.insert(kPrograms.begin(), kPrograms.end());
  may["python"] = python;
  // The test support and the whole-program tests may use anything below the
  // front ends.
  Folders everything = below_programs;
  everything.insert(kPrograms.begin(), kPrograms.end());
  everything.insert({"samples"});
  may["tests"] = everything;
  return may;
}

bool is_test_source(const fs::path& file, const std::string& folder) {
  const std::string name = file.filename().string();
  auto ends_with = [&](const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return folder == "tests" || folder == "fuzz" || ends_with("_test.cpp") || ends_with("_bench.cpp") ||
         ends_with("_fuzz.cpp") || name == "test_art.h";
}

// The folders named by the quoted includes of `text` ("core/failure.h" names
// core); includes without a folder are the file's neighbours.
std::vector<std::string> included_folders(const std::string& text) {
  static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)");
  std::vector<std::string> folders;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, include)) folders.push_back(match[1]);
  }
  return folders;
}

// "FILE includes FOLDER/..." for every include above the file's own layer.
std::vector<std::string> violations(const fs::path& root, const std::map<std::string, Folders>& may) {
  std::vector<std::string> found;
  for (const auto& top : fs::directory_iterator(root)) {
    if (!top.is_directory()) continue;
    const std::string folder = top.path().filename().string();
    if (!may.count(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Folders allowed = may.at(folder);
      allowed.insert(folder);
      if (is_test_source(entry.path(), folder)) allowed.insert("tests");
      for (const std::string& used : included_folders(text))
        if (may.count(used) && !allowed.count(used))
          found.push_back(fs::relative(entry.path(), root).string() + " includes " + used + "/");
    }
  }
  return found;
}

TEST(Layers, NoFileIncludesAFolderAboveItsOwnLayer) {
  const std::vector<std::string> found = violations(TESSERA_SOURCE_DIR, layer_table());
  std::string listing;
  for (const std::string& line : found) listing += line + "\n";
  EXPECT_TRUE(found.empty()) << listing;
}

TEST(Layers, EveryFolderOfSourcesHasALayer) {
  // A new folder of sources is placed in the table before it builds.
  const std::map<std::string, Folders> may = layer_table();
  const Folders without_sources = {"build", "build-fuzz", "build-sanitize", "demo", "docs", "tools"};
  for (const auto& top : fs::directory_iterator(TESSERA_SOURCE_DIR)) {
    const std::string folder = top.path().filename().string();
    if (!top.is_directory() || folder[0] == '.' || without_sources.count(folder)) continue;
    bool has_sources = false;
    for (const auto& entry : fs::recursive_directory_iterator(top.path()))
      if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") has_sources = true;
    if (has_sources) {
      EXPECT_TRUE(may.count(folder)) << folder << "/ has sources but no place in the layers";
    }
  }
}

TEST(Layers, TheCheckSeesAnIncludeThatRunsUpward) {
  // The reader of includes itself, on the shapes the tree uses.
  EXPECT_EQ(included_folders("#include \"shell/shell.h\"\n  # include \"core/failure.h\"\n"
                             "#include <gtest/gtest.h>\n#include \"ree.h\"\n"),
            (std::vector<std::string>{"shell", "core"}));
  const fs::path scratch = fs::temp_directory_path() / ("tessera-layers-" + std::to_string(::getpid()));
  fs::create_directories(scratch / "core");
  std::ofstream(scratch / "core" / "upward.h") << "#include \"shell/screen.h\"\n";
  EXPECT_EQ(violations(scratch, layer_table()), (std::vector<std::string>{"core/upward.h includes shell/"}));
  fs::remove_all(scratch);
}

}  // namespace
