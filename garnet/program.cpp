#include "garnet/program.h"

#include "shell/storage.h"
#include "garnet/garnet.h"
#include "garnet/page.h"

namespace tessera::garnet {

namespace {

const StoreParameters kEndMemberFile{.code = "GEM",
                                     .row25_prefix = " Default Target File: ",
                                     .row25_suffix = " ",
                                     .centring_width = 26,
                                     .prompt = "END MEMBER FILE"};

class GarnetProgram : public Program {
 public:
  void before_data_file(Shell& shell) override {
    Screen& s = shell.screen;
    s.print_line("     DO YOU WANT TO COMPUTE STOCHIOMETRIC FE2 AND FE3 FROM THE DATA? (Y/N)");
    compute_iron_ = iron_answer(shell.keyboard);
    s.print_line();
    s.print_line("       Do you want to store computed garnet end member components? (Y/N)");
    store_ = shell.keyboard.yes_no();
    s.cls();
    results_.start();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    if (compute_iron_) {
      // The line does not fit behind "Processing analysis: " and its name:
      // it starts on the next row.
      shell.screen.line_end();
      shell.screen.print_line("                               COMPUTING - STAND BY");
      shell.keyboard.console().show(shell.screen.cells(), shell.screen.cursor());
    }
    const Result r = compute(a, compute_iron_);
    for (const std::string& line : page(r, a.name)) shell.printer.print_line(line);
    shell.printer.page_eject();
    if (store_) results_.append(a.name, stored_values(r));
  }

  // Reached only when the whole batch went through: a failure leaves the
  // batch for the error handler, and nothing of it is stored.
  void after_batch(Shell& shell) override {
    if (store_) results_.store(shell, kEndMemberFile);
  }

 private:
  // Y or y computes the iron, N or n takes it as analysed; any other key
  // beeps and is ignored, so the page's columns always match what was done.
  static bool iron_answer(Keyboard& kb) {
    for (;;) {
      const Key k = kb.wait();
      if (k == Key::ch('Y') || k == Key::ch('y')) return true;
      if (k == Key::ch('N') || k == Key::ch('n')) return false;
      kb.console().beep();
    }
  }

  bool compute_iron_ = false;
  bool store_ = false;
  StoredResults results_;
};

}  // namespace

const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVPYRALS",
      .summary = "garnet formula on 12 oxygens, ferric iron by charge balance, and the six end members",
      .reminder = {},
      .end_of_run = EndOfRun::kReturn,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<GarnetProgram>(); },
      .print_statement = 3500,
  };
  return info;
}

}  // namespace tessera::garnet
