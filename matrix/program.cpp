#include "matrix/program.h"

#include "matrix/matrix.h"
#include "matrix/page.h"

namespace tessera::matrix {

namespace {

class MatrixProgram : public Program {
 public:
  // Each run collects its own values: nothing of an earlier run, or of
  // another analysis, can enter the coefficients.
  void before_batch(Shell&) override { values_ = ValueMatrix{}; }

  void analysis(Shell&, const CurrentAnalysis& a) override { values_.add(a); }

  void after_batch(Shell& shell) override {
    // Condensed print: character 15 sent as a line.
    shell.printer.print_line("\x0f");
    const Correlation c = correlate(values_);
    shell.screen.cls();
    for (const std::string& line : matrix_lines(shell.state().data_file(), c)) shell.printer.print_line(line);
    shell.screen.cls();
  }

 private:
  ValueMatrix values_;
};

}  // namespace

const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVMATRIX",
      .summary = "correlation matrix of every column of a set of analyses",
      .reminder = {},
      .end_of_run = EndOfRun::kReturn,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<MatrixProgram>(); },
      .default_sample_code_file = "A:CODES",
      .print_statement = 4060,
  };
  return info;
}

}  // namespace tessera::matrix
