#include "shell/storage.h"

#include <algorithm>

#include "core/format.h"
#include "core/failure.h"
#include "platform/files.h"
#include "shell/shell.h"

namespace tessera {

std::string default_base(std::string_view data_file) {
  std::size_t dot = data_file.find('.');
  if (dot != std::string_view::npos) return std::string(data_file.substr(0, dot + 1));
  // Without a "." the default is the bare code on the data file's drive, so
  // an empty drive answer takes that drive instead of beeping.
  if (data_file.size() >= 2 && data_file[1] == ':') return std::string(data_file.substr(0, 2));
  return "";
}

void StoredResults::append(std::string_view sample_name, const std::vector<float>& values, int line) {
  if (size() >= kCapacity)
    fail(error::kSubscriptOutOfRange, line,
         "more than " + std::to_string(kCapacity) + " results to store; a data file holds at most " +
             std::to_string(kCapacity) + " analyses");
  // The code is given when the file is written; the record is complete
  // otherwise, so a value MBF cannot hold fails here, at its analysis.
  records_.push_back(make_record("", sample_name, values, line));
}

void StoredResults::append(std::string_view sample_name, const std::vector<float>& values, std::string attributes,
                           int line) {
  append(sample_name, values, line);
  AnalysisRecord& rec = records_.back();
  attributes.resize(values.size() * 2, '\0');
  rec.attributes = std::move(attributes);
  rec.has_attributes = true;
}

std::string StoredResults::file_image(std::string_view code) const {
  std::vector<AnalysisRecord> out = records_;
  for (AnalysisRecord& rec : out) rec.code = std::string(code);
  return write_analyses(out);
}

std::string StoredResults::store(Shell& shell, const StoreParameters& p) const {
  return store(shell, p, shell.state().data_file(), default_base(shell.state().data_file()));
}

std::string StoredResults::store(Shell& shell, const StoreParameters& p, std::string_view source_name,
                                 std::string_view base) const {
  const std::string target_default = std::string(base) + p.code;
  shell.screen.clear_status_line();
  shell.status_line(p.row25_prefix + target_default + p.row25_suffix,
                    centred_column(static_cast<int>(source_name.size()), 80 - p.centring_width));
  const std::string target = shell.file_name_entry(p.prompt, target_default, p.drive_column);
  shell.screen.cls();
  shell.screen.cls();
  shell.screen.locate(10, std::max(1, centred_column(static_cast<int>(target.size()), 61)));
  shell.screen.print("Storing data file: " + target);
  shell.keyboard.console().show(shell.screen.cells(), shell.screen.cursor());

  const std::string image = file_image(p.code);
  const std::string path = shell.drives().resolve(target, kStoreLine);
  shell.drives().write(path, image, kStoreLine);

  // Storing over the current data file replaces it (the old contents are in
  // memory, the new ones went through a temporary file).  The analyses in
  // memory then become what the file now holds, so that a next run picking
  // the same name works on the file as it is, not on its former contents.
  shell.stored(path, image, target);
  std::string shown = target;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  shell.note_written(shown + " stored (" + std::to_string(size()) + (size() == 1 ? " analysis)" : " analyses)"));
  return target;
}

}  // namespace tessera
