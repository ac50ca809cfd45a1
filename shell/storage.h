// Storing derived analyses: the one procedure by which a program writes the
// results of a batch as a new analysis data file (the target file), which any
// program of the suite can then read.
//
// A storing program keeps a StoredResults, empties it with start() after its
// store question, appends one record per processed analysis during the batch,
// and after the batch calls store() once with its StoreParameters:
//
//   const StoreParameters kMica{.code = "CAT",
//                               .row25_prefix = " Default Target File: ",
//                               .row25_suffix = " ",
//                               .centring_width = 26,
//                               .prompt = "CATION FILE"};
//   results_.start();                                   // before the batch
//   results_.append(a.name, {si, al4, ...});            // per analysis
//   results_.store(shell, kMica);                       // after the batch
//
// store() shows the default target on row 25, asks the target name through the
// shared file name entry, shows "Storing data file: " + name and writes the
// whole file (temporary file and rename).  The module holds no knowledge of
// any program: everything that differs between programs is in the parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/datafile.h"

namespace tessera {

class Shell;

// Statement location of failures while storing.
inline constexpr int kStoreLine = 1700;

// What differs between the storing programs.
struct StoreParameters {
  std::string code;          // record code of every stored record; the default target is base + code
  std::string row25_prefix;  // row 25 shows prefix + base + code + suffix in reverse colours
  std::string row25_suffix = " ";
  int centring_width = 26;  // w: row 25 starts at ((80 - length of the source name - w) / 2) rounded
  std::string prompt;       // prompt of the target file name entry
  int drive_column = 45;    // where its "Drive (A or B)" prompt stands
};

// The default base of a data file name: the name up to and including its first
// "."; when it has none, its drive ("B:", the default target then the bare
// code on that drive), or empty for a name without a drive.
std::string default_base(std::string_view data_file);

// The derived records of one run, in the order they were appended.
class StoredResults {
 public:
  static constexpr int kCapacity = kMaxAnalyses;

  // Empties the list (at the start of a run, after the store question).
  void start() { records_.clear(); }

  // Adds one record: the sample name padded to 12, the values as MBF singles.
  // `attributes` (2 bytes per value) is written as the record's attribute
  // block; without it the record gets the empty attribute marker.  A value
  // that cannot be held fails with error 6; a 101st record fails with error 9,
  // because a data file of more than 100 records is read by no program of the
  // suite.  `line` is the statement location of those failures.
  void append(std::string_view sample_name, const std::vector<float>& values, int line = kStoreLine);
  void append(std::string_view sample_name, const std::vector<float>& values, std::string attributes,
              int line = kStoreLine);

  int size() const { return static_cast<int>(records_.size()); }
  const std::vector<AnalysisRecord>& records() const { return records_; }

  // The target file image: every record with `code` as its sample code.
  std::string file_image(std::string_view code) const;

  // Stores after a batch: the default target comes from the shell's current
  // data file.  Returns the target name as entered ("X:NAME").
  std::string store(Shell& shell, const StoreParameters& p) const;

  // The same with the source of the default target given explicitly: row 25
  // is centred on `source_name` and the default target is `base` + code.
  std::string store(Shell& shell, const StoreParameters& p, std::string_view source_name,
                    std::string_view base) const;

 private:
  std::vector<AnalysisRecord> records_;
};

}  // namespace tessera
