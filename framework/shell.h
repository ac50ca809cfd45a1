// The program shell every program of the suite runs in.  A program describes
// itself (ProgramInfo: title, print-screen reminder, end of run) and supplies
// a Program with its questions, its computation per analysis and its
// after-batch step; the shell owns the start-up sequence, the hand-off area,
// the main menu, the data file and sample code file dialogues, the selection
// of analyses, the batch loop, the restart through work files and the one
// common error handler.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/analysis.h"
#include "framework/datafile.h"
#include "framework/keyboard.h"
#include "framework/platform/platform.h"
#include "framework/printer.h"
#include "framework/screen.h"

namespace tessera {

class Shell;

// The work files TEMP1.TMP to TEMP5.TMP in the current directory, which carry
// a program's items over its restart.  Items are text lines, or records of
// raw bytes where a program keeps a packed record.
class WorkFiles {
 public:
  void write_line(int n, std::string_view text) const;
  void write_record(int n, std::string_view bytes) const;
  std::optional<std::string> read_line(int n) const;
  std::optional<std::string> read_record(int n, std::size_t length) const;
  // Deletes exactly TEMP1.TMP .. TEMP5.TMP and no other file.
  static void remove_all();
  static std::string path(int n);
};

class Program {
 public:
  virtual ~Program() = default;
  // After "R" and the screen reset, before the data file entry.
  virtual void before_data_file(Shell&) {}
  // After the data file entry, when the file is about to be read anew.
  virtual void on_new_data_file(Shell&) {}
  // After the selection, before the batch loop.
  virtual void before_batch(Shell&) {}
  virtual void analysis(Shell& shell, const CurrentAnalysis& a) = 0;
  // After the last analysis (storing, group diagrams).
  virtual void after_batch(Shell&) {}
  // Restart variant: the program's own items, beyond the data file name.
  virtual void save_work(const WorkFiles&) {}
  virtual void load_work(const WorkFiles&) {}
};

enum class EndOfRun { kReturn, kRestart };

struct ProgramInfo {
  std::string name;                   // "KVOXYNRM"
  std::vector<std::string> reminder;  // print-screen reminder lines; empty: none
  EndOfRun end_of_run = EndOfRun::kReturn;
  // When the user answers "N" to "Use this file (Y/N)?": true asks the
  // program's own questions again, false goes straight to the data file entry.
  bool reask_questions = true;
  std::function<std::unique_ptr<Program>()> make_program;
};

// Statement locations shown by the common error handler for the shell's own
// failures.
namespace where {
inline constexpr int kSampleCodeFile = 1400;
inline constexpr int kDataFile = 1200;
inline constexpr int kDirectory = 1450;
inline constexpr int kWorkFiles = 1600;
}  // namespace where

class Shell {
 public:
  Shell(Platform& platform, const ProgramInfo& info);

  Screen screen;
  Keyboard keyboard;
  Printer printer;

  const ProgramInfo& info() const { return info_; }
  Platform& platform() { return platform_; }

  // --- state that lives between runs ---
  std::string sample_code_file;  // current sample code file name
  bool codes_loaded = false;
  std::vector<std::string> code_lines;
  std::string data_file;  // "X:NAME", empty before the first run
  std::vector<AnalysisRecord> analyses;
  int open_context = 0;  // 1 data file, 2 sample code file, 0 otherwise

  // --- dialogues shared by every program ---
  // File name entry on rows 23/24; returns drive + ":" + name.  `drive_column`
  // is where the "Drive (A or B)" prompt stands.
  std::string file_name_entry(std::string_view prompt, const std::string& current, int drive_column = 45);
  // Prints `text` on row 25 in reverse colours at `column`, without line end.
  void status_line(std::string_view text, int column);
  void load_sample_code_file();
  void change_sample_code_file();
  // Reads the hand-off area (initialising it when not valid) into
  // sample_code_file.
  void read_handoff();
  void write_handoff(const std::string& name);

  // The whole run: program questions, data file, selection, batch loop.
  void run();

 private:
  friend int run_shell(Platform&, const ProgramInfo&);
  bool select_data_file();  // false: the user answered "N" to "Use this file"
  std::vector<int> scroller();
  void batch(const std::vector<int>& selection);
  void error_handler(int code, int line, const std::string& detail);
  void recover_printer();
  void main_menu_screen();
  bool reminder();  // false: Esc ends the program

  Platform& platform_;
  const ProgramInfo& info_;
  std::unique_ptr<Program> program_;
  bool data_current_ = false;  // the analyses in memory are the whole of data_file
};

// Runs the program on a platform until it ends; returns normally on Esc.
// ExitProgram from the console passes through.
int run_shell(Platform& platform, const ProgramInfo& info);

// main() of a program: the platform from the command line, then run_shell.
int program_main(int argc, char** argv, const ProgramInfo& info);

}  // namespace tessera
