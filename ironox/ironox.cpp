#include "ironox/ironox.h"

#include "core/checked.h"
#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::ironox {

const std::array<Binding, 21> kBindings = {{
    {"SIO2 ", &Majors::sio2},  {"TIO2 ", &Majors::tio2}, {"AL2O3", &Majors::al2o3}, {"CR2O3", &Majors::cr2o3},
    {"MGO  ", &Majors::mgo},   {"CAO  ", &Majors::cao},  {"MNO  ", &Majors::mno},   {"FEO  ", &Majors::feo},
    {"FE2O3", &Majors::fe2o3}, {"NA2O ", &Majors::na2o}, {"K2O  ", &Majors::k2o},   {"F    ", &Majors::f},
    {"CL   ", &Majors::cl},    {"P2O5 ", &Majors::p2o5}, {"H2O  ", &Majors::h2o},   {"SRO  ", &Majors::sro},
    {"BAO  ", &Majors::bao},   {"ZRO2 ", &Majors::zro2}, {"NIO  ", &Majors::nio},   {"CO2  ", &Majors::co2},
    {"SO2  ", &Majors::so2},
}};

const std::array<std::string_view, kStored> kStoredLabels = {
    "SIO2 ", "AL2O3", "FE2O3", "FEO  ", "MGO  ", "CAO  ", "NA2O ", "K2O  ", "TIO2 ", "P2O5 ", "MNO  ", "H2O  ",
};

namespace {

// The eleven oxides of the anhydrous recalculation, in the order of its sum.
constexpr float Majors::*kAnhydrous[] = {
    &Majors::sio2, &Majors::al2o3, &Majors::fe2o3, &Majors::feo,  &Majors::mgo, &Majors::cao,
    &Majors::na2o, &Majors::k2o,   &Majors::tio2,  &Majors::p2o5, &Majors::mno,
};

// The stored values in kStoredLabels order.
constexpr float Majors::*kStoredQuantities[kStored] = {
    &Majors::sio2, &Majors::al2o3, &Majors::fe2o3, &Majors::feo,  &Majors::mgo, &Majors::cao,
    &Majors::na2o, &Majors::k2o,   &Majors::tio2,  &Majors::p2o5, &Majors::mno, &Majors::h2o,
};

std::string who(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return "Analysis " + std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The oxide total with `feo` and `fe2o3` in place of the quantities' own.
float oxide_total(const Majors& m, float feo, float fe2o3) {
  return m.sio2 + m.al2o3 + feo + fe2o3 + m.mgo + m.cao + m.na2o + m.k2o + m.tio2 + m.p2o5 + m.mno + m.h2o + m.f +
         m.cl + m.co2;
}

}  // namespace

bool valid_ratio(float r) { return r >= 0.0f && r <= 1.0f; }

Majors majors_of(const CurrentAnalysis& a) {
  Majors m;
  for (std::size_t k = 0; k < a.labels.size() && k < a.values.size(); ++k)
    for (const Binding& b : kBindings)
      if (a.labels[k] == b.label) m.*b.quantity = a.values[k];
  return m;
}

float normalize(Majors& m, std::string_view name) {
  float sum = 0;
  for (auto q : kAnhydrous) sum = sum + m.*q;
  checked::finite(sum, where::kNormalize);
  if (sum == 0.0f)
    fail(error::kDivisionByZero, where::kNormalize, who(name) + ": its eleven anhydrous oxides sum to 0");
  const float factor = checked::divide(kTarget, sum, where::kNormalize);
  // The markers (1E-30 and the one just below it) and zeros are not scaled.
  // The comparison is with the single 1E-30 the files hold: the double 1E-30
  // lies below it and would let the below-detection marker be scaled.
  for (auto q : kAnhydrous)
    if (m.*q > kBelowDetection) m.*q = checked::finite(m.*q * factor, where::kScale);
  float total = 0;
  for (auto q : kAnhydrous) total = total + m.*q;
  return checked::finite(total, where::kScale);
}

Result compute(const Majors& input, const Settings& s, std::string_view name) {
  if (!s.recalculate_only && s.rule == Rule::kRatio && !valid_ratio(s.ratio))
    fail(error::kIllegalFunctionCall, where::kRatioRule, "Iron ratio outside 0 to 1");
  Majors m = input;
  Result r;
  r.k_ppm = checked::finite(m.k2o * kK2OToKppm, where::kPpm);
  r.ti_ppm = checked::finite(m.tio2 * kTiO2ToTippm, where::kPpm);

  // Gather the iron of a partitioned file into Fe2O3.
  if (!s.recalculate_only && s.partitioned) m.fe2o3 = checked::finite(m.fe2o3 + m.feo * kFeOToFe2O3, where::kGather);

  // Markers are compared bit for bit, as the files hold them.
  if (m.feo == kNotAnalysed)
    r.flag = "NA ";
  else if (m.feo == kBelowDetection)
    r.flag = "BDL";

  if (s.recalculate_only) {
    r.total = normalize(m, name);
  } else {
    r.printed = true;
    // The analysed partition.
    const float t = m.fe2o3;
    float a = m.feo;
    if (!r.flag.empty()) {
      a = 0;
      m.feo = 0;
    }
    const float feot = t * kFe2O3ToFeO;
    const float c = checked::finite((feot - a) * kFeOToFe2O3, where::kAnalysedPartition);
    // More ferrous iron than iron in all: the table and the stored record
    // would carry a negative Fe2O3.
    if (c < 0.0f)
      fail(error::kIllegalFunctionCall, where::kAnalysedPartition,
           who(name) + ": analysed FeO above total iron (is its iron partitioned?)");
    m.fe2o3 = c;
    r.total_iron = t;
    r.analysed_feo = a;
    r.computed_fe2o3 = c;

    if (s.rule == Rule::kTiO2) {
      const float excess = m.fe2o3 - (m.tio2 + kTiRuleOffset);
      if (excess > 0.0f) {
        m.fe2o3 = m.tio2 + kTiRuleOffset;
        m.feo = checked::finite(excess * kFe2O3ToFeO + a, where::kTiRule);
      }
    } else {
      const float moles = t * kFe2O3ToMoles;
      m.feo = checked::finite(s.ratio * moles * kFeOWeight, where::kRatioRule);
      m.fe2o3 = checked::finite((moles - s.ratio * moles) * kFeO15Weight, where::kRatioRule);
    }

    r.total = checked::finite(oxide_total(m, m.feo, m.fe2o3), where::kTotals);
    r.analysed_total = checked::finite(oxide_total(m, a, c), where::kTotals);
    if (s.normalize) r.total = normalize(m, name);
  }
  if (s.recalculate_only || s.normalize) {
    r.k_ppm = checked::finite(m.k2o * kK2OToKppm, where::kScale);
    r.ti_ppm = checked::finite(m.tio2 * kTiO2ToTippm, where::kScale);
  }
  r.feo = m.feo;
  r.fe2o3 = m.fe2o3;
  for (int i = 0; i < kStored; ++i) r.stored[i] = m.*kStoredQuantities[i];
  return r;
}

Result compute(const CurrentAnalysis& a, const Settings& s) { return compute(majors_of(a), s, a.name); }

std::optional<std::string> stored_attributes(const std::vector<std::string>& labels, std::string_view attributes) {
  std::string out(2 * kStored, ' ');
  bool blank = true;
  for (int j = 0; j < kStored; ++j) {
    // The item of the last column with this label: the one its value came from.
    std::size_t from = labels.size();
    for (std::size_t k = 0; k < labels.size(); ++k)
      if (labels[k] == kStoredLabels[j]) from = k;
    if (from == labels.size()) continue;
    for (std::size_t b = 0; b < 2; ++b) {
      std::size_t at = 2 * from + b;
      if (at >= attributes.size()) break;
      out[2 * j + b] = attributes[at];
      if (attributes[at] != ' ') blank = false;
    }
  }
  if (blank) return std::nullopt;
  return out;
}

}  // namespace tessera::ironox
