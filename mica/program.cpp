/*
 * Connects the mica calculation to the shell through the hooks of one Program. The yes/no answer
 * taken before the data file decides whether each analysis, once computed and printed, is also
 * collected, and whether the collection is stored after the batch.
 */
#include "mica/program.h"

#include "shell/storage.h"
#include "mica/mica.h"
#include "mica/page.h"

namespace tessera::mica {

namespace {

const StoreParameters kCationFile{.code = "CAT",
                                  .row25_prefix = " Default Target File: ",
                                  .row25_suffix = " ",
                                  .centring_width = 26,
                                  .prompt = "CATION FILE"};

class MicaProgram : public Program {
 public:
  void before_data_file(Shell& shell) override {
    shell.screen.print_line();
    shell.screen.print_line("                   DO YOU WANT TO STORE COMPUTED CATIONS?(Y/N)");
    store_ = shell.keyboard.yes_no();
    // Called whatever the answer, and before the first append() of the batch.
    results_.start();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    shell.screen.line_end();  // ends the "Processing analysis: " line
    const Result r = compute(a);
    for (const std::string& line : page(r, a.name)) shell.printer.print_line(line);
    shell.printer.page_eject();
    // Comes after the printing, so an analysis whose page throws is not collected.
    if (store_) results_.append(a.name, stored_values(r));
  }

  // Reached only when the whole batch went through: a failure leaves the
  // batch for the error handler, and nothing of it is stored.
  void after_batch(Shell& shell) override {
    if (store_) results_.store(shell, kCationFile);
  }

 private:
  bool store_ = false;
  StoredResults results_;
};

}  // namespace

// The record is built on the first call and the reference stays valid afterwards; make_program
// gives a new MicaProgram each time, with store_ false until the question is answered.
const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVLAYERS",
      .summary = "mica formula on 22 oxygens with tetrahedral and octahedral aluminium",
      .reminder = {},
      .end_of_run = EndOfRun::kReturn,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<MicaProgram>(); },
      .print_statement = 4250,
  };
  return info;
}

}  // namespace tessera::mica
