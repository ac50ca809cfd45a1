// Whole runs of the feldspar program, headless, as a user meets it: the mode
// question, the thermometry reports two to a page on the demo pairs, the
// restart that carries the data file, a pair without a composition between
// two with one, the failures of a pair that cannot be computed, and the end
// members stored as FEM records and read back by label.  The expected digits
// come from feldspar/hand_check.py.
#include <gtest/gtest.h>

#include <algorithm>

#include "feldspar/program.h"
#include "core/codes.h"
#include "core/datafile.h"
#include "core/format.h"
#include "tests/harness.h"

namespace tessera::feldspar {
namespace {

using testing::count_of;
using testing::Harness;
using testing::printer_lines;
using testing::row_of;

const std::string kStars(79, '*');

// One printed report: its lines from "SAMPLE ..." to the closing asterisks.
using Report = std::vector<std::string>;

// The reports of a printout in order, and how each is followed: "F" for a
// form feed, "E" for two empty lines.
struct Printout {
  std::vector<Report> reports;
  std::string endings;
};

Printout printout_of(const std::string& bytes) {
  const std::vector<std::string> lines = printer_lines(bytes);
  Printout out;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != kStars || lines[i + 1].rfind("SAMPLE ", 0) != 0) continue;
    Report r;
    std::size_t j = i + 1;
    for (; j < lines.size() && lines[j] != kStars; ++j) r.push_back(lines[j]);
    out.reports.push_back(r);
    if (j + 1 < lines.size() && lines[j + 1] == "\f")
      out.endings += 'F';
    else if (j + 2 < lines.size() && lines[j + 1].empty() && lines[j + 2].empty())
      out.endings += 'E';
    else
      out.endings += '?';
    i = j;
  }
  return out;
}

// The line of a report that starts with `start`; empty when there is none.
std::string line_of(const Report& r, std::string_view start) {
  for (const std::string& l : r)
    if (l.rfind(start, 0) == 0) return l;
  return "";
}

// The temperatures of one report as printed.
struct Printed {
  std::string sample, price, haselton, whitney, mean, sum;
};

void expect_temperatures(const Report& r, const Printed& p) {
  EXPECT_EQ(r.front(), "SAMPLE " + p.sample);
  EXPECT_EQ(line_of(r, "PRICE"), "PRICE(1985) EQ. 28 GENERAL MODEL : TEMP.=" + p.price) << p.sample;
  EXPECT_EQ(line_of(r, "HASELTON"), "HASELTON ET AL(1983) EQ. 5       : TEMP.=" + p.haselton) << p.sample;
  EXPECT_EQ(line_of(r, "WHITNEY"), "WHITNEY AND STORMER   SANIDINE   : TEMP.=" + p.whitney) << p.sample;
  EXPECT_EQ(line_of(r, "FUHRMAN"),
            "FUHRMAN AND LINDSLEY (1988) MEAN : TEMP.=" + p.mean + "  SUM OF DIFFERENCES=" + p.sum)
      << p.sample;
}

const std::string kPlagioclaseFractions = "                             PLAGIOCLASE";
const std::string kPotassiumFractions = "                      POTASSIUM FELDSPAR";

class Kvtwofsp : public ::testing::Test {
 protected:
  void SetUp() override { h.use_sample("CODES"); }
  testing::RunResult run(const std::string& keys) { return h.run(program_info(), keys); }
  Harness h;
};

TEST_F(Kvtwofsp, ThermometryOfTheDemoPairsTwoToAPageAndTheRestart) {
  h.use_sample("FSPPAIRS.DAT");
  // Keys other than E and T are ignored at the mode question.  All seven
  // pairs at 1 kbar; after the restart the carried file is taken with empty
  // answers and the three 2-kbar runs are picked (rows 12 to 14).
  auto r = run("RX1<ENTER>T1<ENTER>FSPPAIRS.DAT<ENTER>A<ENTER>YY "
               "RT2<ENTER><ENTER><ENTER>YNX<DOWN>X<DOWN>X<ESC> <ESC>");
  ASSERT_EQ(r.status, 0);
  // The question stays through X, 1 and Enter until T (four key waits), and
  // is asked once more after the restart.
  EXPECT_EQ(r.screens_with("COMPUTE AND STORE FELDSPAR END MEMBERS OR DO FELDSPAR GEOTHERMOMETRY (E/T) ?"), 4 + 1);
  EXPECT_EQ(row_of(r.first_showing("PRESSURE"), 1), "PRESSURE (IN KBAR) FOR THESE CALCULATIONS =?");
  // The second run offers the carried data file.
  EXPECT_NE(r.first_showing(" Current Data File: A:FSPPAIRS.DAT"), "");
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << n;

  const Printout p = printout_of(r.printer);
  ASSERT_EQ(p.reports.size(), 10u);
  // Two reports to a page; each run starts its own count.
  EXPECT_EQ(p.endings, "EFEFEFE" "EFE");
  EXPECT_EQ(count_of(r.printer, '\f'), 4);
  // Each pair at its run pressure.
  const Printed expected[] = {
      {"L3 890C 1KB ", " 925.9", "1238.9", " 183.4", " 816.6", "  6.3"},
      {"KL1 890C 1KB", " 968.1", "1100.0", " 764.8", " 885.4", " 76.0"},
      {"M1 880C 1KB ", " 915.7", "1010.1", " 672.0", " 885.5", " 46.7"},
      {"G4 800C 1KB ", " 862.4", " 971.6", " 786.8", " 794.5", "  6.1"},
      {"K1 800C 2KB ", " 774.0", " 829.6", " 662.2", " 769.3", "  8.6"},
      {"G2 700C 2KB ", " 683.8", " 700.9", " 613.7", " 656.3", "  9.2"},
      {"A1 700C 2KB ", " 731.0", " 757.9", " 678.5", " 722.2", " 29.3"},
  };
  // Reports 1 to 4 are the 1-kbar runs of the first run, 8 to 10 the 2-kbar
  // runs of the second.
  for (std::size_t i : {0, 1, 2, 3}) expect_temperatures(p.reports[i], expected[i]);
  for (std::size_t i : {4, 5, 6}) expect_temperatures(p.reports[i + 3], expected[i]);
  EXPECT_EQ(line_of(p.reports[6], "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE= 1 KBAR");
  EXPECT_EQ(line_of(p.reports[7], "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE= 2 KBAR");
  EXPECT_EQ(line_of(p.reports[9], kPlagioclaseFractions), kPlagioclaseFractions + "   0.099   0.797   0.104");
  EXPECT_EQ(line_of(p.reports[9], kPotassiumFractions), kPotassiumFractions + "   0.012   0.418   0.570");
  for (const Report& rep : p.reports) EXPECT_EQ(line_of(rep, "FAILED"), "") << rep.front();
}

TEST_F(Kvtwofsp, PairWithoutACompositionShowsNothingOfItsNeighbours) {
  h.use_sample("FSPPAIRS.DAT");
  // At 200 kbar L3 has no point below 10000; KL1 before it and M1 after it
  // have one.  Picked in that order (rows 9, 8 and 10).
  auto r = run("RT200<ENTER>FSPPAIRS.DAT<ENTER>A<ENTER>YN<UP><UP><UP>X<UP>X<DOWN><DOWN>X<ESC> <ESC>");
  ASSERT_EQ(r.status, 0);
  const Printout p = printout_of(r.printer);
  ASSERT_EQ(p.reports.size(), 3u);
  const std::string warning = "FAILED TO CONVERGE WITHIN TOLERANCE-TREAT RESULT WITH SUSPICION";

  const Report& kl1 = p.reports[0];
  EXPECT_EQ(kl1.front(), "SAMPLE KL1 890C 1KB");
  EXPECT_EQ(line_of(kl1, "FUHRMAN"), "FUHRMAN AND LINDSLEY (1988) MEAN : TEMP.= 443.0  SUM OF DIFFERENCES=%5726.2");
  EXPECT_EQ(line_of(kl1, kPlagioclaseFractions), kPlagioclaseFractions + "   0.241   0.662   0.097");

  const Report& l3 = p.reports[1];
  EXPECT_EQ(l3.front(), "SAMPLE L3 890C 1KB ");
  EXPECT_EQ(line_of(l3, "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE=%200 KBAR");
  EXPECT_EQ(line_of(l3, "FUHRMAN"),
            "FUHRMAN AND LINDSLEY (1988) MEAN : NO COMPOSITION FOUND WITH A SUM OF DIFFERENCES BELOW 10000");
  EXPECT_EQ(line_of(l3, kPlagioclaseFractions), kPlagioclaseFractions + "   0.000   0.000   0.000");
  EXPECT_EQ(line_of(l3, kPotassiumFractions), kPotassiumFractions + "   0.000   0.000   0.000");
  EXPECT_EQ(line_of(l3, "FAILED"), warning);

  const Report& m1 = p.reports[2];
  EXPECT_EQ(m1.front(), "SAMPLE M1 880C 1KB ");
  EXPECT_EQ(line_of(m1, "FUHRMAN"), "FUHRMAN AND LINDSLEY (1988) MEAN : TEMP.= 863.1  SUM OF DIFFERENCES=%7514.0");
  EXPECT_EQ(line_of(m1, kPlagioclaseFractions), kPlagioclaseFractions + "   0.365   0.565   0.070");
  EXPECT_EQ(line_of(m1, kPotassiumFractions), kPotassiumFractions + "   0.055   0.280   0.665");
}

TEST_F(Kvtwofsp, PairThatCannotBeComputedEndsTheBatchNamingIt) {
  const std::vector<float> microcline = {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0};
  std::vector<float> albite = {68.3f, 19.7f, 0, 0.32f, 11.51f, 0.18f, 0};  // An 0.015
  albite.insert(albite.end(), microcline.begin(), microcline.end());
  std::vector<float> no_cao = {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.70f, 0};
  no_cao.insert(no_cao.end(), microcline.begin(), microcline.end());
  no_cao[7 + 3] = 1E-30f;  // CaO below detection in the K-feldspar
  h.write("ERRS.DAT", write_analyses({make_record("FSP", "ALBITE MC", albite), make_record("FSP", "NO CAO", no_cao),
                                      make_record("FSP", "NEVER", albite)}));
  // The batch ends in the error handler; a second run (record 1, row 10 of
  // the scroller) counts its page from the start.
  auto r = run("RT1<ENTER>ERRS.DAT<ENTER>A<ENTER>YY  RT1<ENTER><ENTER><ENTER>YN<UP><UP>X<ESC><ESC>");
  ASSERT_EQ(r.status, 0);
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error    5");
  EXPECT_EQ(row_of(e, 6), " in line  3210!");
  const std::string detail = "SAMPLE NO CAO: Fuhrman-Lindsley: K-feldspar without CaO (log of 0 or less)";
  EXPECT_EQ(row_of(e, 8), std::string(centred_column(static_cast<int>(detail.size())), ' ') + detail);
  EXPECT_EQ(r.printer.find("NEVER"), std::string::npos);
  EXPECT_EQ(r.printer.find("NO CAO"), std::string::npos);

  // The albite with An 0.015 against the microcline gets its report, in
  // both runs, each the first on its page.
  const Printout p = printout_of(r.printer);
  ASSERT_EQ(p.reports.size(), 2u);
  EXPECT_EQ(p.endings, "EE");
  for (const Report& rep : p.reports) {
    expect_temperatures(rep, {"ALBITE MC   ", " 367.0", " 367.1", " 365.9", " 523.7", "%1067.1"});
    EXPECT_EQ(line_of(rep, kPlagioclaseFractions), kPlagioclaseFractions + "   0.035   0.955   0.010");
    EXPECT_EQ(line_of(rep, kPotassiumFractions), kPotassiumFractions + "   0.001   0.135   0.864");
    EXPECT_EQ(line_of(rep, "FAILED"), "FAILED TO CONVERGE WITHIN TOLERANCE-TREAT RESULT WITH SUSPICION");
  }
}

// The stored records of `file` as "name: %AB %OR %AN %CS", each value looked
// up by its label through the FEM code line.
std::vector<std::string> stored_end_members(const std::string& image, const std::string& codes) {
  const std::vector<std::string> labels = lookup_code(parse_code_file(codes), "FEM").value();
  std::vector<std::string> out;
  for (const AnalysisRecord& rec : read_analyses(image)) {
    std::string line = rec.code + " " + rec.name + ":";
    for (std::string_view label : {"%AB  ", "%OR  ", "%AN  ", "%CS  "}) {
      const auto k = std::find(labels.begin(), labels.end(), label) - labels.begin();
      line += format_using(" ###.##", {rec.value(static_cast<int>(k))});
    }
    out.push_back(line);
  }
  return out;
}

TEST_F(Kvtwofsp, EndMembersOfSingleFeldsparsStoredAsFem) {
  // A pair whose plagioclase has no K2O (its %OR is exactly 0) and whose
  // K-feldspar carries BaO; then a plagioclase alone, whose code has no
  // K-feldspar columns, and a K-feldspar alone.
  h.write("PAIRS", write_analyses({
                       make_record("FSP", "AN30 OR77",
                                   {60.76f, 24.81f, 0, 6.3f, 8.12f, 0, 0, 65.09f, 18.9f, 0, 0.41f, 2.25f, 13.35f, 0.8f}),
                       make_record("PLG", "AN40", {58.16f, 26.56f, 0, 8.35f, 6.92f, 0, 0}),
                       make_record("KFS", "MICROCLINE", {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0}),
                   }));
  // The name has no ".": the default target is "FEM" on the data file's
  // drive.
  auto r = run("RE PAIRS<ENTER>A<ENTER>YY <ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0);
  const std::string notice = r.first_showing("HIT ANY KEY TO CONTINUE");
  EXPECT_EQ(row_of(notice, 1), "COMPUTE AND STORE FELDSPAR END MEMBERS OR DO FELDSPAR GEOTHERMOMETRY (E/T) ?");
  EXPECT_EQ(row_of(notice, 2), "");
  EXPECT_EQ(row_of(notice, 3), "FELDSPAR END MEMBER STORAGE ROUTINE IS OPERATIONAL ONLY IF INPUT DATA FILE");
  EXPECT_EQ(row_of(notice, 4), "CONTAINS DATA FOR A SINGLE (UNBLENDED) FELDSPAR SPECIES; DOES NOT CALCULATE");
  EXPECT_EQ(row_of(notice, 5), "TEMPERATURES");
  EXPECT_EQ(row_of(notice, 6), "");
  EXPECT_EQ(row_of(notice, 7), "HIT ANY KEY TO CONTINUE");
  EXPECT_EQ(r.screens_with("PRESSURE"), 0);
  // Row 25 centred on the data file name A:PAIRS: ((80 - 7 - 26) / 2) = 24.
  EXPECT_EQ(row_of(r.first_showing("Fspr target file?"), 25), std::string(23, ' ') + "Default FELSPR FILE : A:FEM");
  EXPECT_EQ(r.printer, "");
  // The K-feldspar's %OR and %CS where the plagioclase has none; nothing of
  // the first record's K-feldspar in the plagioclase alone.
  EXPECT_EQ(stored_end_members(h.read("FEM"), h.read("CODES")),
            (std::vector<std::string>{"FEM AN30 OR77   :  69.99  76.90  30.01   1.42",
                                      "FEM AN40        :  59.99   0.00  40.01   0.00",
                                      "FEM MICROCLINE  :  11.53  88.37   0.10   0.00"}));
}

TEST_F(Kvtwofsp, StoreThatFailsLeavesNothingForTheNextRun) {
  h.use_sample("FELDSPAR.DAT");
  // The first target cannot be written; the error handler returns to the
  // main menu without a restart, and the next run stores its own records
  // only.
  auto r = run("RE FELDSPAR.DAT<ENTER>A<ENTER>YY <ENTER>BAD/NAME<ENTER>A<ENTER> "
               "RE <ENTER><ENTER>YN<UP><UP>X<ESC><ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with("Hit any key to return to main menu!"), 1);
  EXPECT_EQ(stored_end_members(h.read("FELDSPAR.FEM"), h.read("CODES")),
            (std::vector<std::string>{"FEM PLAGIOCLASE :  31.06   1.07  67.87   0.00"}));
}

TEST_F(Kvtwofsp, RealBinaryStoresTheDemoFeldsparsUnderTheDefaultTarget) {
  h.use_sample("FELDSPAR.DAT");
  // Typed in lower case: Caps Lock is on.  Empty answers take the default
  // target A:FELDSPAR.FEM.
  auto r = h.run_binary("kvtwofsp", "re feldspar.dat<ENTER>a<ENTER>yy <ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_NE(r.first_showing("Default FELSPR FILE : A:FELDSPAR.FEM"), "");
  EXPECT_EQ(stored_end_members(h.read("FELDSPAR.FEM"), h.read("CODES")),
            (std::vector<std::string>{"FEM PLAGIOCLASE :  31.06   1.07  67.87   0.00",
                                      "FEM ANORTHOCLAS :  82.12  13.64   4.24   0.00",
                                      "FEM MICROCLINE  :  11.53  88.37   0.10   0.00"}));
  EXPECT_EQ(r.printer, "");
}

}  // namespace
}  // namespace tessera::feldspar
