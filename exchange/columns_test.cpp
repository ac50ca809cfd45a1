// Spreadsheets in: headers as people write them, cells as spreadsheets hold
// them, the separators of other locales, long names, and a spreadsheet
// export taken through the command into a program.
#include "exchange/columns.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "exchange/csv.h"
#include "core/mbf.h"
#include "tests/harness.h"

namespace tessera::exchange {
namespace {

const std::vector<std::string> kCodeLines = {"MINSIO2 MGO  FEO  ", "OLDLA   *y   "};

TEST(Headers, SpreadsheetNamesBecomeTheSuitesLabels) {
  const struct {
    const char* header;
    const char* label;  // "" with a role other than a value; nullptr: refused with `fault`
    Role role;
    const char* fault;
  } cases[] = {
      {"SiO2", "SIO2", Role::kValue, ""},
      {"sio2", "SIO2", Role::kValue, ""},
      {"  SiO2 (wt%) ", "SIO2", Role::kValue, ""},
      {"SiO2_wt%", "SIO2", Role::kValue, ""},
      {"SIO2(WT%)", "SIO2", Role::kValue, ""},
      {"Al2O3 [wt. %]", "AL2O3", Role::kValue, ""},
      {"Fe2O3", "FE2O3", Role::kValue, ""},
      {"H2O", "H2O", Role::kValue, ""},
      {"Cl", "CL", Role::kValue, ""},
      {"La (ppm)", "*LA", Role::kValue, ""},
      {"La_ppm", "*LA", Role::kValue, ""},
      {"La [ppm]", "*LA", Role::kValue, ""},
      {"La ppm", "*LA", Role::kValue, ""},
      {"LA(PPM)", "*LA", Role::kValue, ""},
      {"Rb", "*RB", Role::kValue, ""},
      {"Ti (µg/g)", "*TI", Role::kValue, ""},
      {"*la", "*LA", Role::kValue, ""},
      {"SiO2A", "SIO2A", Role::kValue, ""},     // the feldspar columns keep their suffix
      {"Al2O3K", "AL2OK", Role::kValue, ""},
      {"%AB", "%AB", Role::kValue, ""},
      {"TI", "TI", Role::kValue, ""},           // a stored label stays itself
      {"LA", "LA", Role::kValue, ""},           // a label of the code lines stays itself
      {"*y", "*y", Role::kValue, ""},
      {"LOI", "LOI", Role::kValue, ""},         // matches nothing: kept as its own label
      {"FEOT(WT%)", "FEOT", Role::kValue, ""},
      {"Sample", "", Role::kSample, ""},
      {"SAMPLE NAME", "", Role::kSample, ""},
      {"sample_id", "", Role::kSample, ""},
      {"ID", "", Role::kSample, ""},
      {"Name", "", Role::kSample, ""},
      {"Code", "", Role::kCode, ""},
      {"record", "", Role::kRecord, ""},
      {"Latitude", nullptr, Role::kValue,
       "column \"Latitude\" is no name the suite knows (SiO2, La (ppm)) and cannot be a label: a label is at most 5 "
       "characters, none of them lower case (SIO2, *LA)"},
      {"FeO*", nullptr, Role::kValue, "cannot be a label"},
      {"FeO total", nullptr, Role::kValue, "column \"FeO total\": FEO is in weight %, not total"},
      {"La (ppb)", nullptr, Role::kValue, "column \"La (ppb)\": *LA is in ppm, not ppb"},
      {"SiO2 (ppm)", nullptr, Role::kValue, "column \"SiO2 (ppm)\": SIO2 is in weight %, not ppm"},
      {"SiO2\n(wt%)", "SIO2", Role::kValue, ""},  // a wrapped header cell
      {"LOI_wt%", "LOI", Role::kValue, ""},
      {"SI O2", nullptr, Role::kValue, "cannot be a label"},
      {"SI\nO2", nullptr, Role::kValue, "label \"SI\\nO2\" holds a line end"},
      {"A\"B", nullptr, Role::kValue, "label \"A\"B\" holds a quote"},
  };
  for (const auto& c : cases) {
    const HeaderResult r = match_header(c.header, {"LA   ", "*y   "});
    if (c.label == nullptr) {
      EXPECT_FALSE(r.match) << c.header;
      EXPECT_NE(r.fault.find(c.fault), std::string::npos) << c.header << ": " << r.fault;
      continue;
    }
    ASSERT_TRUE(r.match) << c.header << ": " << r.fault;
    EXPECT_EQ(r.match->role, c.role) << c.header;
    EXPECT_EQ(r.match->label, c.label) << c.header;
  }
  // "CaO_A": CAO with the unit "A", which is no unit of weight %.
  EXPECT_EQ(match_header("CaO_A", {}).fault, "column \"CaO_A\": CAO is in weight %, not A");
  // Beside the analyses, a frame's own columns are kept as they are.
  const HeaderResult own = match_header("Latitude", {}, true);
  ASSERT_TRUE(own.match);
  EXPECT_FALSE(own.match->matched);
  EXPECT_EQ(own.match->label, "Latitude");
}

TEST(Headers, TwoHeadersForOneLabelAreRefused) {
  const struct {
    std::vector<std::string> headers;
    const char* fault;
  } cases[] = {
      {{"SiO2", "SIO2 (wt%)"}, "columns \"SiO2\" and \"SIO2 (wt%)\" both give SIO2"},
      {{"SIO2", "sio2"}, "columns \"SIO2\" and \"sio2\" both give SIO2"},
      {{"Sample", "Name"}, "columns \"Sample\" and \"Name\" both give the sample name"},
      {{"SiO2", ""}, "column 2 has no header"},
      {{"FEO", "FEO", "SIO2"}, ""},  // a code line may hold a label twice
  };
  for (const auto& c : cases) {
    const HeaderRow row = match_headers(c.headers, {});
    EXPECT_EQ(row.fault, c.fault);
  }
}

TEST(Cells, MarkerWords) {
  const struct {
    const char* text;
    CellWord word;
  } cases[] = {
      {"<0.01", CellWord::kBelowDetection}, {"< 0.01", CellWord::kBelowDetection}, {"<5", CellWord::kBelowDetection},
      {"bdl", CellWord::kBelowDetection},   {"BDL", CellWord::kBelowDetection},    {"b.d.l.", CellWord::kBelowDetection},
      {"<DL", CellWord::kBelowDetection},   {"<lod", CellWord::kBelowDetection},   {"bd", CellWord::kBelowDetection},
      {"na", CellWord::kNotAnalysed},       {"NA", CellWord::kNotAnalysed},        {"n.a.", CellWord::kNotAnalysed},
      {"nd", CellWord::kNotAnalysed},       {"N.D.", CellWord::kNotAnalysed},      {"-", CellWord::kNotAnalysed},
      {"\xE2\x80\x93", CellWord::kNotAnalysed}, {"\xE2\x80\x94", CellWord::kNotAnalysed},
      {"<", CellWord::kNone},               {"<x", CellWord::kNone},               {"-1", CellWord::kNone},
      {"n/a", CellWord::kNone},             {"12", CellWord::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(cell_word(c.text), c.word) << c.text;
  EXPECT_EQ(cell_word("<0,01", ','), CellWord::kBelowDetection);
  EXPECT_EQ(cell_word("<0,01", '.'), CellWord::kNone);
}

TEST(Cells, SeparatorAndDecimalCommaFoundFromTheHeaderOrGiven) {
  EXPECT_EQ(separator_of("sample,SiO2,MgO\n"), ',');
  EXPECT_EQ(separator_of("sample;SiO2;MgO\n1,2;3\n"), ';');
  EXPECT_EQ(separator_of("sample\tSiO2\tMgO\n"), '\t');
  EXPECT_EQ(separator_of("\"a;b;c\",SiO2\n"), ',');  // not inside quotes
  EXPECT_EQ(separator_of("SiO2\n"), ',');

  const CsvImported semi = import_csv("Sample;SiO2;MgO\nOL 1;40,81;49,4\n", "E.CSV", "NEW", {});
  ASSERT_EQ(semi.records.size(), 1u);
  EXPECT_EQ(semi.records[0].value(0), 40.81f);
  EXPECT_EQ(semi.records[0].value(1), 49.4f);
  const CsvImported tab = import_csv("Sample\tSiO2\nOL 1\t40,81\n", "E.TXT", "NEW", {});
  EXPECT_EQ(tab.records[0].value(0), 40.81f);
  // Given: a semicolon file with decimal points, and a comma file read as it is.
  EXPECT_EQ(import_csv("Sample;SiO2\nOL 1;1.5\n", "E.CSV", "NEW", {}, {';', '.'}).records[0].value(0), 1.5f);
  EXPECT_EQ(import_csv("Sample;SiO2\nOL 1;40.81\n", "E.CSV", "NEW", {}).records[0].value(0), 40.81f);
  try {
    import_csv("Sample;SiO2\nOL 1;1,5\n", "E.CSV", "NEW", {}, {';', '.'});
    ADD_FAILURE();
  } catch (const CsvError& e) {
    EXPECT_STREQ(e.what(), "E.CSV, line 2: \"1,5\" under SiO2 is not a number");
  }
  const CsvImported commas = import_csv("Sample,SiO2\nOL 1,2\n", "E.CSV", "NEW", {}, {',', 0});
  EXPECT_EQ(commas.records[0].value(0), 2);
}

// A spreadsheet export: mixed-case oxides with units, a trace element, words
// for markers and empty cells; then what the mapping line says.
TEST(Cells, EmptyCellsAndWordsAndTheMappingLine) {
  const CsvImported in = import_csv(
      "Sample,SiO2 (wt%),MgO,La (ppm),H2O\n"
      "BAS-1,49.2,7.1,<0.5,\n"
      "BAS-2,50.0,n.d.,12,0.4\n",
      "G.CSV", "GEO", {});
  ASSERT_EQ(in.new_code_lines, std::vector<std::string>{"GEOSIO2 MGO  *LA  H2O  "});
  EXPECT_EQ(in.records[0].value(2), kBelowDetection);
  EXPECT_EQ(in.records[0].value(3), kNotAnalysed);  // empty: not analysed, never 0
  EXPECT_EQ(in.records[1].value(1), kNotAnalysed);
  EXPECT_EQ(in.mapping, "SiO2 (wt%) -> SIO2, MgO -> MGO, La (ppm) -> *LA; 1 cell below detection, 2 not analysed");
  // Headers already in the suite's labels are not listed; nothing to say, no line.
  EXPECT_EQ(import_csv("sample,SIO2\nA,1\n", "G.CSV", "GEO", {}).mapping, "");
  EXPECT_EQ(import_csv("sample,SIO2,MGO\nA,1,\n", "G.CSV", "MIN", kCodeLines).mapping,
            "0 cells below detection, 2 not analysed");  // MGO empty, FEO not in the table
}

TEST(Cells, LongNamesAreCutAndTold) {
  const CsvImported in = import_csv(
      "sample,SIO2\nKILAUEA-1959-A,1\nKILAUEA-1959-B,2\nSHORT,3\nSHORT,4\n\"SHORT \",5\n", "L.CSV", "LNG", {});
  EXPECT_EQ(in.records[0].name, "KILAUEA-1959");
  EXPECT_EQ(in.notes, (std::vector<std::string>{
                          "L.CSV, line 2: sample name \"KILAUEA-1959-A\" cut to \"KILAUEA-1959\"",
                          "L.CSV, line 3: sample name \"KILAUEA-1959-B\" cut to \"KILAUEA-1959\"",
                          "L.CSV, lines 2 and 3: different sample names both cut to \"KILAUEA-1959\""}));
}

// The whole path: a spreadsheet's CSV through the command, then a program
// reads every record, each as long as its code line.
TEST(SpreadsheetCommand, ImportThenAProgramReadsEveryRecord) {
  testing::Harness h;
  h.use_sample("CODES");
  const std::string bin = std::string(TESSERA_BIN_DIR) + "/tessera-csv";
  h.write("OLIVINE.CSV",
          "Sample Name;Code;SiO2 (wt%);MgO (wt%);FeO (wt%);Cr2O3\r\n"
          "OL-SAN-CARLOS-1;MIN;40,81;49,42;9,55;<0,01\r\n"
          "OL-2;MIN;40,10;48,9;10,2;\r\n");
  const int rc = h.command(bin + " import OLIVINE.CSV OLIVINE.DAT 2>err.txt");
  ASSERT_EQ(rc, 0) << h.read("err.txt");
  EXPECT_EQ(h.read("err.txt"),
            "SiO2 (wt%) -> SIO2, MgO (wt%) -> MGO, FeO (wt%) -> FEO, Cr2O3 -> CR2O3; 1 cell below detection, 19 not "
            "analysed\n"
            "OLIVINE.CSV, line 2: sample name \"OL-SAN-CARLOS-1\" cut to \"OL-SAN-CARLO\"\n");
  const std::vector<AnalysisRecord> recs = read_analyses(h.read("OLIVINE.DAT"));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].value_count(), 13);  // as long as MIN's code line
  auto r = h.run_binary("kvoxynrm", "ROLIVINE.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(r.screens_with("Error"), 0);
  EXPECT_NE(r.printer.find("OL-SAN-CARLO"), std::string::npos);
  EXPECT_NE(r.printer.find("OL-2"), std::string::npos);
  // The export gives the file back as the program sees it, and re-imports byte for byte.
  ASSERT_EQ(h.command(bin + " export OLIVINE.DAT >back.csv"), 0);
  ASSERT_EQ(h.command(bin + " import back.csv AGAIN.DAT 2>/dev/null"), 0);
  EXPECT_EQ(h.read("AGAIN.DAT"), h.read("OLIVINE.DAT"));
  // A wrong guess is fixed by the options.
  h.write("POINT.CSV", "Sample;SiO2\nA;1.5\n");
  ASSERT_EQ(h.command(bin + " import --decimal . --separator ';' POINT.CSV P.DAT NEW 2>/dev/null"), 0);
  EXPECT_EQ(read_analyses(h.read("P.DAT"))[0].value(0), 1.5f);
  EXPECT_EQ(h.command(bin + " import --decimal x POINT.CSV P.DAT NEW 2>/dev/null"), 2);
}

// The README's example export imports as the README says.
TEST(SpreadsheetCommand, TheReadmeExample) {
  const std::string csv = testing::slurp(std::filesystem::path(TESSERA_SOURCE_DIR) / "docs" / "microbeam-standards.csv");
  const CsvImported in = import_csv(csv, "docs/microbeam-standards.csv", "STD", {});
  EXPECT_EQ(in.records.size(), 5u);
  EXPECT_EQ(in.mapping.substr(in.mapping.find(';')), "; 2 cells below detection, 17 not analysed");
  EXPECT_EQ(in.notes, std::vector<std::string>{"docs/microbeam-standards.csv, line 4: sample name \"143965 HBL "
                                               "KAKANUI\" cut to \"143965 HBL K\""});
}

}  // namespace
}  // namespace tessera::exchange
