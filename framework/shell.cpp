/*
 * Runs a program's menu, file questions, record selection and batch, calling the program object at
 * set points in between. run_shell builds a Shell, shows the menu and on R calls run, which goes
 * through select_data_file, then all records or scroller, then batch. Failures travel as
 * exceptions to the menu loop, where error_handler reports them and the menu returns. Data and
 * code lines stay loaded between runs of one Shell, as data_current_ and codes_loaded tell. A
 * program that ends by restarting gets a new Shell, and its surviving items pass through work
 * files.
 */
#include "framework/shell.h"

#include <algorithm>
#include <array>
#include <exception>

#include "framework/codes.h"
#include "framework/format.h"
#include "framework/platform/failure.h"
#include "framework/platform/files.h"

namespace tessera {

namespace {

constexpr std::string_view kDefaultCodes = "CODES     ";
constexpr std::string_view kCredit = "TESSERA igneous petrology suite - by the TESSERA team";

// A drive is recognised by a colon in second place: "B:ROCKS.DAT" gives "ROCKS.DAT", and a name
// without a drive comes back unchanged.
std::string without_drive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(2) : name;
}
bool has_drive(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }

}  // namespace

// ---------------------------------------------------------------- work files

std::string WorkFiles::path(int n) { return "TEMP" + std::to_string(n) + ".TMP"; }

void WorkFiles::write_line(int n, std::string_view text) const {
  write_file_atomically(path(n), std::string(text) + "\r\n", where::kWorkFiles);
}

void WorkFiles::write_record(int n, std::string_view bytes) const {
  write_file_atomically(path(n), bytes, where::kWorkFiles);
}

// Gives the text before the first CR or LF, or the whole file when it has neither. A missing file
// gives nullopt, which differs from an empty first line.
std::optional<std::string> WorkFiles::read_line(int n) const {
  std::optional<std::string> data = read_file(path(n), where::kWorkFiles);
  if (!data) return std::nullopt;
  std::size_t end = data->find_first_of("\r\n");
  return data->substr(0, end);
}

// A file shorter than the record counts as no record at all, so callers never get a partial one;
// bytes beyond the length are ignored.
std::optional<std::string> WorkFiles::read_record(int n, std::size_t length) const {
  std::optional<std::string> data = read_file(path(n), where::kWorkFiles);
  if (!data || data->size() < length) return std::nullopt;
  return data->substr(0, length);
}

void WorkFiles::remove_all() {
  for (int n = 1; n <= 5; ++n) remove_file(path(n));
}

// ---------------------------------------------------------------- shell

Shell::Shell(Platform& platform, const ProgramInfo& info)
    : keyboard(*platform.console, screen),
      printer(*platform.printer),
      platform_(platform),
      info_(info),
      program_(info.make_program()) {}

void Shell::status_line(std::string_view text, int column) {
  // Columns start at 1, so a computed column that falls off the left edge is moved to the first
  // one.
  screen.locate(kRows, std::max(1, column));
  screen.set_reverse(true);
  screen.print(text);
  screen.set_reverse(false);
  screen.locate(1, 1);
}

// The area starts with "KV", then up to 14 name characters, ended by a CR when there is room.
// Without that mark the default name is used and written back, so that later readers find a valid
// area.
void Shell::read_handoff() {
  std::optional<HandoffBytes> area = platform_.handoff->read();
  if (area && (*area)[0] == 'K' && (*area)[1] == 'V') {
    std::string name;
    for (int i = 2; i < 16 && (*area)[i] != 13; ++i) name += static_cast<char>((*area)[i]);
    sample_code_file = name;
    return;
  }
  sample_code_file = std::string(kDefaultCodes);
  // Starting from the bytes already there changes only the first 13: two for the mark, ten for the
  // name and one for the CR.
  HandoffBytes bytes = area.value_or(HandoffBytes{});
  std::string text = "KV" + std::string(kDefaultCodes) + "\r";
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  platform_.handoff->write(bytes);
}

void Shell::write_handoff(const std::string& name) {
  HandoffBytes bytes = platform_.handoff->read().value_or(HandoffBytes{});
  // The area holds 14 name characters; a longer name is cut, never written
  // past the 16 bytes.
  std::string text = "KV" + name.substr(0, 14);
  // A name of 14 characters fills all 16 bytes and has no CR; read_handoff then stops at the end
  // of the area instead.
  if (text.size() < 16) text += '\r';
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  platform_.handoff->write(bytes);
}

// Asks for a name and then a drive, and joins them, as in "B:ROCKS.DAT". An empty answer takes
// that part from `current`; where `current` has none, it beeps and asks again. The name DIR lists
// the chosen drive and starts over with the name question.
std::string Shell::file_name_entry(std::string_view prompt, const std::string& current, int drive_column) {
  for (;;) {
    // Each line end on row 24 scrolls the rows above the status line up by one, so two of them
    // free row 23 for the questions.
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
      // The prompt starts at column 14, so this puts the name two columns after its end: "Sample
      // Code File" fills columns 14 to 29, and the name goes to 32.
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
        screen.locate(23, drive_column + 16);
        screen.print(drive);
        break;
      }
      keyboard.console().beep();
    }
    if (name == "DIR") {
      screen.line_end();
      screen.line_end();
      for (const std::string& f : list_drive(drive[0], where::kDirectory)) {
        // A file name that would run past column 80 starts on a new line, unless it already stands
        // at the beginning of one.
        if (screen.column() > 1 && screen.column() + static_cast<int>(f.size()) > kColumns) screen.line_end();
        screen.print(f);
        screen.next_zone();
        if (f.size() >= 14 && screen.column() != 1) screen.next_zone();
      }
      continue;
    }
    return drive + ":" + name;
  }
}

void Shell::load_sample_code_file() {
  if (codes_loaded) return;
  // Stays 2 if resolving or reading the file throws, which is how error_handler knows that a
  // missing file is the Sample Code File.
  open_context = 2;
  std::string path = resolve_path(sample_code_file, where::kSampleCodeFile);
  std::optional<std::string> text = read_file(path, where::kSampleCodeFile);
  if (!text) fail(error::kFileNotFound, where::kSampleCodeFile, "Sample Code File " + sample_code_file);
  open_context = 0;
  // The lines of a previously loaded file do not survive; a file that fails
  // while it is read stays not loaded, so the next run reads it again.
  code_lines.clear();
  code_lines = parse_code_file(*text, where::kSampleCodeFile);
  codes_loaded = true;
}

void Shell::change_sample_code_file() {
  screen.cls();
  std::string name = file_name_entry("Sample Code File", sample_code_file);
  // The file is not opened here. Clearing codes_loaded makes the next run read it, so a wrong name
  // is reported then, not on this screen.
  if (name != sample_code_file) {
    sample_code_file = name;
    codes_loaded = false;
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
  screen.print_line("Current Sample Code File: " + sample_code_file);
  screen.locate(25, 25);
  screen.print(kCredit);
  screen.locate(1, 1);
}

// Returns false when the user presses Esc, upon which run_shell ends the program. Without reminder
// lines there is no question, and the answer is true.
bool Shell::reminder() {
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

// Run start: the data file, its code table, and the choice of analyses.
// Returns false when the user does not want this file.
bool Shell::select_data_file() {
  screen.clear_status_line();
  std::string line = " Current Data File: " + data_file + " ";
  status_line(line, centred_column(static_cast<int>(data_file.size()), 80 - 21));
  std::string answer = file_name_entry("Data file name", data_file);
  screen.cls();
  // The records in memory serve again only for the same name, after a complete read, and in a
  // program that returns to the menu at the end of a run.
  bool reuse = answer == data_file && data_current_ && info_.end_of_run == EndOfRun::kReturn;
  if (!reuse) {
    data_file = answer;
    // Cleared before the file is touched and set only after the last record is read, so a failure
    // in between forces a fresh read next time.
    data_current_ = false;
    program_->on_new_data_file(*this);
    open_context = 1;
    std::string path = resolve_path(data_file, where::kDataFile);
    std::optional<std::string> bytes = read_file(path, where::kDataFile);
    if (!bytes) {
      // A missing data file is created empty and opened again.
      create_empty_file(path, where::kDataFile);
      bytes = read_file(path, where::kDataFile);
      if (!bytes) fail(error::kFileNotFound, where::kDataFile, data_file);
    }
    open_context = 0;
    screen.clear_status_line();
    analyses.clear();
    analyses = read_analyses(
        *bytes,
        [this](int i) {
          screen.locate(kRows, 1);
          screen.print(format_using("Reading Record No. ###", {static_cast<double>(i)}));
          // No key is awaited while records are read, so the screen has to be shown here for the
          // counter to become visible.
          keyboard.console().show(screen.cells(), screen.cursor());
        },
        data_file);
    screen.clear_status_line();
    data_current_ = true;
  }
  // The code table: distinct codes in order of first appearance.
  std::vector<std::pair<std::string, int>> table;
  // Records with codes A, B, A give the table A 2, B 1.
  for (const AnalysisRecord& r : analyses) {
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == r.code; });
    if (it == table.end())
      table.emplace_back(r.code, 1);
    else
      ++it->second;
  }
  // Comes after the data file's own context is reset, so a failure here is reported as one of the
  // Sample Code File.
  load_sample_code_file();
  screen.locate(6, 24);
  screen.print_line(format_using("There are ### entries in the file.", {static_cast<double>(analyses.size())}));
  screen.print_line();
  screen.locate(8, 28);
  screen.print_line("Min. code       # of entries");
  screen.print_line();
  for (const auto& [code, count] : table) {
    screen.print(std::string(31, ' ') + code);
    screen.print_line(format_using("            ###", {static_cast<double>(count)}));
  }
  screen.print_line();
  screen.print_line("                              Use this file (Y/N)?");
  return keyboard.yes_no();
}

// Lets the user pick records from a list that wraps around from the last to the first. Returns
// record numbers, counted from 1, in the order they were picked; a record picked twice appears
// twice and is processed twice.
std::vector<int> Shell::scroller() {
  const int n = static_cast<int>(analyses.size());
  std::vector<int> selection;
  screen.cls();
  screen.locate(kRows, 1);
  screen.set_reverse(true);
  screen.print(std::string{'\0', '\x18', '\x19'});
  screen.print("    Move cursor       +  Advance 20       X  Select entry      Esc  Done    ");
  screen.set_reverse(false);
  // Handled apart because the wrap-around below divides by the number of records.
  if (n == 0) {
    // Nothing to pick: only Esc does anything.
    while (keyboard.wait() != keys::kEsc) {
    }
    screen.cls();
    return selection;
  }
  // With 30 records, 29 gives 30 and 30 gives 1. With 3 records, the 24 rows show 1, 2, 3 over and
  // over.
  auto next = [n](int r) { return r % n + 1; };
  // Must follow every change of the list on the screen, since X takes the record number from here
  // and not from the text of the row.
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
  // Fills rows 1 to 24 starting with the record `first` and returns the record on row 24: from 1
  // in a file of 30 records it returns 24.
  auto fill_from = [&](int first) {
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
    screen.locate(pointer, 1);
  };
  draw_pointer(26);
  for (;;) {
    Key k = keyboard.wait();
    if (k == keys::kUp) {
      // The list does not scroll backwards: Up on the top row does nothing.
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
      draw_pointer(' ');
      screen.locate(24, 1);
      screen.line_end();  // rows 1 to 24 move up by one
      // Keeps the record numbers in step with the scrolled rows; list_line then replaces the last
      // entry, which the rotation filled with the old top row.
      std::rotate(shown.begin(), shown.begin() + 1, shown.end());
      bottom = next(bottom);
      list_line(24, bottom, false);
      draw_pointer(26);
    } else if (k == Key::ch('+')) {
      if (n <= 25) continue;
      // The new page starts three records before the old bottom one: with 30 records, bottom 24
      // gives top 21, and bottom 2 gives 29. Adding n before the second remainder is needed
      // because the first one can be negative, here -2.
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
      selection.push_back(shown[static_cast<std::size_t>(pointer - 1)]);
      screen.locate(pointer, 60);
      screen.print("input");
      keyboard.console().beep();
      screen.locate(pointer, 1);
    } else if (k == keys::kEsc) {
      screen.cls();
      return selection;
    }
  }
}

// Processes the chosen records in order. An unknown code skips just that record, after a key
// press; too few values, or a failure inside the program, throws and ends the whole batch.
void Shell::batch(const std::vector<int>& selection) {
  if (selection.size() >= 2) {
    screen.cls();
    screen.locate(5, 20);
    screen.print_line(format_using("You are batch processing ### analyses", {static_cast<double>(selection.size())}));
    screen.locate(8, 20);
    screen.print_line("Hit any key to continue!");
    keyboard.wait_any();
  }
  for (int record : selection) {
    const AnalysisRecord& rec = analyses[static_cast<std::size_t>(record - 1)];
    screen.cls();
    std::optional<std::vector<std::string>> labels = lookup_code(code_lines, rec.code);
    screen.cls();
    if (!labels) {
      // No code line names this analysis's columns: it is skipped, and the
      // user is told so.
      screen.locate(10, 1);
      screen.print_line("Sample code \"" + rec.code + "\" of analysis " + rec.name + " (record " +
                        std::to_string(record) + ")");
      screen.print_line("has no code line in the Sample Code File " + sample_code_file + ": analysis skipped.");
      screen.locate(14, 23);
      screen.print("Hit any key to continue!");
      keyboard.wait_any();
      screen.cls();
      continue;
    }
    screen.locate(10, 27);
    screen.print("Processing analysis: " + rec.name);
    keyboard.console().show(screen.cells(), screen.cursor());
    // Each label needs a value, because the loop below reads one value per label. A record with 10
    // values under a code of 12 columns stops here; surplus values are allowed and not copied.
    if (static_cast<std::size_t>(rec.value_count()) < labels->size())
      fail(error::kIllegalFunctionCall, where::kDataFile,
           data_file + ", record " + std::to_string(record) + ", holds " + std::to_string(rec.value_count()) +
               " values; code " + rec.code + " names " + std::to_string(labels->size()) + " columns");
    CurrentAnalysis a;
    a.record = record;
    a.code = rec.code;
    a.name = rec.name;
    a.labels = *labels;
    for (std::size_t k = 0; k < labels->size(); ++k) a.values.push_back(rec.value(static_cast<int>(k)));
    a.attributes = rec.attributes;
    a.data_file = data_file;
    program_->analysis(*this, a);
  }
}

// One pass from the first questions to the end of the batch. Refusing the file asks for a name
// again, and before_data_file is repeated then only if the program wants its questions asked anew.
void Shell::run() {
  keyboard.console().set_picture(nullptr);
  screen.set_reverse(false);
  screen.cls();
  program_->before_data_file(*this);
  std::vector<int> selection;
  for (;;) {
    if (select_data_file()) {
      screen.print_line();
      screen.print_line("                              Run all the data (Y/N)?");
      if (keyboard.yes_no()) {
        // All records, numbered from 1 as in scroller, so batch treats both kinds of selection
        // alike.
        for (int i = 1; i <= static_cast<int>(analyses.size()); ++i) selection.push_back(i);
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

void Shell::recover_printer() {
  // What was printed before the failure reaches the paper, as it did on the
  // old printer; a printer that fails again is left for the next print.
  try {
    printer.flush();
  } catch (const ProgramError&) {
  }
}

// Clears the picture first, since the console would go on showing it in place of the message. The
// message stays until a key is pressed, and the caller then returns to the menu.
void Shell::error_handler(int code, int line, const std::string& detail) {
  screen.set_reverse(false);
  keyboard.console().set_picture(nullptr);
  // The open-file context says which file a "not found" is about; it is
  // used up here, so that a later failure elsewhere is not taken for it.
  const int context = open_context;
  open_context = 0;
  if (code == error::kFileNotFound && context == 2) {
    screen.cls();
    screen.locate(5, 26);
    screen.print("Sample Code File not found!");
  } else if (code == error::kFileNotFound) {
    screen.cls();
    screen.locate(5, 32);
    screen.print("File not found!");
  } else {
    screen.cls();
    screen.locate(5, 28);
    screen.print_line(format_using("Error ####", {static_cast<double>(code)}));
    screen.print_line(" in line " + format_number_field(line, 5, -1) + "!");
  }
  if (!detail.empty()) {
    // One screen line holds 80 characters; the rest of a longer detail is cut.
    std::string d = detail.substr(0, 80);
    screen.locate(8, centred_column(static_cast<int>(d.size())) + 1);
    screen.print(d);
  }
  screen.locate(10, 23);
  screen.print("Hit any key to return to main menu!");
  keyboard.wait_any();
}

// Each turn of the outer loop is one life of the program with a Shell of its own. The inner loop
// serves the menu until Esc ends everything or a finished run asks for a restart.
int run_shell(Platform& platform, const ProgramInfo& info) {
  std::optional<std::string> carried_data_file;
  for (;;) {
    Shell shell(platform, info);
    if (carried_data_file) {
      shell.data_file = *carried_data_file;
      // The program must take its saved items before remove_all deletes the work files.
      shell.program_->load_work(WorkFiles{});
      WorkFiles::remove_all();
    }
    // Start-up: text mode, Caps Lock on, screen cleared, hand-off area read,
    // print-screen reminder.
    platform.console->set_picture(nullptr);
    shell.keyboard.set_caps_lock(true);
    shell.screen.cls();
    shell.read_handoff();
    if (!shell.reminder()) return 0;
    bool restart = false;
    while (!restart) {
      shell.main_menu_screen();
      Key k = shell.keyboard.wait();
      if (k == keys::kEsc) {
        shell.screen.cls();
        return 0;
      }
      // Other keys just draw the menu again.
      if (k != Key::ch('S') && k != Key::ch('R')) continue;
      try {
        if (k == Key::ch('S')) {
          shell.change_sample_code_file();
          continue;
        }
        shell.run();
        if (info.end_of_run == EndOfRun::kRestart) {
          // Restart through work files: the items that survive, then every
          // variable of the program starts afresh.
          WorkFiles wf;
          // For "B:ROCKS.DAT" file 1 holds "ROCKS.DAT", file 2 "B" and file 3 the whole name;
          // without a drive, file 2 is an empty line.
          wf.write_line(1, without_drive(shell.data_file));
          wf.write_line(2, shell.data_file.substr(0, has_drive(shell.data_file) ? 1 : 0));
          wf.write_line(3, shell.data_file);
          shell.program_->save_work(wf);
          std::optional<std::string> name = wf.read_line(3);
          carried_data_file = name.value_or("");
          // Set last, so a failure while the work files are written leads back to the menu of the
          // present Shell, with its data still loaded.
          restart = true;
        }
      } catch (const ProgramError& e) {
        // Flushed before the message, because error_handler waits for a key and buffered print
        // would be held up until then.
        shell.recover_printer();
        shell.error_handler(e.code, e.line, e.detail);
      } catch (const std::exception& e) {
        // Not a failure of the program's own kind (out of memory, a library
        // fault): still reported, and the program goes on.
        shell.recover_printer();
        shell.error_handler(error::kUnexpected, 0, e.what());
      }
    }
  }
}

// The platform layer handles the command line and builds the Platform; the shell runs inside its
// callback.
int program_main(int argc, char** argv, const ProgramInfo& info) {
  return run_platform_main(argc, argv, [&](Platform& p) { run_shell(p, info); });
}

}  // namespace tessera
