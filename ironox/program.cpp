/*
 * Runs the iron partition as a dialogue, a step for each analysis and a closing store. The answers
 * are gathered in settings_ before the batch, and each analysis is then computed with them,
 * printed if its result asks for it, and collected in results_. After the batch the collected
 * records are stored under parameters that depend on the same settings.
 */
#include "ironox/program.h"

#include "shell/storage.h"
#include "ironox/ironox.h"
#include "ironox/page.h"

namespace tessera::ironox {

namespace {

constexpr std::string_view kExpects =
    "  PROGRAM EXPECTS TO READ A DATA FILE CONTAINING TOTAL IRON AS FE2O3 AND FEO     (FERROUS IRON)--YOU WILL "
    "HAVE AN OPPORTUNITY BELOW TO RECOMPUTE TOTAL IRON AS             FE2O3 IF IT HAS ALREADY BEEN PARTITIONED TO "
    "FE2O3 AND FEO";
constexpr std::string_view kRecalculateOnly =
    "      RECALCULATE ANALYSES TO 100%, ANHYDROUS, STORE DATA, AND EXIT (Y/N)?";
constexpr std::string_view kRuleQuestion =
    "COMPUTE AND STORE FE2O3 AND FEO CALCULATED FROM I&B TI RULE (T) OR FROM INPUT                      MOLECULAR "
    "FEO/FEOT RATIO (R)--(T/R)?";
constexpr std::string_view kRatioPrompt = "                         ENTER VALUE FOR IRON RATIO";
constexpr std::string_view kRatioRange = "                         THE IRON RATIO LIES FROM 0 TO 1";
constexpr std::string_view kIronQuestion =
    "IS FE2O3 IN DATA FILE=FE2O3T (T) OR HAS IT ALREADY BEEN PARTITIONED (P) TO REAL                              "
    "FE2O3 AND FEO (T/P)?";
constexpr std::string_view kNormalizeQuestion =
    "       NORMALIZE ANALYSES TO 100% ANHYDROUS BEFORE STORING DATA (Y/N)?";

class IronProgram : public Program {
 public:
  void after_batch_message(Shell& shell) override {
    Screen& screen = shell.screen;
    Keyboard& keyboard = shell.keyboard;
    // The reset matters because the recalculate-only path skips the later questions: without it,
    // answers from an earlier run of the same object would stay in force.
    settings_ = Settings{};
    results_.start();
    shell.printer.start();
    screen.cls();
    screen.print_line(kExpects);
    screen.print_line();
    screen.print_line();
    screen.print_line(kRecalculateOnly);
    settings_.recalculate_only = keyboard.yes_no();
    // Leaves rule, ratio, partitioned and normalize at their defaults and prints no table header.
    if (settings_.recalculate_only) return;

    screen.print_line();
    screen.print_line();
    screen.print_line(kRuleQuestion);
    settings_.rule = keyboard.choose("TR") == 'T' ? Rule::kTiO2 : Rule::kRatio;
    if (settings_.rule == Rule::kRatio) {
      screen.print_line();
      screen.print_line();
      // A ratio outside 0 to 1 (85 typed for 85 %) would make one of the
      // two oxides negative in the table and in the stored records.
      for (;;) {
        settings_.ratio = read_number(keyboard, kRatioPrompt);
        if (valid_ratio(settings_.ratio)) break;
        screen.print_line(kRatioRange);
      }
    }

    screen.print_line();
    screen.print_line();
    screen.print_line(kIronQuestion);
    // T takes FE2O3 in the file as total iron; P says that the iron is already divided between the
    // two oxides.
    settings_.partitioned = keyboard.choose("TP") == 'P';

    // The header can be printed only once the rule and ratio are known, since table_header reads
    // both. The normalizing question may follow because its answer does not appear in the header.
    for (const std::string& line : table_header(settings_)) shell.printer.print_line(line);

    screen.print_line();
    screen.print_line();
    screen.print_line(kNormalizeQuestion);
    settings_.normalize = keyboard.yes_no();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    // Printing and storing are separate: a result with printed unset gets no table line but is
    // still appended to the records.
    const Result r = compute(a, settings_);
    if (r.printed) shell.printer.print_line(table_line(a.name, r));
    const std::vector<float> values(r.stored.begin(), r.stored.end());
    // Attributes go with the record only when stored_attributes yields some; otherwise the record
    // is appended without them.
    if (std::optional<std::string> attributes = stored_attributes(a.labels, a.attributes))
      results_.append(a.name, values, std::move(*attributes));
    else
      results_.append(a.name, values);
  }

  // Storing always takes place, also when no analysis was processed.  A
  // batch that failed never gets here: nothing is stored from it.
  void after_batch(Shell& shell) override {
    results_.store(shell, store_parameters(settings_));
    shell.screen.cls();
  }

 private:
  // Written only by the dialogue, then read for each analysis and again when storing, so the table
  // and the target file follow the same answers.
  Settings settings_;
  StoredResults results_;
};

}  // namespace

// The static is built on the first call, so the returned reference stays valid afterwards; each
// call of make_program creates a separate IronProgram.
const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVIRONOX",
      .summary = "ferric and ferrous iron of whole-rock analyses, and 100 % anhydrous recalculation",
      .reminder = {},
      .end_of_run = EndOfRun::kReturn,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<IronProgram>(); },
      .print_statement = 3090,
  };
  return info;
}

}  // namespace tessera::ironox
