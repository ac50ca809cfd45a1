#include "regression/editor.h"

#include <algorithm>
#include <cctype>

#include "core/format.h"
#include "shell/keyboard.h"
#include "core/failure.h"
#include "platform/files.h"
#include "regression/edit_lines.h"
#include "stacklang/subfile.h"

namespace tessera::regression {

namespace {

constexpr int kWhere = 6000;  // statement location of the subroutine files

bool has_drive(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }
std::string without_drive(const std::string& name) { return has_drive(name) ? name.substr(2) : name; }

void write_subroutine_file(Drives& drives, const std::string& name, const std::vector<std::string>& lines) {
  drives.write(drives.resolve(name, kWhere), stacklang::write_sub(lines), kWhere);
}

bool subroutine_file_exists(Drives& drives, const std::string& name) {
  return drives.read(drives.resolve(name, kWhere), stacklang::kMaxSubFileBytes, kWhere).has_value();
}

// The full-screen editor over one subroutine.
class Editor {
 public:
  Editor(Shell& shell, SubroutineNames& names, EditLines lines)
      : shell_(shell), names_(names), s_(shell.screen), kb_(shell.keyboard), lines_(std::move(lines)) {}

  // The key loop; returns after the save dialog.
  void edit(const std::string& note);

 private:
  void draw();
  void draw_row(int row);
  void move_pointer(int row);
  int step_at(int row) const;  // read back from the screen, columns 4 to 6
  void up();
  void down();
  void enter(char letter);
  void commit();
  void restore_row() { draw_row(row_); }
  void listing();
  bool save_anyway();
  void save();
  void show_on_row_24(const std::string& text);
  void message(const std::string& text);

  Shell& shell_;
  SubroutineNames& names_;
  Screen& s_;
  Keyboard& kb_;
  EditLines lines_;
  int top_ = 1;
  int row_ = kFirstRow;
};

void Editor::draw_row(int row) {
  s_.locate(row, 1);
  s_.print(std::string(19, ' '));
  s_.locate(row, 1);
  const int step = step_on_row(top_, row);
  s_.print(step_row(step, lines_.line(step), row == row_));
}

void Editor::draw() {
  for (int row = kFirstRow; row <= kLastRow; ++row) draw_row(row);
  s_.locate(1, 2);
  s_.print("SUBROUTINE EDITOR");
  s_.locate(row_, 8);
}

void Editor::move_pointer(int row) {
  s_.locate(row_, 8);
  s_.put_char(' ');
  row_ = row;
  s_.locate(row_, 8);
  s_.put_char(kPointer);
  s_.locate(row_, 8);
}

int Editor::step_at(int row) const {
  int step = 0;
  for (int c = 4; c <= 6; ++c) {
    const unsigned char ch = s_.char_at(row, c);
    if (ch >= '0' && ch <= '9') step = step * 10 + (ch - '0');
  }
  return step;
}

void Editor::up() {
  if (row_ == kFirstRow) {
    top_ = wrap_step(top_ - 1);
    draw();
  } else {
    move_pointer(row_ - 1);
  }
}

void Editor::down() {
  if (row_ == kLastRow) {
    top_ = wrap_step(top_ + 1);
    draw();
  } else {
    move_pointer(row_ + 1);
  }
}

// The entry of one line on the cursor row: the type letter at column 10, the
// text typed from column 12 over what the row showed.
void Editor::enter(char letter) {
  s_.locate(row_, kTypeColumn);
  s_.put_char(static_cast<unsigned char>(letter));
  const int width = text_width(letter);
  int typed = 0;
  for (;;) {
    s_.locate(row_, kTextColumn + typed);
    const Key k = kb_.wait();
    if (k == keys::kEnter) {
      commit();
      return;
    }
    if (k == keys::kDel || (k == keys::kBackspace && typed == 0)) {
      // Cancelled: the line is unchanged, and the row shows it so.
      restore_row();
      return;
    }
    if (k == keys::kBackspace) {
      --typed;
      s_.locate(row_, kTextColumn + typed);
      s_.put_char(' ');
      continue;
    }
    if (k.is_extended() || k.code < 32 || k.code > 95 || typed >= width) continue;
    s_.put_char(static_cast<unsigned char>(k.code));
    ++typed;
  }
}

// The line is rebuilt from what the row shows, so characters that were not
// typed over stay part of the text.
void Editor::commit() {
  const char letter = static_cast<char>(s_.char_at(row_, kTypeColumn));
  const int last = letter == 'o' ? kTextColumn + 4 : kTextColumn + 7;
  std::string text;
  for (int c = kTextColumn; c <= last; ++c) text += static_cast<char>(s_.char_at(row_, c));
  if (letter == 'o' && !operation_accepted(text)) {
    kb_.console().beep();
    restore_row();
    return;
  }
  std::string line = std::string(1, letter) + " " + text;
  line.resize(stacklang::kLineLength, ' ');
  lines_.set_line(step_at(row_), std::move(line));
  draw_row(row_);
  down();
}

// Ctrl+F1: the lines up to the first empty one on the printer (line 1 always).
void Editor::listing() {
  Printer& p = shell_.printer;
  p.print_line();
  p.print_line();
  p.print_line("Kurvamix Subroutine Listing");
  p.print_line();
  const int n = std::max<int>(1, static_cast<int>(lines_.to_save().size()));
  for (int i = 1; i <= n; ++i) {
    p.print(plain_integer(i));
    p.next_zone();
    p.print_line(lines_.line(i));
  }
  p.print_line();
  p.print_line();
  p.finish();
}

void Editor::show_on_row_24(const std::string& text) {
  s_.locate(24, 1);
  s_.print(std::string(79, ' '));
  s_.locate(24, 1);
  s_.print(text.substr(0, 79));
}

void Editor::message(const std::string& text) {
  show_on_row_24(text);
  kb_.console().beep();
}

// A save keeps the lines before the first empty one.  When lines in use
// follow an empty line, leaving asks first: N goes back to the editor with
// every line kept, Y saves as written.
bool Editor::save_anyway() {
  const int gap = lines_.first_gap();
  if (gap == 0) return true;
  show_on_row_24(format_using("LINES AFTER EMPTY LINE ### WILL NOT BE SAVED - SAVE ANYWAY (Y/N)?",
                              {static_cast<double>(gap)}));
  const bool yes = kb_.yes_no();
  show_on_row_24({});
  return yes;
}

// Esc: name and drive on row 25, then the file.  An empty name or drive is
// asked again; an empty subroutine does not replace an existing file; a file
// that cannot be written is reported here and asked again, so the lines
// typed are not lost on the way back to the main menu.
void Editor::save() {
  for (;;) {
    s_.clear_status_line();
    s_.locate(kRows, 13);
    const std::string name = read_line(kb_, "Subroutine name", PromptForm::kNormal, true);
    s_.locate(kRows, 47);
    const std::string drive = read_line(kb_, "Drive (A or B)", PromptForm::kNormal, true);
    if (name.empty() || drive.empty()) {
      kb_.console().beep();
      continue;
    }
    const std::string full = drive + ":" + stacklang::sub_file_name(name);
    const std::vector<std::string> lines = lines_.to_save();
    try {
      if (lines.empty() && subroutine_file_exists(shell_.drives(), full)) {
        message("AN EMPTY SUBROUTINE IS NOT SAVED OVER " + full + " - HIT ANY KEY");
        kb_.wait_any();
      } else {
        write_subroutine_file(shell_.drives(), full, lines);
      }
    } catch (const ProgramError& e) {
      message(format_using("ERROR ## ", {static_cast<double>(e.code)}) + e.detail + ": NOT SAVED");
      continue;
    }
    names_.current = names_.last = full;
    return;
  }
}

void Editor::edit(const std::string& note) {
  s_.cls();
  top_ = 1;
  row_ = kFirstRow;
  draw();
  if (!note.empty()) message(note);
  for (;;) {
    s_.locate(row_, 8);
    const Key k = kb_.wait();
    if (k == keys::kUp) {
      up();
    } else if (k == keys::kDown) {
      down();
    } else if (k == keys::kHome) {
      move_pointer(kFirstRow);
    } else if (k == keys::kEnd) {
      move_pointer(kLastRow);
    } else if (k == keys::kPgUp) {
      top_ -= 15;
      if (top_ < 1) top_ += kSteps;
      draw();
    } else if (k == keys::kPgDn) {
      top_ += 15;
      if (top_ > kSteps) top_ -= kSteps;
      draw();
    } else if (k == keys::kIns) {
      if (!lines_.insert(step_at(row_))) kb_.console().beep();
      draw();
    } else if (k == keys::kDel) {
      lines_.remove(step_at(row_));
      draw();
    } else if (k == keys::kCtrlF1) {
      try {
        listing();
      } catch (const ProgramError& e) {
        // The lines stay in the editor; the listing can be asked again.
        message(format_using("ERROR ## ", {static_cast<double>(e.code)}) + e.detail);
      }
    } else if (k == Key::ch('D') || k == Key::ch('C') || k == Key::ch('O') || k == Key::ch('N')) {
      enter(static_cast<char>(k.code - 'A' + 'a'));
    } else if (k == keys::kEsc) {
      if (!save_anyway()) continue;
      save();
      s_.cls();
      return;
    }
  }
}

}  // namespace

std::string ask_subroutine_to_load(Shell& shell, SubroutineNames& names) {
  Screen& s = shell.screen;
  Keyboard& kb = shell.keyboard;
  Console& console = kb.console();
  s.cls();
  for (;;) {
    s.locate(23, 14);
    s.print("Subroutine name");
    const std::string typed = read_line(kb, "", PromptForm::kNormal, true);
    std::string name;
    if (!typed.empty()) {
      name = typed == "DIR" ? typed : stacklang::sub_file_name(typed);
    } else if (!names.last.empty()) {
      name = without_drive(names.last);
      s.locate(23, 31);
      s.print(name);
    } else {
      console.beep();
      s.cls();
      continue;
    }
    // The drive: one character, or empty for the default's.
    std::string drive;
    for (;;) {
      s.locate(23, 45);
      s.print(std::string(kColumns - 45, ' '));
      s.locate(23, 45);
      drive = read_line(kb, "Drive (A or B)", PromptForm::kNormal, true);
      if (drive.size() > 1) continue;
      if (!drive.empty()) break;
      if (has_drive(names.last)) {
        drive = names.last.substr(0, 1);
        s.locate(23, 61);
        s.print(drive);
        break;
      }
      console.beep();
    }
    if (typed == "DIR") {
      // The listing stays on the screen above the name asked again.
      s.line_end();
      s.line_end();
      shell.list_directory(drive[0]);
      s.locate(24, 79);
      s.line_end();
      s.line_end();
      continue;
    }
    const std::string full = stacklang::sub_file_name(drive + ":" + name);
    names.current = names.last = full;
    return full;
  }
}

std::optional<std::vector<std::string>> read_subroutine_file(Drives& drives, const std::string& name) {
  std::optional<std::string> image = drives.read(drives.resolve(name, kWhere), stacklang::kMaxSubFileBytes, kWhere);
  if (!image) return std::nullopt;
  return stacklang::read_sub(*image).lines;
}

void edit_subroutines(Shell& shell, SubroutineNames& names) {
  Screen& s = shell.screen;
  Keyboard& kb = shell.keyboard;
  s.cls();
  kb.set_caps_lock(true);
  s.locate(2, 27);
  s.print("****** STACK  EDITOR ******");
  s.locate(6, 27);
  s.print("Your choices are as follows:");
  s.locate(9, 28);
  s.print("N    Make a New subroutine");
  s.locate(11, 28);
  s.print("E    Edit an old subroutine");
  s.locate(13, 27);
  s.print("ESC   Exit to initial menu");
  s.locate(1, 1);
  for (;;) {
    const Key k = kb.wait();
    if (k == keys::kEsc) return;
    if (k == Key::ch('N')) {
      Editor(shell, names, EditLines{}).edit({});
      return;
    }
    if (k == Key::ch('E')) {
      const std::string name = ask_subroutine_to_load(shell, names);
      // A name that no file has yet opens an empty subroutine under it.
      std::vector<std::string> lines = read_subroutine_file(shell.drives(), name).value_or(std::vector<std::string>{});
      const stacklang::Translation t = stacklang::translate(lines);
      std::string note;
      if (!t.runnable()) {
        note = "STEP " + std::to_string(t.issues.front().line) + ": " + t.issues.front().what + " - IT CANNOT BE RUN";
        for (char& c : note) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      Editor(shell, names, EditLines(lines)).edit(note);
      return;
    }
  }
}

}  // namespace tessera::regression
