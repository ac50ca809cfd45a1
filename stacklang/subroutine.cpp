/*
 * Turns subroutine lines into the cells, tables and decoded operations that a run reads. translate
 * makes two passes: the first sorts the lines by type letter and fills the tables, the second
 * decodes the operation lines against the finished label table. decode_operation tries word tables
 * and prefix tests in a fixed order, and that order is part of the language. The numbers in
 * constants, registers, tests and jumps go through read_number, whose nullopt on overflow each
 * caller turns into its own result. Nothing is kept between calls.
 */
#include "stacklang/subroutine.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tessera::stacklang {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Positions from..to (1-based, inclusive) of a text; blanks where it is short.
std::string_view positions(std::string_view text, std::size_t from, std::size_t to) {
  // A start past the end must return here, because substr throws once its offset exceeds the size.
  if (from > text.size()) return {};
  return text.substr(from - 1, std::min(to, text.size()) - (from - 1));
}

// Overflow would also give 0, but the callers pass at most three characters, and the largest such
// number, 9E9, fits a float.
float number_or_zero(std::string_view text) { return read_number(text).value_or(0.0f); }

// A register number: a whole number from 0 to 50, else -1 (out of bounds).
int register_index(std::string_view text) {
  std::optional<float> r = read_number(text);
  // The null test comes first so that the later ones may dereference. "-1", "51" and ".5" give -1,
  // while "AB" reads as 0 and so names register 0.
  if (!r || *r != std::floor(*r) || *r < 0 || *r >= kRegisters) return -1;
  return static_cast<int>(*r);
}

// A test against the number in positions 2 to 5.
Operation test(Op op, std::string_view word) {
  // Four characters are enough to overflow, as in "=9E99". The fault goes into the operation and
  // not into the issues, so the subroutine stays runnable until this step is reached.
  std::optional<float> v = read_number(positions(word, 2, 5));
  if (!v) return {Op::kFault, 6, 0, 0};
  return {op, 0, 0, *v};
}

// The search order of the language; the first match wins.
struct Word {
  std::string_view text;  // compared over its own length: 5 for a word, less for a prefix form
  Op op;
  int index = 0;
};

// The padding blanks are compared too, so "=ZIPS" does not match "=ZIP " and falls through to the
// "=" test. This table must be searched before that test, or "=X" would become a comparison with
// 0.
constexpr Word kWordsBeforeRegisters[] = {
    {"=X   ", Op::kSetX}, {"=Y   ", Op::kSetY}, {"=BDL ", Op::kIsBelowDetection},
    {"=NA  ", Op::kIsNotAnalysed}, {"=ZIP ", Op::kIsZip}, {"+    ", Op::kAdd},
    {"/    ", Op::kDivide}, {"*    ", Op::kMultiply}, {"-    ", Op::kSubtract},
    {"^    ", Op::kPower}, {"SWAP ", Op::kSwap},
};

constexpr Word kFunctionsToMarkers[] = {
    {"LOG  ", Op::kLog}, {"LOG10", Op::kLog10}, {"EXP  ", Op::kExp}, {"SIN  ", Op::kSin},
    {"COS  ", Op::kCos}, {"TAN  ", Op::kTan}, {"ATN  ", Op::kAtn}, {"SQR  ", Op::kSqr},
    {"ABS  ", Op::kAbs}, {"NEG  ", Op::kNeg}, {"LON  ", Op::kLineMode, 1},
    {"LBRK ", Op::kLineMode, 0}, {"LOFF ", Op::kLineMode, -1},
};

// Searched before the "D" prefix, which would otherwise take "DOT" as a copy form.
constexpr Word kMarkers[] = {
    {"DOT  ", Op::kMarker, 0}, {"SQU  ", Op::kMarker, 1},
    {"TRI  ", Op::kMarker, 2}, {"PNT  ", Op::kMarker, 3},
};

std::optional<Operation> match(std::string_view word, const Word* begin, const Word* end) {
  for (const Word* w = begin; w != end; ++w)
    if (word.substr(0, w->text.size()) == w->text) return Operation{w->op, w->index, 0, 0};
  return std::nullopt;
}

template <std::size_t N>
std::optional<Operation> match(std::string_view word, const Word (&table)[N]) {
  return match(word, table, table + N);
}

// The operator counts only in position 5, so the word must be padded to five characters. "SM07/"
// divides into register 7, but "SM7/" is a plain store to 7, since the slash lies in the number
// field and ends the number. A bad register stays in the operation as -1.
Operation register_form(std::string_view word, bool recall) {
  int r = register_index(positions(word, 3, 4));
  Op op;
  switch (word[4]) {
    case '+': op = recall ? Op::kRecallAdd : Op::kStoreAdd; break;
    case '-': op = recall ? Op::kRecallSubtract : Op::kStoreSubtract; break;
    case '*': op = recall ? Op::kRecallMultiply : Op::kStoreMultiply; break;
    case '/': op = recall ? Op::kRecallDivide : Op::kStoreDivide; break;
    default: op = recall ? Op::kRecall : Op::kStore; break;
  }
  return {op, r, 0, 0};
}

// "D" s e: positions s to e of the value table into registers 1, 2, ...  The
// numbers are taken as whole numbers; an e above 50 is 50; a start below 1
// (a slip such as "DOTS" reads 0) or after the end copies nothing.
Operation copy_form(std::string_view word) {
  float s = std::trunc(number_or_zero(positions(word, 2, 3)));
  float e = std::trunc(number_or_zero(positions(word, 4, 5)));
  // Cut before the range test: "D0299" copies 2 to 50, and "D6060" becomes 60 to 50 and copies
  // nothing.
  if (e > kValuePositions) e = kValuePositions;
  if (s < 1 || s > e) return {Op::kCopyValues, 0, 0, 0};
  return {Op::kCopyValues, static_cast<int>(s), static_cast<int>(e), 0};
}

Operation go_to(std::string_view word, const std::vector<Label>& labels) {
  std::string_view target = positions(word, 3, 5);
  // The first target character alone decides, so a label whose name starts with a digit cannot be
  // reached by name.
  if (is_digit(word[2])) {
    // A target past the end leaves the counter it names, as any jump does,
    // so the trace shows it; only a target whose counter would not fit the
    // trace's three places is taken as 1000, still past every step.
    float t = std::trunc(number_or_zero(target));
    // This must also precede the cast to int, which 9E9 would not fit.
    if (t > kMaxLines + 1) t = static_cast<float>(kMaxLines + 1);
    // "GT005" gives 4; "GT0" and "GT1" both give 0.
    int counter = t < 1 ? 0 : static_cast<int>(t) - 1;
    return {Op::kGoToStep, counter, 0, 0};
  }
  // Only three characters are compared, blanks included, and the earliest label wins: with ABCDEF
  // at step 7 and ABCXYZ at step 9, "GTABC" goes to 7.
  for (const Label& l : labels)
    if (std::string_view(l.name).substr(0, 3) == target) return {Op::kGoToLabel, l.step, 0, 0};
  return {Op::kGoToLabel, 0, 0, 0};
}

}  // namespace

std::string padded_line(std::string_view line) {
  std::string s(line.substr(0, kLineLength));
  s.resize(kLineLength, ' ');
  return s;
}

// Copies the number into the form from_chars accepts: a leading plus is dropped and a "D" exponent
// becomes "e".
std::optional<float> read_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string chars;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    if (text[i++] == '-') chars += '-';
  // Decimal magnitude of the digits, to tell an overflow from an underflow.
  long magnitude = 0;
  bool seen_nonzero = false, digits = false;
  while (i < text.size() && is_digit(text[i])) {
    if (text[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++magnitude;
    chars += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    chars += text[i++];
    while (i < text.size() && is_digit(text[i])) {
      // Zeros between the point and the first nonzero digit lower the magnitude: "100" gives 3 and
      // "0.001" gives -2.
      if (!seen_nonzero) {
        if (text[i] != '0') seen_nonzero = true;
        else --magnitude;
      }
      chars += text[i++];
      digits = true;
    }
  }
  // Texts such as "-" and "." stop here, since from_chars would report them as invalid.
  if (!digits) return 0.0f;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    std::size_t first = j;
    long exponent = 0;
    while (j < text.size() && is_digit(text[j])) {
      // Capped so that a long run of exponent digits cannot overflow the long; the value stays
      // below 1000000.
      if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      ++j;
    }
    if (j > first) {  // an "E" without digits ends the number before it
      chars += 'e';
      chars.append(text.substr(i + 1, j - i - 1));
      magnitude += negative ? -exponent : exponent;
    }
  }
  float v = 0;
  auto [end, ec] = std::from_chars(chars.data(), chars.data() + chars.size(), v);
  (void)end;
  if (ec == std::errc()) return v;
  // from_chars reports both directions with the same error code. "1E-50" has magnitude 1 - 50 =
  // -49 and becomes 0; "1E39" has 40 and becomes nullopt.
  if (!seen_nonzero || magnitude <= 0) return 0.0f;  // below the smallest single
  return std::nullopt;
}

Operation decode_operation(std::string_view text, const std::vector<Label>& labels) {
  std::string word(text.substr(0, 5));
  // register_form and go_to index into the word directly, so it must have its full five
  // characters.
  word.resize(5, ' ');
  std::string_view w = word;
  if (auto m = match(w, kWordsBeforeRegisters)) return *m;
  if (w.starts_with("RM")) return register_form(w, true);
  if (w.starts_with("SM")) return register_form(w, false);
  if (auto m = match(w, kFunctionsToMarkers)) return *m;
  if (w.starts_with("COLR")) return {Op::kColour, static_cast<int>(number_or_zero(w.substr(4, 1))), 0, 0};
  if (auto m = match(w, kMarkers)) return *m;
  if (w.starts_with("D")) return copy_form(w);
  if (w == "CHAIN") return {Op::kChain, 0, 0, 0};
  if (w == "OMIT ") return {Op::kOmit, 0, 0, 0};
  if (w == "HOLD ") return {Op::kHold, 0, 0, 0};
  if (w.starts_with("NM")) return {Op::kNormalize, 0, 0, number_or_zero(positions(w, 3, 5))};
  if (w.starts_with("=")) return test(Op::kIsEqual, w);
  if (w.starts_with(">")) return test(Op::kIsGreater, w);
  if (w.starts_with("<")) return test(Op::kIsLess, w);
  if (w.starts_with("GT")) return go_to(w, labels);
  if (w == "TRON ") return {Op::kTraceOn, 0, 0, 0};
  if (w == "TROFF") return {Op::kTraceOff, 0, 0, 0};
  // An unknown word becomes kNothing and raises no issue.
  return {};
}

Translation translate(const std::vector<std::string>& lines) {
  Translation t;
  const int n = static_cast<int>(lines.size());
  t.lines.reserve(lines.size());
  t.cells.assign(lines.size(), 0);
  t.operations.assign(lines.size(), Operation{});
  auto issue = [&](int step, int code, std::string what) { t.issues.push_back({step, code, std::move(what)}); };
  for (int s = 1; s <= n; ++s) {
    std::string line = padded_line(lines[s - 1]);
    int& cell = t.cells[s - 1];
    switch (line[0]) {
      case 'o':
        cell = 1;
        break;
      case 'd':
        // A repeated name gets a new entry each time. Names past the limit are stored as well, so
        // cells and table stay in step.
        t.data_names.push_back(line.substr(2, 5));
        cell = 1000 + static_cast<int>(t.data_names.size());
        if (static_cast<int>(t.data_names.size()) > kMaxDataNames)
          issue(s, 9, "more than 50 data names");
        break;
      case 'c': {
        std::optional<float> v = read_number(std::string_view(line).substr(2, 8));
        if (!v) issue(s, 6, "a constant too large for a single");
        // An overflowed constant is stored as 0 to keep the numbering of those after it.
        t.constants.push_back(v.value_or(0.0f));
        cell = 2000 + static_cast<int>(t.constants.size());
        if (static_cast<int>(t.constants.size()) > kMaxConstants) issue(s, 9, "more than 999 constants");
        break;
      }
      case 'n':
        t.labels.push_back({line.substr(2, 8), s});
        cell = 3000 + static_cast<int>(t.labels.size());
        if (static_cast<int>(t.labels.size()) > kMaxLabels) issue(s, 9, "more than 1000 labels");
        break;
      default:
        break;
    }
    // Moved only now, because the cases above still read the line.
    t.lines.push_back(std::move(line));
  }
  // A separate pass, because a jump may name a label further down, as "GTEND" does when "n END"
  // follows it.
  for (int s = 1; s <= n; ++s)
    if (t.cells[s - 1] == 1)
      t.operations[s - 1] = decode_operation(std::string_view(t.lines[s - 1]).substr(2, 5), t.labels);
  return t;
}

}  // namespace tessera::stacklang
