// Refreshing the demo drive (demo/) from the samples: what a newcomer's first
// run works on, kept up to date as samples are added, without ever touching
// what the user made of the drive.
//
// - Every sample file that the drive lacks is copied, whatever its kind (data
//   files, lists, subroutines, key scripts); a file the drive already has,
//   under any case of its name, is the user's and is left as it is.
// - The sample code file CODES of the drive gets the code lines of the
//   samples' CODES whose codes it lacks, after its own lines, with its count
//   raised; its own lines stay as they are, and a code it has keeps its
//   line.  A file that cannot take the lines exactly so (it is damaged, or
//   holds text past its counted lines, or is full at 50 code lines) is left
//   alone, and the refresh says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessera::demo {

struct CodesMerge {
  std::string text;                    // the drive's CODES, with the new lines when any were added
  std::vector<std::string> added;      // the codes whose lines were added
  std::vector<std::string> left_out;   // the codes whose lines could not be added
  std::string why;                     // why they were left out, when some were
};

// `user` (the drive's CODES) with the code lines of `samples` whose codes it
// lacks.  Line ends of new lines follow the user's file.
CodesMerge merge_code_lines(std::string_view user, std::string_view samples);

// Refreshes `demo_dir` from `samples_dir` as above; returns a line for each
// thing done or left undone, for the user to read.
std::vector<std::string> refresh(const std::string& samples_dir, const std::string& demo_dir);

}  // namespace tessera::demo
