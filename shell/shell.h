// The program shell every program of the suite runs in.  A program describes
// itself (ProgramInfo: title, print-screen reminder, end of run, how analyses
// are chosen) and supplies a Program with its questions, its computation per
// analysis and its after-batch step; the shell owns the start-up sequence, the
// hand-off area, the main menu, the data file and sample code file dialogues,
// the selection of analyses, the batch loop, the restart through work files
// and the one common error handler.  What the runs leave for the next is the
// ProgramState, which programs read and only the shell changes.  A program
// whose menu, run or error report differs overrides that one hook and builds
// it from the shell's public steps; a program without a batch (the import)
// uses the start-up sequence and the dialogues alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/failure.h"
#include "core/datafile.h"
#include "shell/keyboard.h"
#include "platform/platform.h"
#include "shell/printer.h"
#include "shell/screen.h"

namespace tessera {

class Shell;

// The work files TEMP1.TMP to TEMP5.TMP in the current directory, which carry
// a program's items over its restart.  Items are text lines, or records of
// raw bytes where a program keeps a packed record.
class WorkFiles {
 public:
  explicit WorkFiles(Drives& drives) : drives_(drives) {}
  void write_line(int n, std::string_view text) const;
  void write_record(int n, std::string_view bytes) const;
  std::optional<std::string> read_line(int n) const;
  std::optional<std::string> read_record(int n, std::size_t length) const;
  // Deletes exactly TEMP1.TMP .. TEMP5.TMP and no other file.
  void remove_all() const;
  static std::string path(int n);
  // The most bytes a work file is read with: an item is a line or a record.
  static constexpr std::size_t kMaxBytes = 64 * 1024;

 private:
  Drives& drives_;
};

// Which file a "not found" is about: the error handler tells the sample code
// file apart from every other file.
enum class OpenFile { kNone, kDataFile, kSampleCodeFile };

// What the runs of a program leave for the next: the current files, the
// analyses read and the lines of the sample code file.  Programs read it;
// only the shell's own methods change it.
class ProgramState {
 public:
  const std::string& sample_code_file() const { return sample_code_file_; }
  bool codes_loaded() const { return codes_loaded_; }
  const std::vector<std::string>& code_lines() const { return code_lines_; }
  const std::string& data_file() const { return data_file_; }  // "X:NAME", empty before the first run
  const std::vector<AnalysisRecord>& analyses() const { return analyses_; }
  OpenFile open_file() const { return open_file_; }

 private:
  friend class Shell;
  std::string sample_code_file_;
  bool codes_loaded_ = false;
  std::vector<std::string> code_lines_;
  std::string data_file_;
  std::vector<AnalysisRecord> analyses_;
  OpenFile open_file_ = OpenFile::kNone;
  bool data_current_ = false;  // the analyses in memory are the whole of data_file_
};

// What the main menu does with a key.
enum class MenuChoice {
  kNone,            // nothing: the key is ignored
  kRun,             // the run of the program
  kSampleCodeFile,  // the sample code file change
  kExit,            // the program ends
  kShowMenu,        // the program did its own thing; the menu is shown again
};

class Program {
 public:
  virtual ~Program() = default;
  // After "R" and the screen reset, before the data file entry.
  virtual void before_data_file(Shell&) {}
  // After the data file entry, when the file is about to be read anew.
  virtual void on_new_data_file(Shell&) {}
  // With Selection::kPick: after "Use this file (Y/N)?" is answered "Y", before
  // the scroller opens.
  virtual void before_selection(Shell&) {}
  // After the selection, before the batch loop.
  virtual void before_batch(Shell&) {}
  // After the batch message (shown for two or more analyses), before the
  // first analysis.
  virtual void after_batch_message(Shell&) {}
  virtual void analysis(Shell& shell, const CurrentAnalysis& a) = 0;
  // Asked after each analysis: true ends the batch there (a program that
  // needs a fixed number of analyses, counting only those it was handed).
  virtual bool batch_done() const { return false; }
  // After the last analysis (storing, group diagrams).
  virtual void after_batch(Shell&) {}
  // Restart variant: the program's own items, beyond the data file name.
  virtual void save_work(const WorkFiles&) {}
  virtual void load_work(const WorkFiles&) {}

  // A program with a main menu of its own draws it and takes its keys here;
  // by default the shell's menu (S, R, Esc).  A failure in a key's own work
  // (kShowMenu) reaches report_error like a failure of the run.
  virtual void show_main_menu(Shell& shell);
  virtual MenuChoice menu_choice(Shell& shell, Key key);
  // "R" at the main menu; by default the shell's run (questions, data file,
  // selection, batch).  A program whose run differs builds it from the
  // shell's steps.
  virtual void run(Shell& shell);
  // A program with an error report of its own shows it here; by default the
  // common error handler.  Both end at the main menu.
  virtual void report_error(Shell& shell, const ProgramError& e);
};

enum class EndOfRun {
  kReturn,      // back to the main menu, the loaded file kept
  kRestart,     // restart through the work files TEMP1.TMP .. TEMP5.TMP
  // Restart with every variable of the program reset and no work files:
  // start-up goes on from the hand-off area (no print-screen reminder), so
  // the current data file is empty again and the sample code file is read
  // anew.  Until then a run that names the current data file again uses the
  // analyses in memory, as kReturn does.
  kFreshStart,
};

// How the analyses of a run are chosen after "Use this file (Y/N)?".
enum class Selection {
  kRunAllOrPick,  // "Run all the data (Y/N)?", else the scroller
  kPick,          // the scroller directly, after the program's before_selection
};

// How the code table and "Use this file (Y/N)?" are laid out.  The default
// stands at the top of the cleared screen: the count at row 6, column 24, an
// empty line, the heading on row 8, an empty line, one row per code, an empty
// line and the question.  With `scroll_lines` the table grows from the bottom
// instead: that many line ends on row 24, then the count at `count_column` of
// row 24 and the rest line by line, scrolling up.
struct CodeTableLayout {
  int scroll_lines = 0;
  int count_row = 6;
  int count_column = 24;
  std::string count = "There are ### entries in the file.";
  std::string no_entries = {};  // instead of the count for an empty file; empty: the count with 0
  std::string heading = std::string(27, ' ') + "Min. code       # of entries";
  int code_indent = 31;  // blanks before each code
  std::string entries = "            ###";
  bool empty_line_before_question = true;
  std::string question = "                              Use this file (Y/N)?";
};

struct ProgramInfo {
  std::string name = {};                   // "KVOXYNRM"
  std::string summary = {};                // one line for --help and the launcher
  std::vector<std::string> reminder = {};  // print-screen reminder lines; empty: none
  EndOfRun end_of_run = EndOfRun::kReturn;
  // When the user answers "N" to "Use this file (Y/N)?": true asks the
  // program's own questions again, false goes straight to the data file entry.
  bool reask_questions = true;
  std::function<std::unique_ptr<Program>()> make_program = {};  // empty: a program without a batch
  Selection selection = Selection::kRunAllOrPick;
  // The sample code file name a hand-off area that is not valid is
  // initialised with.
  std::string default_sample_code_file = "CODES     ";
  // The reminder comes before the hand-off area is read.
  bool reminder_before_handoff = false;
  // The batch message "You are batch processing ..." for two or more analyses.
  bool batch_message = true;
  CodeTableLayout code_table = {};
  // The statement location of the program's printing, which the error
  // handler shows when the printer fails.
  int print_statement = 0;
};

// Statement locations shown by the common error handler for the shell's own
// failures.
namespace where {
inline constexpr int kSampleCodeFile = 1400;
inline constexpr int kDataFile = 1200;
inline constexpr int kDirectory = 1450;
inline constexpr int kWorkFiles = 1600;
}  // namespace where

// How the scroller marks and hands over a picked entry.
struct Picking {
  std::string mark = "input";  // written on the picked entry's row at column 60
  // Called for each pick at once (the entry is also kept in the selection).
  std::function<void(int record)> on_pick;
};

class Shell {
 public:
  Shell(Platform& platform, const ProgramInfo& info);

  Screen screen;
  Keyboard keyboard;
  Printer printer;

  const ProgramInfo& info() const { return info_; }
  Platform& platform() { return platform_; }
  // The drives of the platform, where every file of a program is.
  Drives& drives() { return *platform_.drives; }
  const ProgramState& state() const { return state_; }

  // --- the start-up sequence: text mode, Caps Lock on, screen cleared, the
  // hand-off area read, the print-screen reminder.  False when the user ends
  // the program at the reminder.  Without `with_reminder` the sequence goes
  // on from the hand-off area.
  bool start_up(bool with_reminder = true);

  // The hand-off area: read into the current sample code file name (an area
  // that is not valid is initialised), and written with a new name.
  void read_handoff();
  void write_handoff(const std::string& name);

  // --- dialogues shared by every program ---
  // File name entry on rows 23/24; returns drive + ":" + name.  `drive_column`
  // is where the "Drive (A or B)" prompt stands.
  std::string file_name_entry(std::string_view prompt, const std::string& current, int drive_column = 45);
  // The names of the files on `drive`, several to a line from the cursor on,
  // scrolling as needed.
  void list_directory(char drive);
  // Prints `text` on row 25 in reverse colours at `column`, without line end.
  void status_line(std::string_view text, int column);
  void load_sample_code_file();
  void change_sample_code_file(std::string_view prompt = "Sample Code File");
  // The shell's main menu screen.
  void main_menu_screen();
  // The common error handler; ends when a key is pressed.
  void error_handler(const ProgramError& e);

  // What the run writes besides the pages printed ("A:GARNETS.GEM stored
  // (7 analyses)"): told with them on the console when the run ends.
  void note_written(std::string what) { written_.push_back(std::move(what)); }

  // --- the steps of a run ---
  // The whole run: program questions, data file, selection, batch loop.
  void run();
  // The data file entry and, when it names another file, its reading.
  void choose_data_file();
  // The code table and "Use this file (Y/N)?" as ProgramInfo.code_table lays
  // them out; false for "N".
  bool code_table();
  // The scroller over the analyses in memory; the records picked, in order.
  std::vector<int> scroller(const Picking& picking = {});
  // The batch message, then each record of the selection bound and handed to
  // the program (a record whose code has no code line is skipped with a
  // message).
  void batch(const std::vector<int>& selection);
  // The record bound to the labels of its code line; nullopt when its code
  // has no code line.  A record with fewer values than labels fails.
  std::optional<CurrentAnalysis> bind(int record) const;

  // The target of a store now holds `image` (its host path `path`, typed as
  // `name`): when it is the current data file, the analyses in memory become
  // what the file now holds.
  void stored(const std::string& path, std::string_view image, const std::string& name);

 private:
  // The run's count of pages and its notes start; at its end (or its
  // failure) one line says what was written, when anything was.
  void begin_written();
  void tell_written();
  std::vector<std::string> written_;
  friend int run_shell(Platform&, const ProgramInfo&);
  // After a restart: the carried data file becomes current again.
  void resume(const std::string& data_file) { state_.data_file_ = data_file; }
  bool reminder();  // false: Esc ends the program
  void recover_printer();

  Platform& platform_;
  const ProgramInfo& info_;
  std::unique_ptr<Program> program_;
  ProgramState state_;
  // Shown on row 24 of the main menu until the first key there.
  std::string handoff_warning_;
};

// Runs the program on a platform until it ends; returns normally on Esc.
// ExitProgram from the console passes through.
int run_shell(Platform& platform, const ProgramInfo& info);

// main() of a program: the platform from the command line, then run_shell.
int program_main(int argc, char** argv, const ProgramInfo& info);

}  // namespace tessera
