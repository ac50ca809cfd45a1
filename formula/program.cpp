/*
 * Asks for the oxygen number, computes each analysis and prints it as one page. The shell drives
 * it: the question comes with a new data file, and the answer stays in the program object for each
 * analysis that follows, including a rerun of the same file. program_info() hands the shell the
 * settings and the factory for that object.
 */
#include "formula/program.h"

#include "elements/oxides.h"
#include "formula/formula.h"
#include "core/format.h"

namespace tessera::formula {

namespace {

class FormulaProgram : public Program {
 public:
  void on_new_data_file(Shell& shell) override {
    for (;;) {
      shell.screen.cls();
      oxygens_ = read_number(shell.keyboard, "ENTER NUMBER OF OXYGENS FOR FORMULA ATOM NORMALIZATION: ",
                             PromptForm::kExact);
      if (!(oxygens_ < 0.0f)) return;
      // No formula has a negative number of oxygens: beep and ask again.
      // 0 is accepted and gives its page of zeros.
      shell.keyboard.console().beep();
    }
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    const std::array<float, kOxides> amounts = elements::amounts_of(a, kTable);
    // Computing comes before any printing, so an analysis that fails with a ProgramError leaves no
    // partial page.
    Result r = compute(amounts, oxygens_);
    print_page(shell.printer, a.name, amounts, r);
  }

 private:
  void print_page(Printer& p, const std::string& name, const std::array<float, kOxides>& amounts, const Result& r) {
    p.print("SAMPLE NO.: ");
    p.next_zone();
    p.print_line(name);
    p.print_line();
    // plain_number() adds a blank on both sides, so 4 prints as "OXYGENS=  4 ".
    p.print_line("NUMBER OF OXYGENS= " + plain_number(oxygens_));
    p.print_line();
    p.print_line("OXIDES:                  FORMULA ATOMS:");
    p.print_line();
    // Absent oxides are printed as zeros too, which gives pages the same rows.
    for (int i = 0; i < kOxides; ++i)
      p.print_line(format_using(kTable[i].oxide_template, {amounts[i]}) +
                   format_using(kTable[i].atom_template, {r.atoms[i]}));
    p.print_line(format_using("TOTAL  ###.###", {r.total}));
    p.print_line();
    p.print_line(format_using("O=F     ##.###", {r.o_f}));
    p.print_line(format_using("O=CL    ##.###", {r.o_cl}));
    p.print_line();
    p.print_line(format_using("TOTALa ###.###", {r.total_a}));
    p.page_eject();
  }

  float oxygens_ = 0;
};

}  // namespace

// The static is built on the first call, and the reference stays valid afterwards.
const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVOXYNRM",
      .summary = "mineral formula on any number of oxygens",
      .reminder = {},
      .end_of_run = EndOfRun::kReturn,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<FormulaProgram>(); },
      .print_statement = 2100,
  };
  return info;
}

}  // namespace tessera::formula
