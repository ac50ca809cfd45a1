// One analysis as a program's computation receives it for one entry of the
// selection: the record, its code and name, the labels of its code line and
// the values bound to them.  Pure data; computation headers include this and
// nothing of the shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessera {

struct CurrentAnalysis {
  int record = 0;  // 1-based record number in the data file
  std::string code;
  std::string name;  // 12 characters
  std::vector<std::string> labels;
  std::vector<float> values;  // value i belongs to label i
  std::string attributes;
  std::string data_file;

  // The value of the last column whose label equals `label` exactly (5
  // characters, blank-padded); 0 when no column carries it.
  float value_of(std::string_view label) const {
    for (std::size_t k = labels.size(); k-- > 0;)
      if (labels[k] == label && k < values.size()) return values[k];
    return 0.0f;
  }
};

}  // namespace tessera
