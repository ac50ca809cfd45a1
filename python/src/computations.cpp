// The computations of the programs over the rows of a table.  Each binding
// names its quantities (the column labels it binds, in the order of the
// computation's own table) and its figures (the names of the result columns),
// and runs the very functions the programs call; nothing here computes a
// figure of its own.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "earlylate/earlylate.h"
#include "core/text.h"
#include "elements/reference_sets.h"
#include "elements/rare_earths.h"
#include "feldspar/feldspar.h"
#include "feldspar/thermometry.h"
#include "formula/ferric.h"
#include "formula/formula.h"
#include "core/analysis.h"
#include "core/mbf.h"
#include "garnet/garnet.h"
#include "ironox/ironox.h"
#include "matrix/matrix.h"
#include "mica/mica.h"
#include "projection/page.h"
#include "projection/projection.h"
#include "python/src/bindings.h"
#include "python/src/rows.h"
#include "rareearth/ree.h"
#include "spider/spider.h"

namespace tessera::python {

namespace {

// Stands for a figure a row does not have: a missing optional ratio, a search that found nothing,
// a projection of another kind, an absent bar. It must be tested with isnan, because NaN compares
// unequal even to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The first word of a printed template such as "           SI  ##.###".
std::string label_of_template(std::string_view tmpl) {
  // Trimming has to come first: the templates start with blanks, and a search for a blank in the
  // untrimmed text would stop at position 0 and give an empty label.
  const std::string t = trimmed(tmpl);
  // For "SI  ##.###" find returns 2 and the result is "SI". A template of a single word has no
  // blank left, so find returns npos and substr keeps the whole text.
  return t.substr(0, t.find(' '));
}

// The first values of a row (float) or of a group of rows side by side
// (Lanes) as the array a computation takes.
template <class Array, class V>
Array take(const V* in) {
  Array a;  // every value written below
  // Keeps the declaration above a plain reservation of storage, with no constructor run for each
  // row. It also means that the loop below is what gives the elements their values.
  static_assert(std::is_trivially_default_constructible_v<Array>);
  // The length comes from the array type, not from the caller, so `in` must point at that many
  // values or more. Callers that hold two groups in one row pass an offset, as in take(v +
  // kElements).
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = in[i];
  return a;
}

// A computation's description for the Python side.
py::dict describe(const std::vector<std::string>& inputs, const std::vector<std::string>& figures,
                  const std::vector<std::string>& counts = {}) {
  // "inputs" is the order in which columns are handed to the matching *_rows function, "figures"
  // the order in which its row function writes out.figure, and "counts" that of out.count. Nothing
  // at compile time ties these names to the positions, so a change on one side needs the same
  // change on the other.
  py::dict d;
  d["inputs"] = inputs;
  d["figures"] = figures;
  d["counts"] = counts;
  return d;
}

// The analysis of one row for the computations that bind an analysis by
// label themselves: `labels` (a list that lives as long as the program) with
// the row's values.  Each thread keeps one analysis and refills its values.
const CurrentAnalysis& analysis_of(const std::vector<std::string_view>& labels, const float* in, std::string_view name) {
  // Being thread_local, the analysis is not shared between rows that run on different threads. The
  // reference returned leads to this one object, so its contents hold until the next call on the
  // same thread.
  thread_local CurrentAnalysis a;
  thread_local const std::vector<std::string_view>* bound = nullptr;
  // The list is recognised by its address and not by its contents. A list destroyed and replaced
  // by another at the same address would keep the old labels, hence the demand that it live as
  // long as the program.
  if (bound != &labels) {
    a = CurrentAnalysis{};
    for (std::string_view l : labels) a.labels.emplace_back(l);
    // Sized once per label list, so that the refill below can index values without growing the
    // vector on each row.
    a.values.assign(labels.size(), 0.0f);
    bound = &labels;
  }
  a.name = std::string(name);
  // Each value is overwritten, so nothing of the previous row remains. `in` must hold one value
  // per label, in the order of the list.
  for (std::size_t k = 0; k < labels.size(); ++k) a.values[k] = in[k];
  return a;
}

// ---- Mineral formula on N oxygens -------------------------------------------

py::dict formula_table() {
  std::vector<std::string> in, out;
  // Input and cation name are added in the same pass, so figure i is the cation of input i.
  // formula_rows depends on this when it uses one index for both `absent` and the figures.
  for (const formula::Oxide& o : formula::kTable) {
    in.push_back(trimmed(o.label));
    out.push_back(label_of_template(o.atom_template));
  }
  // TOTALa of the page, as a label of at most 5 characters so that the
  // result can be stored.
  for (const char* t : {"TOTAL", "O=F", "O=CL", "TOTa"}) out.emplace_back(t);
  return describe(in, out);
}

// Offers run_rows the computation in two forms, one for a single row of floats and one for several
// rows side by side in Lanes. Both write through `put`, so the order of the figures is stated in
// one place.
py::dict formula_rows(const py::sequence& columns, std::int64_t n, float oxygens, const py::object& names, int jobs) {
  const Columns in(columns, n);
  // The cation of an oxide the input lacks is 0 in (nearly) every row: it is
  // written only where it is not, so that its column's pages stay untouched.
  std::array<bool, formula::kOxides> absent{};
  for (int i = 0; i < formula::kOxides; ++i) absent[i] = !in.columns[i].present();
  std::array<bool, formula::kOxides> held{};
  for (int i = 0; i < formula::kOxides; ++i) held[i] = !absent[i];
  // Built once from the columns before any row is computed, since which oxides are given is a
  // property of the table and not of a row. The lambda for Lanes holds it by reference.
  const formula::Present present(held);
  // The figures of one result, whichever value type it holds.
  auto put = [&absent](const auto& r, const auto& out) {
    for (int i = 0; i < formula::kOxides; ++i) {
      if (absent[i])
        out.figure_unless_zero(i, r.atoms[i]);
      else
        out.figure(i, r.atoms[i]);
    }
    // The four totals follow the kOxides cations directly, in the order formula_table appends
    // their names: TOTAL, O=F, O=CL, TOTa. They account for the + 4 in the number of figures given
    // to run_rows.
    out.figure(formula::kOxides, r.total);
    out.figure(formula::kOxides + 1, r.o_f);
    out.figure(formula::kOxides + 2, r.o_cl);
    out.figure(formula::kOxides + 3, r.total_a);
  };
  // A row's figures as a LanesOut takes them.
  struct OneRow {
    // A reference, so a OneRow must not outlive the callback's `out`; it is made as a temporary
    // for one call of `put`.
    const RowOut& out;
    void figure(int j, float x) const { out.figure(j) = x; }
    void figure_unless_zero(int j, float x) const { out.figure_unless_zero(j, x); }
  };
  // The two numbers after the columns are how many figures and how many counts each row has. They
  // must agree with what the callbacks write and with the lists in formula_table.
  return run_rows(
             in, formula::kOxides + 4, 0, names, jobs,
             [&](const float* v, const RowOut& out, std::string_view) {
               put(formula::compute(take<std::array<float, formula::kOxides>>(v), oxygens), OneRow{out});
             },
             [&](const Lanes* v, const LanesOut& out) {
               // Adding the oxygen number to a zero Lanes spreads the one float over all the
               // lanes, so each row of the group is computed on the same number of oxygens.
               put(present.compute<Lanes>(std::span<const Lanes, formula::kOxides>(v, formula::kOxides),
                                          Lanes{} + oxygens),
                   out);
             })
      .as_dict();
}

// The formula with its iron split by charge balance: the figures of the
// formula, then the recast FE2O3 and FEO, and per row how the split ended.
py::dict formula_ferric_table() {
  py::dict d = formula_table();
  // The entry is already a Python list, so this handle refers to the same object and the two
  // appends change the dictionary itself. Nothing needs to be stored back.
  py::list figures = d["figures"];
  figures.append("FE2O3");
  figures.append("FEO");
  // Replaces the empty list that describe() put there by default, as the ferric variant writes one
  // count per row.
  d["counts"] = std::vector<std::string>{"ferric"};
  return d;
}

// Pairs the number of each outcome with its text. The numbers are the same casts that
// formula_ferric_rows writes in its "ferric" count, so the Python side can look a row's note up by
// it.
py::list ferric_notes() {
  py::list l;
  for (elements::ChargeBalance c :
       {elements::ChargeBalance::kSplit, elements::ChargeBalance::kNoFerric, elements::ChargeBalance::kTooHigh})
    l.append(py::make_tuple(static_cast<int>(c), std::string(formula::note(c))));
  return l;
}

py::dict formula_ferric_rows(const py::sequence& columns, std::int64_t n, float oxygens, float cations,
                             const py::object& names, int jobs) {
  const Columns in(columns, n);
  // The six figures beyond the cations are the four totals of the plain formula and the two recast
  // iron oxides; the 1 is the "ferric" count. There is just a row form here, so rows are computed
  // one at a time.
  return run_rows(in, formula::kOxides + 6, 1, names, jobs, [&](const float* v, const RowOut& out, std::string_view) {
           const formula::Ferric f =
               formula::compute_ferric(take<std::array<float, formula::kOxides>>(v), oxygens, cations);
           const formula::Result& r = f.formula;
           // A running position instead of fixed indexes: the order of the statements below is the
           // order of the columns. Moving one of them shifts the figures against the names in
           // formula_ferric_table.
           int j = 0;
           for (float a : r.atoms) out.figure(j++) = a;
           for (float x : {r.total, r.o_f, r.o_cl, r.total_a, f.recast[formula::FE2O3], f.recast[formula::FEO]})
             out.figure(j++) = x;
           out.count(0) = static_cast<std::int32_t>(f.outcome);
         })
      .as_dict();
}

// ---- Garnet -----------------------------------------------------------------

constexpr std::array<const char*, garnet::kOxides> kGarnetCations = {"SI", "AL",  "TI", "CR", "FE3",
                                                                      "FE2", "MN", "MG", "CA"};
// Seven names for the columns from UVAROVITE to SUM in the garnet table. garnet_rows copies that
// range in order, so name k belongs to column UVAROVITE + k.
constexpr std::array<const char*, 7> kGarnetPercents = {"%UVA", "%AND", "%PYR", "%SPE", "%GRO", "%ALM", "%SUM"};

py::dict garnet_table() {
  std::vector<std::string> in, out;
  for (const garnet::OxideEntry& e : garnet::kTable) in.push_back(trimmed(e.label));
  for (const char* c : kGarnetCations) out.emplace_back(c);
  // The cation sum, the computed iron, the oxide totals as analysed and with
  // the computed iron, the end-member percentages and the stored record's 0.
  for (const char* c : {"SUM", "FE2O3", "FEO", "TOTAL", "TOTC"}) out.emplace_back(c);
  for (const char* c : kGarnetPercents) out.emplace_back(c);
  out.emplace_back("ZERO");
  return describe(in, out, {"iron", "passes"});
}

// The lookup for the "iron" count of garnet_rows: each outcome's number with its message. An
// outcome added to the enum has to be added here too, or its number has no text in Python.
py::list garnet_messages() {
  py::list l;
  for (garnet::Iron i : {garnet::Iron::kNotComputed, garnet::Iron::kBalanced, garnet::Iron::kSiteExcess,
                         garnet::Iron::kFe2O3Low, garnet::Iron::kFeOLow, garnet::Iron::kNotConverged,
                         garnet::Iron::kChargeBalance, garnet::Iron::kNoFerric, garnet::Iron::kAllFerric})
    l.append(py::make_tuple(static_cast<int>(i), std::string(garnet::message(i))));
  return l;
}

// `iron`: a garnet::IronMethod.
py::dict garnet_rows(const py::sequence& columns, std::int64_t n, int iron, const py::object& names, int jobs) {
  const Columns in(columns, n);
  // The sum follows the order of garnet_table: the cations, five values for sum, iron and totals,
  // seven percentages, and the last stored value. The 2 stands for the counts "iron" and "passes".
  return run_rows(in, garnet::kOxides + 5 + 7 + 1, 2, names, jobs, [iron](const float* v, const RowOut& out, std::string_view) {
           // The cast does not check its number. The values that have a meaning are those
           // published as GARNET_IRON in bind_computations.
           const garnet::Result r = garnet::compute(take<garnet::Oxides>(v), static_cast<garnet::IronMethod>(iron));
           int j = 0;
           for (float c : r.formula.cations) out.figure(j++) = c;
           out.figure(j++) = r.formula.sum;
           // Iron is read from `current`, the oxides after the iron method has been applied, and
           // not from the input. The two totals below differ in the same way: first as analysed,
           // then with the computed iron.
           out.figure(j++) = r.current[garnet::FE2O3];
           out.figure(j++) = r.current[garnet::FEO];
           out.figure(j++) = r.analysed_total;
           out.figure(j++) = r.current_total;
           // The upper bound is included, since SUM is itself a figure; the loop writes seven
           // values, one for each name in kGarnetPercents.
           for (int c = garnet::column::UVAROVITE; c <= garnet::column::SUM; ++c)
             out.figure(j++) = r.table[garnet::row::PERCENT][c];
           // Taken from the end of the stored record rather than written as a constant, so the
           // figure stays equal to what the record holds.
           out.figure(j++) = garnet::stored_values(r).back();
           out.count(0) = static_cast<std::int32_t>(r.iron);
           out.count(1) = r.passes;
         })
      .as_dict();
}

// ---- Mica -------------------------------------------------------------------

constexpr std::array<const char*, mica::kOxides> kMicaCations = {
    "SI", "AL", "TI", "CR", "FE3", "FE2", "MN", "MG", "ZN", "ZR", "P", "NI", "SN", "LI",
    "CA", "BA", "SR", "NA", "K",   "RB",  "CS"};
// In the order in which mica::octahedral_formula returns its values. The prefix h_ keeps these
// names apart from the cations in the same result, as h_TI beside TI.
constexpr std::array<const char*, 9> kMicaOctahedral = {"h_ALVI", "h_TI", "h_FE3", "h_FE2", "h_MG",
                                                        "h_MN",   "h_LI", "h_ZN",  "h_SN"};
// The layer formula without its constants 10 (O) and 2 (OH, F, Cl).
constexpr std::array<const char*, 11> kMicaLayer = {"h_SI", "h_ALIV", nullptr, nullptr, "h_K",  "h_NA",
                                                    "h_CA", "h_RB",   "h_CS",  "h_BA",  "h_SR"};

py::dict mica_table() {
  std::vector<std::string> in, out;
  // Labels are trimmed here as in the other tables, so the names seen by Python carry no padding
  // blanks.
  for (std::string_view l : mica::kLabels) in.push_back(trimmed(l));
  for (const char* c : kMicaCations) out.emplace_back(c);
  for (const char* c : {"ALIV", "ALVI", "TOTAL", "TOTa", "tetrahedral_occupancy", "tetrahedral_charge",
                        "octahedral_occupancy", "octahedral_charge", "interlayer_occupancy", "composite_charge",
                        "interlayer_charge", "li_al_ratio"})
    out.emplace_back(c);
  for (const char* c : kMicaOctahedral) out.emplace_back(c);
  // Null entries mark the two constants and get no name: eleven entries less two leave nine.
  // mica_rows makes the same test, so names and figures skip the same positions.
  for (const char* c : kMicaLayer)
    if (c) out.emplace_back(c);
  return describe(in, out);
}

py::dict mica_rows(const py::sequence& columns, std::int64_t n, const py::object& names, int jobs) {
  const Columns in(columns, n);
  // In order: the cations, twelve site sums and charges, nine octahedral values, and nine of the
  // eleven layer values. The two left out are the null entries of kMicaLayer.
  constexpr int kFigures = mica::kOxides + 12 + 9 + 9;
  return run_rows(in, kFigures, 0, names, jobs, [](const float* v, const RowOut& out, std::string_view) {
           const mica::Result r = mica::compute(take<mica::Inputs>(v));
           const mica::Cations& c = r.cations;
           const mica::HalfCell& h = r.half;
           int j = 0;
           for (float x : c.cation) out.figure(j++) = x;
           // The last of these twelve, the Li/Al ratio, is optional in the result. A row without
           // one gets NaN in that place, so the figures after it keep their columns.
           for (float x : {c.al_iv, c.al_vi, c.total, c.total_a, h.tetrahedral_occupancy, h.tetrahedral_charge,
                           h.octahedral_occupancy, h.octahedral_charge, h.interlayer_occupancy, h.composite_charge,
                           h.interlayer_charge, h.li_al_ratio.value_or(kNaN)})
             out.figure(j++) = x;
           for (float x : mica::octahedral_formula(c)) out.figure(j++) = x;
           const std::array<float, 11> layer = mica::layer_formula(c);
           // k walks the layer formula while j moves on just for the named entries. Positions 2
           // and 3 are null, so the figure after h_ALIV is layer[4], h_K.
           for (std::size_t k = 0; k < layer.size(); ++k)
             if (kMicaLayer[k]) out.figure(j++) = layer[k];
         })
      .as_dict();
}

// ---- Feldspar ---------------------------------------------------------------

const std::vector<std::string_view>& feldspar_labels() {
  // A function-local static: built at the first call, once even if several threads arrive
  // together, and kept at one address until the program ends. analysis_of needs that fixed address
  // to know that its labels are already bound.
  static const std::vector<std::string_view> labels = [] {
    std::vector<std::string_view> l;
    // The plagioclase labels come as one block before the potassium feldspar labels. Both feldspar
    // tables list their inputs from here, so the columns have the same order in each.
    for (const feldspar::OxideRow& r : feldspar::kTable) l.push_back(r.plagioclase);
    for (const feldspar::OxideRow& r : feldspar::kTable) l.push_back(r.potassium);
    return l;
  }();
  return labels;
}

py::dict feldspar_table() {
  std::vector<std::string> in, out;
  for (std::string_view l : feldspar_labels()) in.push_back(trimmed(l));
  // The stored end members, then per feldspar (A: plagioclase, K: potassium
  // feldspar, as the labels of a feldspar record) its report.
  for (const char* c : {"%AB", "%OR", "%AN", "%CS"}) out.emplace_back(c);
  // The suffix tells the two feldspars apart, as in "SUMA" and "SUMK" or "%ANA" and "%ANK". The
  // four stored end members above have no suffix.
  for (const char* s : {"A", "K"}) {
    for (const feldspar::OxideRow& r : feldspar::kTable) out.push_back(std::string(r.element) + s);
    for (const char* c : {"OX", "SUM", "X", "Z", "%AN", "%AB", "%OR", "%CS"}) out.push_back(std::string(c) + s);
  }
  return describe(in, out);
}

py::dict feldspar_rows(const py::sequence& columns, std::int64_t n, const py::object& names, int jobs) {
  const Columns in(columns, n);
  const std::vector<std::string_view>& labels = feldspar_labels();
  // Four stored end members, then for each of the two feldspars its cations and eight values:
  // oxide sum, cation sum, X, Z and four percentages.
  constexpr int kFigures = 4 + 2 * (feldspar::kOxides + 8);
  return run_rows(in, kFigures, 0, names, jobs, [&labels](const float* v, const RowOut& out, std::string_view name) {
           // pair_of looks its quantities up by label, so the bare row is first turned into a
           // labelled analysis. That analysis is the thread's shared one and is used at once,
           // before the next row refills it.
           const feldspar::Pair p = feldspar::pair_of(analysis_of(labels, v, name));
           int j = 0;
           for (float x : feldspar::stored_values(p)) out.figure(j++) = x;
           // Plagioclase first and potassium feldspar second, matching the suffixes A and K in
           // feldspar_table.
           for (const feldspar::Formula* f : {&p.plagioclase, &p.potassium}) {
             for (float x : f->cations) out.figure(j++) = x;
             // The percentages run AN, AB, OR, CS here, whereas the stored end members at the
             // start of the row are named AB, OR, AN, CS. The two groups must not be given one
             // common order by mistake.
             for (float x : {f->oxide_sum, f->cation_sum, f->x, f->z, f->percent.an, f->percent.ab, f->percent.or_,
                             f->percent.cs})
               out.figure(j++) = x;
           }
         })
      .as_dict();
}

// Takes the same inputs as feldspar_table, so one set of columns serves both computations.
py::dict thermometry_table() {
  std::vector<std::string> in;
  for (std::string_view l : feldspar_labels()) in.push_back(trimmed(l));
  return describe(in,
                  {"price", "haselton", "whitney_stormer", "fuhrman_lindsley", "sum_of_differences", "an_plagioclase",
                   "ab_plagioclase", "or_plagioclase", "an_k_feldspar", "ab_k_feldspar", "or_k_feldspar"},
                  {"found", "poor_fit"});
}

// Why the program would stop on a pressure of `kbar` kilobar before its
// first pair (the pressure in bar overflows), or None.
py::object pressure_fault(float kbar) {
  // The conversion is called for its exception alone and its result is dropped. A caller can thus
  // learn the reason as text beforehand, without starting thermometry_rows.
  try {
    feldspar::pressure_in_bar(kbar);
  } catch (const ProgramError& e) {
    return py::str(reason_of(e));
  }
  return py::none();
}

py::dict thermometry_rows(const py::sequence& columns, std::int64_t n, float kbar, const py::object& names,
                          int jobs) {
  const Columns in(columns, n);
  const std::vector<std::string_view>& labels = feldspar_labels();
  // Converted once for the whole table, ahead of the rows. A pressure that overflows therefore
  // ends the call here instead of marking each row as failed.
  const float pressure = feldspar::pressure_in_bar(kbar);
  return run_rows(in, 11, 2, names, jobs, [&](const float* v, const RowOut& out, std::string_view name) {
           const feldspar::Pair p = feldspar::pair_of(analysis_of(labels, v, name));
           const feldspar::Temperatures t = feldspar::thermometry(p, pressure);
           const feldspar::SearchResult& s = t.ternary;
           const feldspar::PairFractions& x = s.fractions;
           int j = 0;
           // Mean and sum of the search are figures only when it found something; otherwise both
           // are NaN. The six end-member fractions are written in either case, so the "found"
           // count has to be read along with them.
           for (float y : {t.price, t.haselton, t.whitney, s.found ? s.mean : kNaN, s.found ? s.sum : kNaN,
                           x.plagioclase.an, x.plagioclase.ab, x.plagioclase.or_, x.potassium.an, x.potassium.ab,
                           x.potassium.or_})
             out.figure(j++) = y;
           // The two truth values are stored as 0 or 1 in the order "found", "poor_fit".
           out.count(0) = s.found;
           out.count(1) = s.poor_fit();
         })
      .as_dict();
}

// ---- Iron partition and anhydrous normalization ------------------------------

py::dict iron_table() {
  std::vector<std::string> in, out;
  for (const ironox::Binding& b : ironox::kBindings) in.push_back(trimmed(b.label));
  // Seven names for the values iron_rows writes one by one; the labels of the stored values
  // follow, kStored of them.
  for (const char* c : {"total_iron", "analysed_feo", "computed_fe2o3", "analysed_total", "total", "K_ppm", "TI_ppm"})
    out.emplace_back(c);
  for (std::string_view l : ironox::kStoredLabels) out.push_back(trimmed(l));
  return describe(in, out, {"flag"});
}

py::dict iron_rows(const py::sequence& columns, std::int64_t n, bool recalculate_only, bool ratio_rule, float ratio,
                   bool partitioned, bool normalize, const py::object& names, int jobs) {
  const Columns in(columns, n);
  // The settings are filled in once and every row is computed with the same object, which the row
  // function holds by reference.
  ironox::Settings s;
  s.recalculate_only = recalculate_only;
  // Python passes a plain truth value for the rule: true selects the ratio rule, false the TiO2
  // rule. `ratio` is handed on in both cases.
  s.rule = ratio_rule ? ironox::Rule::kRatio : ironox::Rule::kTiO2;
  s.ratio = ratio;
  s.partitioned = partitioned;
  s.normalize = normalize;
  return run_rows(in, 7 + ironox::kStored, 1, names, jobs, [&s](const float* v, const RowOut& out, std::string_view name) {
           ironox::Majors m;
           // Each binding holds a pointer to a member of Majors beside its label, so column k goes
           // to the member bound to label k. The order of kBindings is thus the order of the
           // inputs, and a new binding needs no change here.
           for (std::size_t k = 0; k < ironox::kBindings.size(); ++k) m.*ironox::kBindings[k].quantity = v[k];
           const ironox::Result r = ironox::compute(m, s, name);
           int j = 0;
           for (float x : {r.total_iron, r.analysed_feo, r.computed_fe2o3, r.analysed_total, r.total, r.k_ppm,
                           r.ti_ppm})
             out.figure(j++) = x;
           for (float x : r.stored) out.figure(j++) = x;
           // Turns the flag text into a number: 1 for "NA ", 2 for "BDL", 0 for anything else. The
           // blank in "NA " counts in the comparison; the two letters alone would give 0.
           out.count(0) = r.flag == "NA " ? 1 : r.flag == "BDL" ? 2 : 0;
         })
      .as_dict();
}

// ---- Rare-earth elements ----------------------------------------------------

py::dict ree_table() {
  std::vector<std::string> in, out;
  for (const elements::RareEarth& e : rareearth::kTable) {
    in.push_back(trimmed(e.label));
    out.emplace_back(e.symbol);
  }
  out.emplace_back("SUM REE");
  out.emplace_back("CN LA/LU");
  return describe(in, out);
}

std::vector<float> default_ree_factors() { return {rareearth::kDefaultFactors.begin(), rareearth::kDefaultFactors.end()}; }

// The factors of entered chondrite values: each non-zero value's reciprocal.
std::vector<float> chondrite_factors(const std::vector<float>& chondrite) {
  // The size is checked before the copy because std::copy writes as many values as the list has,
  // and the array below has room for exactly kElements.
  if (chondrite.size() != rareearth::kElements) throw py::value_error("13 chondrite values are needed, La to Lu");
  elements::ReeValues c{};
  std::copy(chondrite.begin(), chondrite.end(), c.begin());
  // A ProgramError from the reciprocals is passed to Python as a ValueError that carries its
  // reason, so bad chondrite values look like any other bad argument.
  try {
    const rareearth::NormalizationFactors f = rareearth::reciprocals(c);
    return {f.begin(), f.end()};
  } catch (const ProgramError& e) {
    throw py::value_error("the chondrite values cannot be used: " + reason_of(e));
  }
}

py::dict ree_rows(const py::sequence& columns, std::int64_t n, const std::vector<float>& factors,
                  const py::object& names, int jobs) {
  // Checked here for the same reason as in chondrite_factors, and before the columns are opened:
  // the copy below must neither run past the array nor leave factors at 0.
  if (factors.size() != rareearth::kElements) throw py::value_error("13 factors are needed, La to Lu");
  rareearth::NormalizationFactors f{};
  std::copy(factors.begin(), factors.end(), f.begin());
  const Columns in(columns, n);
  // Shared by the float and the Lanes form, so both place the elements first, the sum at kElements
  // and the ratio right after it, as ree_table names them.
  auto put = [](const auto& normalized, const auto& sum, const auto& ratio, const auto& out) {
    for (int i = 0; i < rareearth::kElements; ++i) out.figure(i, normalized[i]);
    out.figure(rareearth::kElements, sum);
    out.figure(rareearth::kElements + 1, ratio);
  };
  return run_rows(
             in, rareearth::kElements + 2, 0, names, jobs,
             [&](const float* v, const RowOut& out, std::string_view) {
               const rareearth::ReeValues values = take<rareearth::ReeValues>(v);
               // The sum is made from the values as given, before normalization, so the choice of
               // factors does not change it.
               const float sum = rareearth::sum_ree(values);
               const rareearth::ReeValues normalized = rareearth::normalize(values, f);
               put(normalized, sum, rareearth::la_lu(values, normalized).value_or(kNaN), out);
             },
             [&](const Lanes* v, const LanesOut& out) {
               const rareearth::ReeLanes values = take<rareearth::ReeLanes>(v);
               const Lanes sum = rareearth::sum_ree(values);
               const rareearth::ReeLanes normalized = rareearth::normalize(values, f);
               // For Lanes the ratio is written as la_lu returns it; the float form above gets an
               // optional instead and fills a missing ratio with NaN.
               put(normalized, sum, rareearth::la_lu(values, normalized), out);
             })
      .as_dict();
}

// Mineral/matrix values: quantities are the 13 mineral values, the 13 rock
// values and the modal fraction.
py::dict mineral_matrix_rows(const py::sequence& columns, std::int64_t n, const py::object& names, int jobs) {
  const Columns in(columns, n);
  // With 13 elements this asks for 27 columns. The row function reads fixed offsets, 0 to 12 for
  // the mineral, 13 to 25 for the rock and 26 for the fraction, so the number has to be right
  // before any row runs.
  if (in.size() != 2 * rareearth::kElements + 1) throw py::value_error("mineral, rock and fraction columns are needed");
  return run_rows(in, rareearth::kElements + 2, 0, names, jobs, [](const float* v, const RowOut& out, std::string_view) {
           const rareearth::ReeValues mineral = take<rareearth::ReeValues>(v);
           const rareearth::ReeValues rock = take<rareearth::ReeValues>(v + rareearth::kElements);
           const float fraction = v[2 * rareearth::kElements];
           const float sum = rareearth::sum_ree(mineral);
           // The factors depend on the row's own mineral, rock and fraction, so they are worked
           // out for each row, unlike in ree_rows where one set serves the table. The figures have
           // the same layout as there, and the names in ree_table fit them.
           const rareearth::ReeValues ratios =
               rareearth::normalize(mineral, rareearth::mineral_matrix_factors(mineral, rock, fraction));
           const float la_lu = rareearth::la_lu(mineral, ratios).value_or(kNaN);
           for (int i = 0; i < rareearth::kElements; ++i) out.figure(i) = ratios[i];
           out.figure(rareearth::kElements) = sum;
           out.figure(rareearth::kElements + 1) = la_lu;
         })
      .as_dict();
}

// ---- Multi-element (spider) patterns -----------------------------------------

py::dict spider_table() {
  std::vector<std::string> in, out;
  for (const spider::SpiderElement& e : spider::kTable) in.push_back(trimmed(e.label));
  for (const spider::SpiderElement& e : spider::kTable) out.emplace_back(e.symbol);
  return describe(in, out);
}

// The 19 normalized values, or with `ppm` the 19 values in ppm; either way
// a row fails where the program would fail on it.
py::dict spider_rows(const py::sequence& columns, std::int64_t n, bool ppm, const py::object& names, int jobs) {
  const Columns in(columns, n);
  std::vector<int> source(spider::kElements);
  // source[k] names the input column that feeds computed column k. Here each element reads its own
  // column; reference_rows uses the same list for a real rearrangement.
  for (int k = 0; k < spider::kElements; ++k) source[static_cast<std::size_t>(k)] = k;
  return run_columns(
             in, source, spider::kElements, names, jobs,
             // Normalized in both forms: the values in ppm are those of
             // analyses the program can draw.
             [ppm](int k, Lanes x, LaneMask& finite) {
               // This form takes one element k for several rows at a time, while the one below
               // takes all the elements of one row. `finite` goes through both steps, so a lane
               // can be marked by the conversion or by the normalization.
               const Lanes v = spider::in_ppm(k, x, finite);
               // Worked out even when the ppm values are wanted, for its effect on `finite`.
               // Inside the lambda the name n is this result and not the number of rows.
               const Lanes n = elements::normalized(v, spider::kNormalizationFactors[static_cast<std::size_t>(k)], finite);
               return ppm ? v : n;
             },
             [ppm](const float* v, const RowOut& out, std::string_view name) {
               const spider::SpiderValues values = spider::in_ppm(take<spider::SpiderValues>(v), name);
               // Done before any figure is written and whatever `ppm` says, so that asking for ppm
               // does not let a row through that the normalized form would refuse.
               const spider::SpiderValues normalized = spider::normalize(values, name);
               for (int k = 0; k < spider::kElements; ++k)
                 out.figure(k, (ppm ? values : normalized)[static_cast<std::size_t>(k)]);
             })
      .as_dict();
}

// ---- Named reference sets ---------------------------------------------------

// Where each element of the reference sets comes from: the multi-element
// program's extraction (K, P and Ti from their oxides) for its nineteen, the
// element's own label for the others.
struct ReferenceSource {
  // -1 means that the multi-element program does not have this element; reference_sources tests
  // for a negative value to decide whether a label is needed.
  int spider = -1;          // index in spider::kTable
  std::string_view label;   // else this label, in ppm
};

std::array<ReferenceSource, elements::kReferenceElements> reference_sources() {
  std::array<ReferenceSource, elements::kReferenceElements> s{};
  for (int i = 0; i < elements::kReferenceElements; ++i) {
    const std::string_view symbol = elements::kReferenceTable[i].symbol;
    // Elements are matched by symbol, as the two tables have their own orders. An element without
    // a match keeps -1 and gets its own label below.
    for (int k = 0; k < spider::kElements; ++k)
      if (spider::kTable[k].symbol == symbol) s[i].spider = k;
    if (s[i].spider < 0) s[i].label = elements::kReferenceTable[i].label;
  }
  return s;
}

py::dict reference_table() {
  std::vector<std::string> in;
  for (const spider::SpiderElement& e : spider::kTable) in.push_back(trimmed(e.label));
  const auto sources = reference_sources();
  std::vector<std::string> symbols, from;
  // Elements found in the multi-element table add no input, because its labels are already in the
  // list. The others append theirs in reference order, and reference_rows counts its extra columns
  // in that same order.
  for (int i = 0; i < elements::kReferenceElements; ++i) {
    symbols.emplace_back(elements::kReferenceTable[i].symbol);
    if (sources[i].spider < 0) {
      in.push_back(trimmed(sources[i].label));
      from.push_back(trimmed(sources[i].label));
    } else {
      from.push_back(trimmed(spider::kTable[sources[i].spider].label));
    }
  }
  py::dict d = describe(in, symbols);
  // One label per reference element, naming the input its value is read from, whether that is one
  // of the multi-element labels or its own.
  d["sources"] = from;
  py::list sets;
  for (const elements::ReferenceSet& s : elements::kReferenceSetTable)
    sets.append(py::make_tuple(std::string(s.name), std::string(s.reservoir), std::string(s.citation),
                               std::vector<float>(s.ppm.begin(), s.ppm.end())));
  d["sets"] = sets;
  return d;
}

// The factors of a named set: the reciprocal of each abundance it gives, 0
// for the elements it does not give.
std::vector<float> reference_factors(const std::string& set_name) {
  // The lookup gives a null pointer for an unknown name, which becomes a ValueError before the set
  // is used.
  const elements::ReferenceSet* set = elements::find_reference_set(set_name);
  if (!set) throw py::value_error("no reference set " + set_name);
  const elements::ReferenceValues f = elements::reciprocals(set->ppm, spider::kNormalizeLine);
  return {f.begin(), f.end()};
}

// Quantities: the nineteen labels of the multi-element program, then the
// labels of the other elements (reference_table()["inputs"]); `factors` are
// multipliers in the order of the reference elements, and the figures are
// the normalized values of the elements `shown` (positions in that order).
// Every element counts for whether a row fails, shown or not.
py::dict reference_rows(const py::sequence& columns, std::int64_t n, const std::vector<float>& factors,
                        const std::vector<int>& shown, const py::object& names, int jobs) {
  if (factors.size() != elements::kReferenceElements) throw py::value_error("one factor per reference element is needed");
  // The positions serve as indexes into fixed-size arrays further down, so a bad one is refused
  // before any work starts.
  for (int i : shown)
    if (i < 0 || i >= elements::kReferenceElements) throw py::value_error("no reference element " + std::to_string(i));
  elements::ReferenceValues f{};
  std::copy(factors.begin(), factors.end(), f.begin());
  const Columns in(columns, n);
  const auto sources = reference_sources();
  // Where each reference element's value comes from: the multi-element
  // program's element (in ppm), or the quantity after its nineteen.
  std::array<int, elements::kReferenceElements> quantity{};
  // `other` starts behind the nineteen shared columns and moves on only when an element has no
  // place among them. The first such element reads column 19, the next one column 20, whatever
  // lies between them in the reference order.
  for (int i = 0, other = spider::kElements; i < elements::kReferenceElements; ++i)
    quantity[static_cast<std::size_t>(i)] = sources[static_cast<std::size_t>(i)].spider >= 0
                                                ? sources[static_cast<std::size_t>(i)].spider
                                                : other++;
  // The shown elements, then those the rows check as well: every element
  // is normalized, and the nineteen of the multi-element program converted
  // to ppm.  An element whose quantity is missing is 0 in every row, so it
  // is checked once, on 0.
  std::vector<int> element(shown.begin(), shown.end());
  // Keeps a shown element from being added a second time as a mere check. A position listed twice
  // in `shown` still stands twice in `element` and gives two columns.
  std::vector<bool> is_shown(elements::kReferenceElements, false);
  for (int i : shown) is_shown[static_cast<std::size_t>(i)] = true;
  for (int i = 0; i < elements::kReferenceElements; ++i) {
    if (is_shown[static_cast<std::size_t>(i)]) continue;
    const ReferenceSource& s = sources[static_cast<std::size_t>(i)];
    // Starts with all bits set, every lane finite. The trial on zeros below is made for this mask
    // alone, and its value is dropped.
    LaneMask zero_finite = ~LaneMask{};
    elements::normalized(s.spider >= 0 ? spider::in_ppm(s.spider, Lanes{}, zero_finite) : Lanes{},
                         f[static_cast<std::size_t>(i)], zero_finite);
    // A column that is present has to be checked row by row. A missing one joins only if 0 itself
    // does not stay finite, as can happen with an infinite factor, since 0 times infinity is NaN.
    if (in.columns[static_cast<std::size_t>(quantity[static_cast<std::size_t>(i)])].present() ||
        !every_lane(zero_finite))
      element.push_back(i);
  }
  // Runs parallel to `element`: entry j is the input column from which element[j] is computed.
  std::vector<int> source;
  for (int i : element) source.push_back(quantity[static_cast<std::size_t>(i)]);
  // The number of figures is the size of `shown`, which may be less than the size of `source`.
  // Since the shown elements come first in `element`, the entries past that number are there for
  // the check only.
  return run_columns(
             in, source, static_cast<int>(shown.size()), names, jobs,
             [&](int j, Lanes x, LaneMask& finite) {
               // j is a position in `element`, not a reference element, and must be translated
               // first. With `shown` = {5, 2}, j = 0 stands for element 5 and uses its factor and
               // its source.
               const auto i = static_cast<std::size_t>(element[static_cast<std::size_t>(j)]);
               const Lanes v = sources[i].spider >= 0 ? spider::in_ppm(sources[i].spider, x, finite) : x;
               return elements::normalized(v, f[i], finite);
             },
             [&](const float* v, const RowOut& out, std::string_view name) {
               const spider::SpiderValues ppm = spider::in_ppm(take<spider::SpiderValues>(v), name);
               elements::ReferenceValues values;  // all written below
               for (int i = 0; i < elements::kReferenceElements; ++i) {
                 const auto q = static_cast<std::size_t>(quantity[static_cast<std::size_t>(i)]);
                 // q indexes two different arrays. For an element of the multi-element program it
                 // selects the value already converted to ppm; for the others it selects the raw
                 // column, which is in ppm as given.
                 values[static_cast<std::size_t>(i)] = sources[static_cast<std::size_t>(i)].spider >= 0 ? ppm[q] : v[q];
               }
               // Normalizes all the reference elements, including those not shown, so this form
               // applies the same rule for failing rows as the column form. The loop below then
               // picks out the shown ones.
               const elements::ReferenceValues normalized = elements::normalize(values, f, spider::kNormalizeLine);
               for (std::size_t j = 0; j < shown.size(); ++j)
                 out.figure(static_cast<int>(j), normalized[static_cast<std::size_t>(shown[j])]);
             })
      .as_dict();
}

// ---- Di-Ol-Sil projection -----------------------------------------------------

py::dict projection_table() {
  std::vector<std::string> in;
  for (const projection::Oxide& o : projection::kTable) in.push_back(trimmed(o.label));
  // Sixteen names, in four groups that projection_rows fills in turn: four for the sum and
  // components, three ternary, seven transformed, and the two coordinates of the point.
  return describe(in,
                  {"SUM", "DI", "OL", "SIL", "DI_TERN", "OL_TERN", "SIL_TERN", "DI_DIOL", "DI_DIRECT", "OL_DIRECT",
                   "SIL_DIRECT", "SIL_REL", "DI_REL", "OL_REL", "x", "y"},
                  {"kind"});
}

py::list projection_kinds() {
  py::list l;
  // The name given here is a fallback, used when check_message has no text for the kind. The two
  // negative kinds have an empty one and rely on that message.
  for (auto [kind, name] : {std::pair{projection::Kind::kNothing, "nothing to project"},
                            std::pair{projection::Kind::kDiNegative, ""}, std::pair{projection::Kind::kOlNegative, ""},
                            std::pair{projection::Kind::kTernary, "ternary"},
                            std::pair{projection::Kind::kTransformed, "transformed"}}) {
    const std::string_view check = projection::check_message(kind);
    l.append(py::make_tuple(static_cast<int>(kind), std::string(check.empty() ? name : check)));
  }
  return l;
}

// Quantities: the nine oxides, then the olivine and the plagioclase percent
// of each analysis (the program asks them analysis by analysis).
py::dict projection_rows(const py::sequence& columns, std::int64_t n, const py::object& names, int jobs) {
  const Columns in(columns, n);
  if (in.size() != projection::kOxides + 2) throw py::value_error("nine oxides and the two additions are needed");
  return run_rows(in, 16, 1, names, jobs, [](const float* v, const RowOut& out, std::string_view name) {
           // The two additions lie behind the nine oxides, at v[9] for olivine and v[10] for
           // plagioclase.
           const projection::Additions added{v[projection::kOxides], v[projection::kOxides + 1]};
           const projection::Result r = projection::compute(take<projection::Amounts>(v), added, name);
           const projection::Projection& p = r.projection;
           // A row has either the ternary or the transformed values, depending on its kind, or
           // neither. The group that does not apply is written as NaN, so no row shows leftover
           // numbers and the columns stay in place.
           const bool ternary = p.kind == projection::Kind::kTernary;
           const bool transformed = p.kind == projection::Kind::kTransformed;
           const projection::Transformed& t = p.transformed;
           int j = 0;
           for (float x : {r.sum, r.components.di, r.components.ol, r.components.sil}) out.figure(j++) = x;
           for (float x : {p.ternary.di, p.ternary.ol, p.ternary.sil}) out.figure(j++) = ternary ? x : kNaN;
           for (float x : {t.di_of_di_ol, t.di, t.ol, t.sil, t.rel_sil, t.rel_di, t.rel_ol})
             out.figure(j++) = transformed ? x : kNaN;
           // The point is optional by itself, so it is tested directly and not through the kind.
           out.figure(j++) = p.point ? p.point->x : kNaN;
           out.figure(j++) = p.point ? p.point->y : kNaN;
           out.count(0) = static_cast<std::int32_t>(p.kind);
         })
      .as_dict();
}

// ---- Early/late ratios ---------------------------------------------------------

py::dict earlylate_table() {
  // Lists the labels of one analysis. earlylate_rows needs them twice, first for the early and
  // then for the late analysis.
  std::vector<std::string> in, out;
  for (const earlylate::Element& e : earlylate::kTable) {
    in.push_back(trimmed(e.label));
    out.emplace_back(e.symbol);
  }
  return describe(in, out);
}

// Quantities: the 37 of the early analysis, then the 37 of the late one.
py::dict earlylate_rows(const py::sequence& columns, std::int64_t n, int jobs) {
  const Columns in(columns, n);
  // Takes no names from Python and passes None in their place; the row function ignores the name
  // as well.
  return run_rows(in, earlylate::kElements, 0, py::none(), jobs, [](const float* v, const RowOut& out, std::string_view) {
           const earlylate::Bars bars =
               earlylate::compare(take<earlylate::Values>(v), take<earlylate::Values>(v + earlylate::kElements));
           // An element without a bar gets NaN, which keeps it distinct from a bar whose value is
           // 0.
           for (int i = 0; i < earlylate::kElements; ++i) out.figure(i) = bars[i].present ? bars[i].d : kNaN;
         })
      .as_dict();
}

// ---- Correlation matrix ---------------------------------------------------------

// The coefficients of every pair of columns of one set of analyses: `values`
// rows by columns, every analysis carrying all `labels`.  Raises ValueError
// with the reason when the set cannot be collected (more than 100 analyses or
// 51 columns).
py::dict correlation(const std::vector<std::string>& labels, const py::array_t<float, py::array::c_style | py::array::forcecast>& values) {
  // The order of the tests matters: the second dimension may be read only once the array is known
  // to have two. The check also lets the loops below use unchecked access, which does not test its
  // indexes.
  if (values.ndim() != 2 || values.shape(1) != static_cast<py::ssize_t>(labels.size()))
    throw py::value_error("one value per label and analysis is needed");
  matrix::ValueMatrix m;
  const auto v = values.unchecked<2>();
  // Covers both the collecting and the correlating, so a set that is refused at either step
  // reaches Python as a ValueError with its reason.
  try {
    for (py::ssize_t k = 0; k < values.shape(0); ++k) {
      CurrentAnalysis a;
      a.record = static_cast<int>(k + 1);
      a.labels = labels;
      // A NaN from Python becomes 0 before the analysis is added, so the matrix code receives no
      // NaN from a missing value. The value is kept rather than skipped, because values and labels
      // must stay in step.
      for (py::ssize_t i = 0; i < values.shape(1); ++i) a.values.push_back(std::isnan(v(k, i)) ? 0.0f : v(k, i));
      m.add(a);
    }
    const matrix::Correlation c = matrix::correlate(m);
    const int cols = c.columns();
    py::array_t<float> r({cols, cols});
    auto w = r.mutable_unchecked<2>();
    // A pair without a coefficient is marked in the result by kNoCoefficient; that mark is
    // replaced by NaN, so Python cannot take it for a real correlation.
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < cols; ++j) w(i, j) = c.at(i, j) == matrix::kNoCoefficient ? kNaN : c.at(i, j);
    py::dict d;
    d["r"] = r;
    d["analyses"] = c.analyses;
    d["constant"] = std::vector<bool>(c.constant.begin(), c.constant.end());
    return d;
  } catch (const ProgramError& e) {
    throw py::value_error(reason_of(e));
  }
}

}  // namespace

// Functions are registered without argument names, so Python has to pass the arguments by
// position, in the order of the C++ parameters. Changing that order changes the interface even if
// the types still fit.
void bind_computations(py::module_& m) {
  m.attr("BELOW_DETECTION") = kBelowDetection;
  m.attr("NOT_ANALYSED") = kNotAnalysed;
  m.attr("ABSENT_LIMIT") = kAbsentLimit;

  m.def("formula_table", &formula_table);
  m.def("formula_rows", &formula_rows);
  m.def("formula_ferric_table", &formula_ferric_table);
  m.def("ferric_notes", &ferric_notes);
  m.def("formula_ferric_rows", &formula_ferric_rows);
  // Publishes the garnet iron methods as names with their enum numbers. garnet_rows casts such a
  // number straight back, so Python should take it from here and not write it out.
  py::dict methods;
  methods["analysed"] = static_cast<int>(garnet::IronMethod::kAnalysed);
  methods["fill"] = static_cast<int>(garnet::IronMethod::kFill);
  methods["charge-balance"] = static_cast<int>(garnet::IronMethod::kChargeBalance);
  m.attr("GARNET_IRON") = methods;
  m.def("garnet_table", &garnet_table);
  m.def("garnet_messages", &garnet_messages);
  m.def("garnet_rows", &garnet_rows);
  m.def("mica_table", &mica_table);
  m.def("mica_rows", &mica_rows);
  m.def("feldspar_table", &feldspar_table);
  m.def("feldspar_rows", &feldspar_rows);
  m.def("thermometry_table", &thermometry_table);
  m.def("thermometry_rows", &thermometry_rows);
  m.def("pressure_fault", &pressure_fault);
  m.def("iron_table", &iron_table);
  m.def("iron_rows", &iron_rows);
  m.def("valid_iron_ratio", &ironox::valid_ratio);
  // The block goes in and out as bytes. A std::string result would be decoded as UTF-8 on its way
  // to Python, which fails for arbitrary binary data. None is returned when there are no
  // attributes to give.
  m.def("iron_stored_attributes", [](const std::vector<std::string>& labels, const py::bytes& block) -> py::object {
    if (std::optional<std::string> a = ironox::stored_attributes(labels, std::string(block))) return py::bytes(*a);
    return py::none();
  });
  m.def("ree_table", &ree_table);
  m.def("default_ree_factors", &default_ree_factors);
  m.def("chondrite_factors", &chondrite_factors);
  m.def("ree_rows", &ree_rows);
  m.def("mineral_matrix_rows", &mineral_matrix_rows);
  m.def("spider_table", &spider_table);
  // Copies the constant factors into a Python list on each call, so a caller that edits the list
  // does not touch the table that spider_rows uses.
  m.def("spider_factors", [] {
    return std::vector<float>(spider::kNormalizationFactors.begin(), spider::kNormalizationFactors.end());
  });
  m.def("spider_rows", &spider_rows);
  m.def("reference_table", &reference_table);
  m.def("reference_factors", &reference_factors);
  m.def("reference_rows", &reference_rows);
  m.def("projection_table", &projection_table);
  m.def("projection_kinds", &projection_kinds);
  m.def("projection_rows", &projection_rows);
  m.def("earlylate_table", &earlylate_table);
  m.def("earlylate_rows", &earlylate_rows);
  m.def("correlation", &correlation);
}

}  // namespace tessera::python
