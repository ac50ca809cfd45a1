/*
 * Runs a program from its main menu: run_shell builds a Shell, shows the menu and, for a run,
 * calls the program, which by default comes back to Shell::run. That asks for the data file, shows
 * its codes, lets the user select records and hands them one by one to the program's analysis
 * hook. The stages share state_, whose flags say which file contents are still valid and which
 * file is being opened. Failures are thrown as ProgramError up to the loop in run_shell, which
 * first empties the printer, then tells what was written, then reports the error and shows the
 * menu again.
 */
#include "shell/shell.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/codes.h"
#include "core/format.h"
#include "core/failure.h"
#include "platform/files.h"

namespace tessera {

namespace {

constexpr std::string_view kCredit = "TESSERA igneous petrology suite - by the TESSERA team";

// Only the second character decides: "B:ROCKS" gives "ROCKS", while a name without a colon there
// comes back unchanged.
std::string without_drive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(2) : name;
}
bool has_drive(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }

}  // namespace

// ---------------------------------------------------------------- work files

std::string WorkFiles::path(int n) { return "TEMP" + std::to_string(n) + ".TMP"; }

void WorkFiles::write_line(int n, std::string_view text) const {
  drives_.write(path(n), std::string(text) + "\r\n", where::kWorkFiles);
}

void WorkFiles::write_record(int n, std::string_view bytes) const {
  drives_.write(path(n), bytes, where::kWorkFiles);
}

// The counterpart of write_line: the text is cut at the first CR or LF, or taken whole when there
// is neither. A missing file gives nullopt, an empty one an empty string.
std::optional<std::string> WorkFiles::read_line(int n) const {
  std::optional<std::string> data = drives_.read(path(n), kMaxBytes, where::kWorkFiles);
  if (!data) return std::nullopt;
  std::size_t end = data->find_first_of("\r\n");
  return data->substr(0, end);
}

// A file shorter than the record counts as missing, so a caller never gets a partial record; bytes
// past the length are ignored.
std::optional<std::string> WorkFiles::read_record(int n, std::size_t length) const {
  std::optional<std::string> data = drives_.read(path(n), kMaxBytes, where::kWorkFiles);
  if (!data || data->size() < length) return std::nullopt;
  return data->substr(0, length);
}

void WorkFiles::remove_all() const {
  for (int n = 1; n <= 5; ++n) drives_.remove(path(n));
}

// ---------------------------------------------------------------- shell

Shell::Shell(Platform& platform, const ProgramInfo& info)
    : keyboard(*platform.console, screen),
      printer(*platform.printer),
      platform_(platform),
      info_(info),
      program_(info.make_program ? info.make_program() : nullptr) {
  // The keyboard flushes this printer before a key wait, so what the program printed is out before
  // the user is asked anything.
  keyboard.set_printer(&printer);
}

// False means that the user left the reminder with Esc, and run_shell then ends the program. The
// order matters because read_handoff may write the default name into the hand-off area: with the
// reminder first, Esc leaves the area as it was.
bool Shell::start_up(bool with_reminder) {
  keyboard.console().set_picture(nullptr);
  keyboard.set_caps_lock(true);
  screen.cls();
  if (!with_reminder) {
    read_handoff();
    return true;
  }
  if (info_.reminder_before_handoff) {
    if (!reminder()) return false;
    read_handoff();
    return true;
  }
  read_handoff();
  return reminder();
}

// Text past column 80 is dropped, since row 25 never wraps. Reverse is switched off afterwards
// whatever it was before, and the cursor always ends at 1,1.
void Shell::status_line(std::string_view text, int column) {
  screen.locate(kRows, std::max(1, column));
  screen.set_reverse(true);
  screen.print(text);
  screen.set_reverse(false);
  screen.locate(1, 1);
}

// The area counts as filled when it begins with "KV"; the name then runs from byte 2 up to a CR or
// through byte 15, so 14 characters at most. Otherwise the program's default name is used and also
// written there for the next program.
void Shell::read_handoff() {
  std::optional<HandoffBytes> area = platform_.handoff->read();
  if (area && (*area)[0] == 'K' && (*area)[1] == 'V') {
    std::string name;
    for (int i = 2; i < 16 && (*area)[i] != 13; ++i) name += static_cast<char>((*area)[i]);
    state_.sample_code_file_ = name;
    return;
  }
  state_.sample_code_file_ = info_.default_sample_code_file;
  HandoffBytes bytes = area.value_or(HandoffBytes{});
  std::string text = "KV" + info_.default_sample_code_file.substr(0, 14) + "\r";
  // "KV", 14 name characters and the CR would make 17 bytes. The cut drops the CR, which a full
  // name does not need because the reader stops at byte 16 by itself.
  text.resize(std::min<std::size_t>(text.size(), 16));
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  try {
    platform_.handoff->write(bytes);
  } catch (const ProgramError&) {
    // The program still starts, with the built-in name; the main menu says
    // why the next program will not see it.
    handoff_warning_ = "Hand-off area cannot be written: " + platform_.handoff->location();
  }
}

void Shell::write_handoff(const std::string& name) {
  // Starts from the present contents, so that bytes behind the name keep their values.
  HandoffBytes bytes = platform_.handoff->read().value_or(HandoffBytes{});
  // The area holds 14 name characters; a longer name is cut, never written
  // past the 16 bytes.
  std::string text = "KV" + name.substr(0, 14);
  if (text.size() < 16) text += '\r';
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  platform_.handoff->write(bytes);
}

// Asks for a name and a drive until both are known and returns them as "A:NAME". An empty answer
// takes that part from the current name, or beeps and asks again if the current name has none. The
// answer DIR lists the drive and starts over.
std::string Shell::file_name_entry(std::string_view prompt, const std::string& current, int drive_column) {
  for (;;) {
    // Two line ends on row 24 scroll the text up by two, which leaves rows 23 and 24 blank for the
    // entry.
    screen.locate(24, 79);
    screen.line_end();
    screen.line_end();
    screen.locate(23, 14);
    screen.print(prompt);
    std::string name = read_line(keyboard, "", PromptForm::kNormal, true);
    if (name.empty()) {
      if (current.empty()) {
        keyboard.console().beep();
        continue;
      }
      name = without_drive(current);
      // The prompt starts in column 14 and "? " follows it, so the answer field begins at prompt
      // length + 16: column 30 for the 14 characters of "Data file name". The name taken over is
      // shown where it would have been typed.
      screen.locate(23, static_cast<int>(prompt.size()) + 16);
      screen.print(name);
    }
    std::string drive;
    for (;;) {
      screen.locate(23, drive_column);
      drive = read_line(keyboard, "Drive (A or B)", PromptForm::kNormal, true);
      if (!drive.empty()) break;
      if (has_drive(current)) {
        drive = current.substr(0, 1);
        // "Drive (A or B)" and "? " take 16 columns, so the letter lands in the answer field.
        screen.locate(23, drive_column + 16);
        screen.print(drive);
        break;
      }
      keyboard.console().beep();
    }
    if (name == "DIR") {
      // A drive is one letter, as for every file of the drive.
      if (drive.size() != 1) fail(error::kBadFileName, where::kDirectory, "bad drive " + drive);
      screen.line_end();
      screen.line_end();
      list_directory(drive[0]);
      continue;
    }
    return drive + ":" + name;
  }
}

void Shell::list_directory(char drive) {
  for (const std::string& f : drives().list(drive, where::kDirectory)) {
    // A name that would reach the right edge starts a new row instead of being split by the wrap:
    // in column 71, 10 characters give 81 and move down. The test for column 1 avoids an empty
    // row.
    if (screen.column() > 1 && screen.column() + static_cast<int>(f.size()) > kColumns) screen.line_end();
    screen.print(f);
    screen.next_zone();
    // A name that fills its zone moves on by one zone more: 14 characters from column 1 end at
    // column 15, the first call goes to 29 and this one to 43. In column 1 the line has just
    // ended, and a further step would leave the first zone of the new row empty.
    if (f.size() >= 14 && screen.column() != 1) screen.next_zone();
  }
}

void Shell::load_sample_code_file() {
  ProgramState& s = state_;
  if (s.codes_loaded_) return;
  // Set before the name is resolved and cleared only after the read, so that error_handler can
  // tell a missing Sample Code File from another missing file.
  s.open_file_ = OpenFile::kSampleCodeFile;
  std::string path = drives().resolve(s.sample_code_file_, where::kSampleCodeFile);
  std::optional<std::string> text = drives().read(path, kMaxCodeFileBytes, where::kSampleCodeFile);
  if (!text) fail(error::kFileNotFound, where::kSampleCodeFile, "Sample Code File " + s.sample_code_file_);
  s.open_file_ = OpenFile::kNone;
  // The lines of a previously loaded file do not survive; a file that fails
  // while it is read stays not loaded, so the next run reads it again.
  s.code_lines_.clear();
  s.code_lines_ = parse_code_file(*text, where::kSampleCodeFile);
  s.codes_loaded_ = true;
}

void Shell::change_sample_code_file(std::string_view prompt) {
  screen.cls();
  std::string name = file_name_entry(prompt, state_.sample_code_file_);
  // The entry always carries a drive, so a current name "CODES" and an entry "A:CODES" count as
  // different. Clearing codes_loaded_ makes the next load_sample_code_file read the new file; the
  // same name keeps the lines already loaded.
  if (name != state_.sample_code_file_) {
    state_.sample_code_file_ = name;
    state_.codes_loaded_ = false;
    write_handoff(name);
  }
  screen.cls();
}

void Shell::main_menu_screen() {
  screen.set_reverse(false);
  screen.cls();
  screen.locate(1, 32);
  screen.print_line("PROGRAM: " + info_.name);
  screen.locate(6, 24);
  screen.print_line("************** MENU **************");
  screen.locate(8, 30);
  screen.print_line("S     Sample Code File");
  screen.locate(10, 30);
  screen.print_line("R     Run Program");
  screen.locate(12, 29);
  screen.print_line("Esc    Exit Program");
  screen.locate(14, 24);
  screen.print_line("**********************************");
  screen.locate(16, 24);
  screen.print_line("Current Sample Code File: " + state_.sample_code_file_);
  if (!handoff_warning_.empty()) {
    screen.locate(24, 1);
    // On row 24 a text longer than the row would wrap and scroll the menu up; the cut to 79
    // characters prevents that.
    screen.print(handoff_warning_.substr(0, kColumns - 1));
  }
  screen.locate(25, 25);
  screen.print(kCredit);
  screen.locate(1, 1);
}

bool Shell::reminder() {
  // Without reminder lines there is no key wait, and the start goes straight on.
  if (info_.reminder.empty()) return true;
  screen.cls();
  for (const std::string& line : info_.reminder) screen.print_line(line);
  screen.print_line();
  if (keyboard.wait() == keys::kEsc) {
    screen.cls();
    return false;
  }
  return true;
}

// Run start: the data file entry and, for another file, its reading.
void Shell::choose_data_file() {
  ProgramState& s = state_;
  screen.clear_status_line();
  std::string line = " Current Data File: " + s.data_file_ + " ";
  // The fixed text around the name takes 21 columns, 20 before it and one blank after, so the name
  // is centred in the remaining 59.
  status_line(line, centred_column(static_cast<int>(s.data_file_.size()), 80 - 21));
  std::string answer = file_name_entry("Data file name", s.data_file_);
  screen.cls();
  // The records in memory are used again only if the name is the same, its last reading went
  // through, and the program does not restart after each run.
  bool reuse = answer == s.data_file_ && s.data_current_ && info_.end_of_run != EndOfRun::kRestart;
  if (reuse) return;
  s.data_file_ = answer;
  // Stays false until the whole file has been read, so after a failure on the way the same name is
  // read again in the next run.
  s.data_current_ = false;
  // Called while the new name is already set but the old records are still in memory.
  if (program_) program_->on_new_data_file(*this);
  s.open_file_ = OpenFile::kDataFile;
  std::string path = drives().resolve(s.data_file_, where::kDataFile);
  std::optional<std::string> bytes = drives().read(path, kMaxDataFileBytes, where::kDataFile);
  if (!bytes) {
    // A missing data file is created empty and opened again.
    drives().create_empty(path, where::kDataFile);
    bytes = drives().read(path, kMaxDataFileBytes, where::kDataFile);
    if (!bytes) fail(error::kFileNotFound, where::kDataFile, s.data_file_);
  }
  s.open_file_ = OpenFile::kNone;
  screen.clear_status_line();
  // Emptied first, so a failure while reading leaves no records of the former file under the new
  // name.
  s.analyses_.clear();
  s.analyses_ = read_analyses(
      *bytes,
      [this](int i) {
        screen.locate(kRows, 1);
        screen.print(format_using("Reading Record No. ###", {static_cast<double>(i)}));
        // No key wait happens during the reading, so the grid is handed to the console here to
        // make the count visible.
        keyboard.console().show(screen.cells(), screen.cursor());
      },
      s.data_file_);
  screen.clear_status_line();
  s.data_current_ = true;
}

// The code table: distinct codes in order of first appearance, with their
// counts, and the question whether to use the file.
bool Shell::code_table() {
  const std::vector<AnalysisRecord>& analyses = state_.analyses_;
  std::vector<std::pair<std::string, int>> table;
  for (const AnalysisRecord& r : analyses) {
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == r.code; });
    if (it == table.end())
      table.emplace_back(r.code, 1);
    else
      ++it->second;
  }
  // Loaded before the table is printed, so a missing file is reported before the user is asked
  // about the data.
  load_sample_code_file();
  const CodeTableLayout& layout = info_.code_table;
  // With scroll_lines set, the table goes to the bottom: each line end on row 24 moves the older
  // text up by one row. Otherwise it starts at a fixed row.
  if (layout.scroll_lines > 0) {
    screen.locate(kRows - 1, 1);
    for (int i = 0; i < layout.scroll_lines; ++i) screen.line_end();
    screen.locate(kRows - 1, layout.count_column);
  } else {
    screen.locate(layout.count_row, layout.count_column);
  }
  if (analyses.empty() && !layout.no_entries.empty())
    screen.print_line(layout.no_entries);
  else
    screen.print_line(format_using(layout.count, {static_cast<double>(analyses.size())}));
  screen.print_line();
  screen.print_line(layout.heading);
  screen.print_line();
  for (const auto& [code, count] : table) {
    screen.print(std::string(static_cast<std::size_t>(layout.code_indent), ' ') + code);
    screen.print_line(format_using(layout.entries, {static_cast<double>(count)}));
  }
  if (layout.empty_line_before_question) screen.print_line();
  screen.print_line(layout.question);
  return keyboard.yes_no();
}

// Shows the records as an endless list of 24 rows and returns the picked record numbers in the
// order of picking. Picks are not checked for repeats: X pressed twice on a row enters the record
// twice, and it will be processed twice.
std::vector<int> Shell::scroller(const Picking& picking) {
  const std::vector<AnalysisRecord>& analyses = state_.analyses_;
  const int n = static_cast<int>(analyses.size());
  std::vector<int> selection;
  screen.cls();
  screen.locate(kRows, 1);
  screen.set_reverse(true);
  // Built from single characters because a string literal would end at the leading zero. Codes 24
  // and 25 are the up and down arrows of code page 437.
  screen.print(std::string{'\0', '\x18', '\x19'});
  screen.print("    Move cursor       +  Advance 20       X  Select entry      Esc  Done    ");
  screen.set_reverse(false);
  if (n == 0) {
    // Nothing to pick: only Esc does anything.
    while (keyboard.wait() != keys::kEsc) {
    }
    screen.cls();
    return selection;
  }
  // Record numbers run from 1 to n and start again after n. With 5 records the list repeats, and
  // row 24 shows record 4.
  auto next = [n](int r) { return r % n + 1; };
  std::array<int, 24> shown{};  // record shown on each row
  auto list_line = [&](int row, int record, bool end_line) {
    const AnalysisRecord& a = analyses[static_cast<std::size_t>(record - 1)];
    screen.locate(row, 1);
    screen.print(format_using("####", {static_cast<double>(record)}));
    screen.next_zone();
    screen.print(a.code);
    screen.next_zone();
    screen.print(a.name);
    if (end_line) screen.line_end();
    shown[static_cast<std::size_t>(row - 1)] = record;
  };
  auto fill_from = [&](int first) {
    // list_line writes only its three fields and skips the columns between them, so the rows are
    // blanked first; otherwise old names and pick marks would show through. The 80 blanks on row
    // 24 leave just a pending wrap, which the next locate cancels, so nothing scrolls.
    for (int r = 1; r <= 24; ++r) {
      screen.locate(r, 1);
      screen.print(std::string(80, ' '));
    }
    int rec = first;
    for (int r = 1; r <= 24; ++r) {
      list_line(r, rec, false);
      if (r < 24) rec = next(rec);
    }
    return rec;
  };
  int bottom = fill_from(1);
  int pointer = 12;
  auto draw_pointer = [&](unsigned char c) {
    screen.locate(pointer, 1);
    screen.put_char(c);
    // put_char has moved the cursor on; it goes back onto the pointer.
    screen.locate(pointer, 1);
  };
  draw_pointer(26);
  for (;;) {
    Key k = keyboard.wait();
    if (k == keys::kUp) {
      if (pointer == 1) continue;
      draw_pointer(' ');
      --pointer;
      draw_pointer(26);
    } else if (k == keys::kDown) {
      if (pointer < 24) {
        draw_pointer(' ');
        ++pointer;
        draw_pointer(26);
        continue;
      }
      // The pointer is erased before the scroll, or it would move up with its row and stay visible
      // on row 23.
      draw_pointer(' ');
      screen.locate(24, 1);
      screen.line_end();  // rows 1 to 24 move up by one
      // Keeps shown in step with the rows that moved up. The first entry lands in the last place,
      // where list_line overwrites it with the new bottom record.
      std::rotate(shown.begin(), shown.begin() + 1, shown.end());
      bottom = next(bottom);
      list_line(24, bottom, false);
      draw_pointer(26);
    } else if (k == Key::ch('+')) {
      if (n <= 25) continue;
      // The new page begins three records before the old bottom one, 20 further than the old top.
      // With 30 records and bottom 24 it starts at 21 and ends at 14. Adding n keeps the remainder
      // from going negative: bottom 2 gives 29.
      int top = ((bottom - 1 - 3) % n + n) % n + 1;
      bottom = fill_from(top);
      pointer = 12;
      draw_pointer(26);
    } else if (k == Key::ch('X')) {
      if (static_cast<int>(selection.size()) >= kMaxAnalyses) {
        // The selection holds 100 entries; a further one is refused.
        keyboard.console().beep();
        continue;
      }
      const int record = shown[static_cast<std::size_t>(pointer - 1)];
      selection.push_back(record);
      // The mark exists on the screen only: it moves up with its row, and the redraw after + wipes
      // it, while the pick stays in the selection.
      screen.locate(pointer, 60);
      screen.print(picking.mark);
      keyboard.console().beep();
      screen.locate(pointer, 1);
      if (picking.on_pick) picking.on_pick(record);
    } else if (k == keys::kEsc) {
      screen.cls();
      return selection;
    }
  }
}

// Joins a record, counted from 1 and required to exist, with the column names of its code. No code
// line gives nullopt, which batch turns into a skipped analysis. Fewer values than names is an
// error that ends the run; surplus values are left out, so 14 values under 12 names give the first
// 12.
std::optional<CurrentAnalysis> Shell::bind(int record) const {
  const ProgramState& s = state_;
  const AnalysisRecord& rec = s.analyses_[static_cast<std::size_t>(record - 1)];
  std::optional<std::vector<std::string>> labels = lookup_code(s.code_lines_, rec.code);
  if (!labels) return std::nullopt;
  if (static_cast<std::size_t>(rec.value_count()) < labels->size())
    fail(error::kIllegalFunctionCall, where::kDataFile,
         s.data_file_ + ", record " + std::to_string(record) + ", holds " + std::to_string(rec.value_count()) +
             " values; code " + rec.code + " names " + std::to_string(labels->size()) + " columns");
  CurrentAnalysis a;
  a.record = record;
  a.code = rec.code;
  a.name = rec.name;
  a.labels = std::move(*labels);
  // Counts a.labels, as the names have just been moved out of the optional.
  for (std::size_t k = 0; k < a.labels.size(); ++k) a.values.push_back(rec.value(static_cast<int>(k)));
  a.attributes = rec.attributes;
  a.data_file = s.data_file_;
  return a;
}

void Shell::batch(const std::vector<int>& selection) {
  if (info_.batch_message && selection.size() >= 2) {
    screen.cls();
    screen.locate(5, 20);
    screen.print_line(format_using("You are batch processing ### analyses", {static_cast<double>(selection.size())}));
    screen.locate(8, 20);
    screen.print_line("Hit any key to continue!");
    keyboard.wait_any();
  }
  // Called for a single or an empty selection too, when no message was shown.
  program_->after_batch_message(*this);
  for (int record : selection) {
    // Looked up anew for each record, because stored() can replace the list and a reference kept
    // across that would dangle.
    const AnalysisRecord& rec = state_.analyses_[static_cast<std::size_t>(record - 1)];
    screen.cls();
    std::optional<CurrentAnalysis> a = bind(record);
    screen.cls();
    if (!a) {
      // No code line names this analysis's columns: it is skipped, and the
      // user is told so.
      screen.locate(10, 1);
      screen.print_line("Sample code \"" + rec.code + "\" of analysis " + rec.name + " (record " +
                        std::to_string(record) + ")");
      screen.print_line("has no code line in the Sample Code File " + state_.sample_code_file_ +
                        ": analysis skipped.");
      screen.locate(14, 23);
      screen.print("Hit any key to continue!");
      keyboard.wait_any();
      screen.cls();
      continue;
    }
    screen.locate(10, 27);
    screen.print("Processing analysis: " + rec.name);
    keyboard.console().show(screen.cells(), screen.cursor());
    program_->analysis(*this, *a);
    // Asked after an analysis, so the program can end the batch early; a skipped record goes on to
    // the next without this question.
    if (program_->batch_done()) break;
  }
}

// When the file just written is the current data file, the records in memory are replaced by those
// in its new image, so a later run that reuses them sees what was stored.
void Shell::stored(const std::string& path, std::string_view image, const std::string& name) {
  if (state_.data_file_.empty()) return;
  std::string current;
  try {
    current = drives().resolve(state_.data_file_, where::kDataFile);
  } catch (const ProgramError&) {
    // A current name that cannot be resolved is no reason to fail the write that has just
    // succeeded.
    return;
  }
  if (drives().same_file(current, path)) state_.analyses_ = read_analyses(image, {}, name);
}

void Shell::run() {
  // A printer failure reports this statement unless the program sets another one.
  printer.set_statement(info_.print_statement);
  keyboard.console().set_picture(nullptr);
  screen.set_reverse(false);
  screen.cls();
  program_->before_data_file(*this);
  std::vector<int> selection;
  // Repeats until the user accepts a file's code table. On No the questions of before_data_file
  // come again only if reask_questions is set, but the data file is always asked for anew.
  for (;;) {
    choose_data_file();
    if (code_table()) {
      if (info_.selection == Selection::kPick) {
        program_->before_selection(*this);
        selection = scroller();
        break;
      }
      screen.print_line();
      screen.print_line("                              Run all the data (Y/N)?");
      if (keyboard.yes_no()) {
        for (int i = 1; i <= static_cast<int>(state_.analyses_.size()); ++i) selection.push_back(i);
      } else {
        selection = scroller();
      }
      break;
    }
    screen.cls();
    if (info_.reask_questions) program_->before_data_file(*this);
  }
  program_->before_batch(*this);
  batch(selection);
  program_->after_batch(*this);
}

void Shell::begin_written() {
  written_.clear();
  printer.count_pages();
}

void Shell::tell_written() {
  // Gathers the page count and the entries of written_ into one line, joined by "; ". Nothing
  // written means that nothing is told.
  std::vector<std::string> parts;
  if (const int pages = printer.pages(); pages > 0) {
    const std::string target = setting("TESSERA_PRINTER");
    parts.push_back(std::to_string(pages) + (pages == 1 ? " page" : " pages") + " printed to " +
                    (target.empty() ? "LPT1.PRN" : target));
  }
  parts.insert(parts.end(), written_.begin(), written_.end());
  // Cleared before the telling, so the second call that run_shell makes when something fails after
  // a finished run does not repeat the same line.
  written_.clear();
  printer.count_pages();
  if (parts.empty()) return;
  std::string line = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) line += "; " + parts[i];
  keyboard.console().tell(line);
}

void Shell::recover_printer() {
  // What was printed before the failure reaches the paper, as it did on the
  // old printer; a printer that fails again is left for the next print.
  try {
    // Also ends the print job, so the next run starts a new one.
    printer.finish();
  } catch (const ProgramError&) {
  }
}

void Shell::error_handler(const ProgramError& e) {
  screen.set_reverse(false);
  keyboard.console().set_picture(nullptr);
  // The open-file context says which file a "not found" is about; it is
  // used up here, so that a later failure elsewhere is not taken for it.
  const OpenFile context = state_.open_file_;
  state_.open_file_ = OpenFile::kNone;
  // Only a "not found" met while the Sample Code File was being opened gets its own text; with
  // another context the general one is shown.
  if (e.code == error::kFileNotFound && context == OpenFile::kSampleCodeFile) {
    screen.cls();
    screen.locate(5, 26);
    screen.print("Sample Code File not found!");
  } else if (e.code == error::kFileNotFound) {
    screen.cls();
    screen.locate(5, 32);
    screen.print("File not found!");
  } else {
    screen.cls();
    screen.locate(5, 28);
    screen.print_line(format_using("Error ####", {static_cast<double>(e.code)}));
    screen.print_line(" in line " + format_number_field(e.line, 5, -1) + "!");
  }
  if (!e.detail.empty()) {
    // Cut to the width of the screen so that it stays on row 8.
    std::string d = e.detail.substr(0, 80);
    screen.locate(8, centred_column(static_cast<int>(d.size())) + 1);
    screen.print(d);
  }
  screen.locate(10, 23);
  screen.print("Hit any key to return to main menu!");
  keyboard.wait_any();
}

// ---------------------------------------------------------------- the program's hooks

void Program::show_main_menu(Shell& shell) { shell.main_menu_screen(); }

// The letters are compared as capitals, which fits the Caps Lock that start_up turns on. Another
// key gives kNone, and run_shell shows the menu again.
MenuChoice Program::menu_choice(Shell&, Key key) {
  if (key == keys::kEsc) return MenuChoice::kExit;
  if (key == Key::ch('S')) return MenuChoice::kSampleCodeFile;
  if (key == Key::ch('R')) return MenuChoice::kRun;
  return MenuChoice::kNone;
}

void Program::run(Shell& shell) { shell.run(); }

void Program::report_error(Shell& shell, const ProgramError& e) { shell.error_handler(e); }

// ---------------------------------------------------------------- the program's life

int run_shell(Platform& platform, const ProgramInfo& info) {
  // These two outlive the Shell and carry into the next round what a restart needs.
  std::optional<std::string> carried_data_file;
  bool fresh_start = false;
  for (;;) {
    // A new Shell also makes a new Program, so each pass of the outer loop starts with fresh
    // variables.
    Shell shell(platform, info);
    Program& program = *shell.program_;
    if (carried_data_file) {
      shell.resume(*carried_data_file);
      const WorkFiles carried(*platform.drives);
      // The program must take its items back before the work files are removed.
      program.load_work(carried);
      carried.remove_all();
    }
    // The reminder is left out only after kFreshStart; a restart through work files shows it
    // again.
    if (!shell.start_up(!fresh_start)) return 0;
    bool restart = false;
    while (!restart) {
      program.show_main_menu(shell);
      const Key key = shell.keyboard.wait();
      // The warning has been on the menu for one key wait and is not shown again.
      shell.handoff_warning_.clear();
      try {
        const MenuChoice choice = program.menu_choice(shell, key);
        if (choice == MenuChoice::kExit) {
          shell.screen.cls();
          return 0;
        }
        switch (choice) {
          case MenuChoice::kNone:
          // Exit has already returned above and is listed only to complete the switch. Each
          // continue goes on with the menu loop, while the break under kRun leaves just the
          // switch.
          case MenuChoice::kExit:
          case MenuChoice::kShowMenu:
            continue;
          case MenuChoice::kSampleCodeFile:
            shell.change_sample_code_file();
            continue;
          case MenuChoice::kRun:
            break;
        }
        shell.begin_written();
        program.run(shell);
        // The run's last lines reach the printer, and its print job ends,
        // while a failure can still be reported by the error handler; then
        // what the run wrote is told.
        shell.printer.finish();
        shell.tell_written();
        if (info.end_of_run == EndOfRun::kRestart) {
          // Restart through work files: the items that survive, then every
          // variable of the program starts afresh.
          const std::string& data_file = shell.state().data_file();
          WorkFiles wf(*platform.drives);
          // For "B:ROCKS" the three files hold "ROCKS", "B" and "B:ROCKS".
          wf.write_line(1, without_drive(data_file));
          wf.write_line(2, data_file.substr(0, has_drive(data_file) ? 1 : 0));
          wf.write_line(3, data_file);
          program.save_work(wf);
          // Read back after save_work, so the name in the file at that moment is the one carried
          // over. If a write fails before this, restart stays false and the menu returns with the
          // present Shell.
          std::optional<std::string> name = wf.read_line(3);
          carried_data_file = name.value_or("");
          restart = true;
        } else if (info.end_of_run == EndOfRun::kFreshStart) {
          fresh_start = true;
          restart = true;
        }
      } catch (const ProgramError& e) {
        // Must come before report_error, whose key wait flushes the printer: a second printer
        // failure there would be thrown from inside this handler, where the handler below does not
        // catch it.
        shell.recover_printer();
        shell.tell_written();
        program.report_error(shell, e);
      } catch (const std::exception& e) {
        // Not a failure of the program's own kind (out of memory, a library
        // fault): still reported, and the program goes on.
        shell.recover_printer();
        shell.tell_written();
        program.report_error(shell, ProgramError{error::kUnexpected, 0, e.what()});
      }
    }
  }
}

int program_main(int argc, char** argv, const ProgramInfo& info) {
  // A help request is answered before the platform is set up, and its result becomes the exit
  // code.
  if (std::optional<int> answered = answer_help(argc, argv, info.name, info.summary)) return *answered;
  return run_platform_main(argc, argv, [&](Platform& p) { run_shell(p, info); });
}

}  // namespace tessera
