// tessera-csv: analysis data files to CSV and back.
//
//   tessera-csv export FILE.DAT [CODES]            CSV on standard output
//   tessera-csv import [--separator C] [--decimal C] FILE.CSV FILE.DAT [CODE] [CODES]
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
#include "core/codes.h"
#include "core/datafile.h"
#include "core/failure.h"
#include "platform/files.h"

namespace {

using namespace tessera;

constexpr const char* kUsage =
    "usage: tessera-csv export FILE.DAT [CODES]\n"
    "       tessera-csv import [--separator C] [--decimal C] FILE.CSV FILE.DAT [CODE] [CODES]\n";

constexpr const char* kHelp =
    "tessera-csv: analysis data files as CSV (comma-separated values) and back.\n"
    "  export FILE.DAT [CODES]   writes the analyses as CSV to standard output: record,\n"
    "                            code, sample and the labels of the sample code file\n"
    "  import [--separator C] [--decimal C] FILE.CSV FILE.DAT [CODE] [CODES]\n"
    "                            writes FILE.DAT from the CSV; each row's code comes from\n"
    "                            its code column, else CODE; a new code gets a code line.\n"
    "                            Headers as spreadsheets write them (SiO2 (wt%), La_ppm)\n"
    "                            are matched to the labels, and the matching is told on\n"
    "                            standard error.  The separator (',', ';' or tab) is found\n"
    "                            from the header line, a decimal comma is read with ';'\n"
    "                            or tab; --separator and --decimal ('.' or ',') fix them.\n"
    "CODES is the sample code file, by default CODES beside the data file.\n"
    "Markers are written BDL (below detection) and NA (not analysed); import also reads\n"
    "<x, bdl, b.d.l., <dl, <lod, bd as below detection and na, n.a., nd, n.d., - as not\n"
    "analysed, and an empty cell is not analysed where the row's code line has the column.\n";

// The sample code file beside `data_file`, found whatever the case of its name.
std::string codes_beside(const std::string& data_file) {
  const std::size_t slash = data_file.rfind('/');
  // A name without a slash means the current directory. A slash at the very start is kept, as the
  // directory would otherwise be an empty string: /A.DAT gives /, while d/A.DAT gives d.
  const std::string dir = slash == std::string::npos ? "." : data_file.substr(0, slash == 0 ? 1 : slash);
  for (const std::string& name : names_in_directory(dir)) {
    std::string upper = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CODES") return path_in(dir, name);
  }
  // The path is returned even though no such entry was found: export then reports it as missing,
  // while import can create the file there.
  return path_in(dir, "CODES");
}

// A CSV larger than this is no table of a data file's 100 rows.
constexpr std::size_t kMaxCsvBytes = 64 * 1024 * 1024;

std::string must_read(const std::string& path, std::size_t limit) {
  std::optional<std::string> text = read_file(path, limit);
  if (!text) throw exchange::CsvError(path, 0, "no such file");
  return *text;
}

int import(const std::vector<std::string>& all);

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
  if (!args.empty() && args[0] == "import") return import(args);
  std::cerr << kUsage;
  return 2;
}

// tessera-csv import [--separator C] [--decimal C] FILE.CSV FILE.DAT [CODE] [CODES]
int import(const std::vector<std::string>& all) {
  exchange::CsvOptions options;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string& a = all[i];
    if ((a == "--separator" || a == "--decimal") && i + 1 < all.size()) {
      const std::string& v = all[++i];
      const char c = v == "tab" || v == "\\t" ? '\t' : v.size() == 1 ? v[0] : '\0';
      if (a == "--separator" && (c == ',' || c == ';' || c == '\t')) {
        options.separator = c;
        continue;
      }
      if (a == "--decimal" && (c == '.' || c == ',')) {
        options.decimal = c;
        continue;
      }
      std::cerr << "tessera-csv: " << a << " takes " << (a == "--separator" ? "',', ';' or tab" : "'.' or ','")
                << ", not '" << v << "'\n";
      return 2;
    }
    args.push_back(a);
  }
  if (args.size() < 3 || args.size() > 5) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& csv = args[1];
  const std::string& data = args[2];
  const std::string code = args.size() >= 4 ? args[3] : std::string();
  const std::string codes = args.size() == 5 ? args[4] : codes_beside(data);
  // Nothing is written over what is read.
  if (same_file(csv, data)) throw exchange::CsvError(data, 0, "the data file to write is the CSV file read");
  if (same_file(codes, data)) throw exchange::CsvError(data, 0, "the data file to write is the sample code file");
  std::optional<std::string> code_text = read_file(codes, kMaxCodeFileBytes);
  const std::vector<std::string> lines = code_text ? parse_code_file(*code_text) : std::vector<std::string>{};
  const exchange::CsvImported in = exchange::import_csv(must_read(csv, kMaxCsvBytes), csv, code, lines, options);
  std::string image;
  try {
    image = exchange::checked_image(in, lines);
  } catch (const exchange::TableError& e) {
    throw exchange::CsvError(data, 0, e.what());
  }
  std::string new_codes;
  if (!in.new_code_lines.empty()) {
    if (same_file(codes, csv)) throw exchange::CsvError(codes, 0, "the sample code file to extend is the CSV file read");
    new_codes = code_file_with_added(code_text.value_or(std::string()), in.new_code_lines);
  }
  // The data file first: the sample code file changes only once the data
  // file is complete, so a failure leaves it as it was.
  write_file_atomically(data, image);
  if (!new_codes.empty()) write_file_atomically(codes, new_codes);
  // What was matched, counted and cut, once the files are written.
  if (!in.mapping.empty()) std::cerr << in.mapping << "\n";
  for (const std::string& note : in.notes) std::cerr << note << "\n";
  return 0;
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
