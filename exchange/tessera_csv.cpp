// tessera-csv: analysis data files to CSV and back.
//
//   tessera-csv export FILE.DAT [CODES]            CSV on standard output
//   tessera-csv import FILE.CSV FILE.DAT [CODE] [CODES]
//
// CODES is the sample code file, by default the one beside the data file.
// A fault of the input ends with one line on standard error, status 2, and no
// file written.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "exchange/csv.h"
#include "framework/codes.h"
#include "framework/datafile.h"
#include "framework/platform/failure.h"
#include "framework/platform/files.h"

namespace {

using namespace tessera;

constexpr const char* kUsage =
    "usage: tessera-csv export FILE.DAT [CODES]\n"
    "       tessera-csv import FILE.CSV FILE.DAT [CODE] [CODES]\n";

constexpr const char* kHelp =
    "tessera-csv: analysis data files as CSV (comma-separated values) and back.\n"
    "  export FILE.DAT [CODES]   writes the analyses as CSV to standard output: record,\n"
    "                            code, sample and the labels of the sample code file\n"
    "  import FILE.CSV FILE.DAT [CODE] [CODES]\n"
    "                            writes FILE.DAT from the CSV; each row's code comes from\n"
    "                            its code column, else CODE; a new code gets a code line\n"
    "CODES is the sample code file, by default CODES beside the data file.\n"
    "Markers are written BDL (below detection) and NA (not analysed).\n";

// The sample code file beside `data_file`, found whatever the case of its name.
std::string codes_beside(const std::string& data_file) {
  const std::size_t slash = data_file.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : data_file.substr(0, slash == 0 ? 1 : slash);
  for (const std::string& name : names_in_directory(dir)) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CODES") return path_in(dir, name);
  }
  return path_in(dir, "CODES");
}

// A CSV larger than this is no table of a data file's 100 rows.
constexpr std::size_t kMaxCsvBytes = 64 * 1024 * 1024;

std::string must_read(const std::string& path, std::size_t limit) {
  std::optional<std::string> text = read_file(path, limit);
  if (!text) throw exchange::CsvError(path, 0, "no such file");
  return *text;
}

int run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kHelp;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "tessera-csv " TESSERA_VERSION "\n";
    return 0;
  }
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "export") {
    const std::string& data = args[1];
    const std::string codes = args.size() == 3 ? args[2] : codes_beside(data);
    const std::vector<AnalysisRecord> records = read_analyses(must_read(data, kMaxDataFileBytes), {}, data);
    const std::vector<std::string> lines = parse_code_file(must_read(codes, kMaxCodeFileBytes));
    std::cout << exchange::export_csv(records, lines, data, codes);
    return 0;
  }
  if (args.size() >= 3 && args.size() <= 5 && args[0] == "import") {
    const std::string& csv = args[1];
    const std::string& data = args[2];
    const std::string code = args.size() >= 4 ? args[3] : std::string();
    const std::string codes = args.size() == 5 ? args[4] : codes_beside(data);
    std::optional<std::string> code_text = read_file(codes, kMaxCodeFileBytes);
    const std::vector<std::string> lines = code_text ? parse_code_file(*code_text) : std::vector<std::string>{};
    const exchange::Imported in = exchange::import_csv(must_read(csv, kMaxCsvBytes), csv, code, lines);
    const std::string image = write_analyses(in.records);
    if (!in.new_code_lines.empty())
      write_file_atomically(codes, exchange::code_file_with(lines, in.new_code_lines));
    write_file_atomically(data, image);
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const exchange::CsvError& e) {
    std::cerr << "tessera-csv: " << e.what() << "\n";
  } catch (const ProgramError& e) {
    std::cerr << "tessera-csv: " << (e.detail.empty() ? "error " + std::to_string(e.code) : e.detail) << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "tessera-csv: out of memory; no file written\n";
  }
  return 2;
}
