#include "import/program.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "shell/keyboard.h"
#include "core/mbf.h"
#include "core/failure.h"
#include "platform/files.h"
#include "shell/shell.h"
#include "shell/storage.h"
#include "import/ascii_list.h"

namespace tessera::import {

namespace {

// The import has no main menu and no batch: it uses the shell's start-up
// sequence, hand-off area and file name entry.
const ProgramInfo& info() {
  static const ProgramInfo i{.name = "KVIMPORT"};
  return i;
}

// A typed answer at a fixed place; an empty answer beeps and is asked again.
std::string ask(Shell& shell, int row, int column, std::string_view prompt,
                bool (*acceptable)(const std::string&) = nullptr) {
  for (;;) {
    shell.screen.locate(row, column);
    std::string answer = read_line(shell.keyboard, prompt, PromptForm::kNormal, true);
    if (!answer.empty() && (acceptable == nullptr || acceptable(answer))) return answer;
    shell.keyboard.console().beep();
    shell.screen.locate(row, column);
    shell.screen.print(std::string(static_cast<std::size_t>(81 - column), ' '));
  }
}

// A sample code of 1 to 3 characters; a shorter one is blank-padded in the
// records, as the code lookup pads it.
bool code_fits(const std::string& code) { return code.size() <= 3; }

void title_screen(Shell& shell) {
  shell.screen.cls();
  shell.screen.locate(1, 32);
  shell.screen.print_line("PROGRAM: KVIMPORT");
  shell.screen.print_line();
  shell.screen.print_line(
      "Reads ascii files whose first record is number of samples space number of ox-   ides, whose subsequent "
      "even numbered records contain sample IDs, and whose sub-");
  shell.screen.print_line(
      "sequent odd numbered records contain data for a series of oxides or elements,   separated by space(s), "
      "and writes ROCKBASE readable files");
  shell.screen.print_line();
  shell.screen.print_line("                           Press any key to continue");
  shell.keyboard.wait_any();
}

[[noreturn]] void list_fault(const std::string& file, const ListError& e) {
  fail(e.code, kImportLine, file + ", line " + std::to_string(e.line) + ": " + e.what);
}

void import_one_file(Shell& shell) {
  title_screen(shell);

  shell.screen.cls();
  const std::string name = ask(shell, 7, 15, "Input file name");
  const std::string drive = ask(shell, 7, 49, "Drive (A or B)");
  const std::string input = drive + ":" + name;
  Drives& drives = shell.drives();
  const std::optional<std::string> text = drives.read(drives.resolve(input, kImportLine), kMaxListBytes, kImportLine);
  if (!text) fail(error::kFileNotFound, kImportLine, "input file " + input + " not found");

  const std::string code = ask(shell, 9, 18, "What is the sample code (3 characters) ?", code_fits);

  shell.keyboard.console().set_picture(nullptr);
  shell.screen.set_reverse(false);
  shell.screen.cls();
  const std::vector<std::string> lines = split_lines(*text);
  Header header;
  try {
    header = read_header(lines);
  } catch (const ListError& e) {
    list_fault(input, e);
  }

  shell.screen.print("       YOUR INPUT FILE CONTAINS DATA FOR");
  shell.screen.next_zone();
  shell.screen.print(plain_number(header.announced_values));
  shell.screen.print_line("OXIDES/ELEMENTS");
  shell.screen.print_line();
  shell.screen.print_line("       DO YOU WANT TO APPEND ADDITIONAL OXIDES TO THE INPUT DATA (Y/N) ?");
  shell.screen.print_line();
  int appended = 0;
  if (shell.keyboard.yes_no()) {
    float na = read_number(shell.keyboard, "                       HOW MANY ADDITIONAL OXIDES ?");
    // A negative answer appends nothing; one beyond what a sample holds is
    // refused before it becomes an integer.
    std::optional<int> extra = whole_number(std::max(na, 0.0f), 0, kMaxValues);
    if (!extra || header.values + *extra > kMaxValues)
      fail(error::kSubscriptOutOfRange, kImportLine,
           std::to_string(header.values) + " values in " + input + " and" + plain_number(na) +
               "additional oxides make " +
               (extra ? std::to_string(header.values + *extra) : "more than " + std::to_string(kMaxValues)) +
               " values; a sample holds at most " + std::to_string(kMaxValues));
    appended = *extra;
  }

  // The whole list is read before the target is asked for, so a fault of the
  // list leaves no target file.
  std::vector<Sample> samples;
  try {
    samples = read_samples(lines, header);
  } catch (const ListError& e) {
    list_fault(input, e);
  }
  StoredResults results;
  results.start();
  for (Sample& s : samples) {
    s.values.insert(s.values.end(), static_cast<std::size_t>(appended), kNotAnalysed);
    // IDs longer than the 12 characters of a sample name keep their first 12.
    results.append(s.id.substr(0, 12), s.values, kImportLine);
  }

  std::string base = default_base(input);
  if (base.find('.') == std::string::npos) base = input + ".";
  const StoreParameters target{.code = code,
                               .row25_prefix = " Default Target File: ",
                               .row25_suffix = "",
                               .centring_width = 26,
                               .prompt = "TARGET FILE",
                               .drive_column = 48};
  results.store(shell, target, input, base);
}

}  // namespace

void run_import(Platform& platform) {
  for (;;) {
    Shell shell(platform, info());
    shell.start_up();

    import_one_file(shell);

    shell.screen.cls();
    shell.screen.locate(25, 1);
    shell.screen.print("PROCESS ANOTHER FILE ? (Y/N)");
    if (!shell.keyboard.yes_no()) {
      shell.screen.cls();
      return;
    }
  }
}

}  // namespace tessera::import
