/*
 * Turns the bytes of an analysis data file into AnalysisRecords and back. Reading moves a
 * ByteReader forward once: pieces are taken by length, their fixed bytes are checked, and a
 * mismatch throws, so a caller gets all the counted records or none. Counts, lengths and escape
 * positions are single bytes holding the number plus 50. The writer ends lines with CR LF, while
 * the reader stops after each CR and takes the LF as the first byte of the next piece, which is
 * how a missing final LF can be accepted.
 */
#include "core/datafile.h"

#include "core/mbf.h"
#include "core/failure.h"

namespace tessera {

namespace {

constexpr char kQuote = 0x22;
constexpr char kComma = 0x2C;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kSub = 26;
constexpr char kEscaped = 2;

// Location numbers for the error handler's " in line #####!".
constexpr int kLineRead = 1200;

// A forward-only cursor over the file image. It copies neither the bytes nor the label, so both
// must outlive it, and so must the bytes behind the views it returns.
class ByteReader {
 public:
  ByteReader(std::string_view bytes, const std::string& label) : bytes_(bytes), label_(label) {}

  std::string_view take(std::size_t n, int record) {
    // The subtraction cannot wrap, because pos_ moves only after this check and so never exceeds
    // the size. Adding n to pos_ instead could overflow for a huge n.
    if (bytes_.size() - pos_ < n) damaged(record, "ends early");
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // Reads 5 bytes, then one at a time until the last byte read is 2C.
  std::string_view take_field(int record) {
    // The shortest piece is LF, quote, length, quote, comma: 5 bytes. Stopping at the first comma
    // is sound because a valid length or escape byte is at least 50, while a comma is 44. The
    // longest valid piece, with 204 escapes, is 209 bytes, so the limit of 300 stops only a
    // damaged one.
    std::size_t start = pos_;
    take(5, record);
    while (bytes_[pos_ - 1] != kComma) {
      if (pos_ - start > 300) damaged(record, "has a length field without its end");
      take(1, record);
    }
    return bytes_.substr(start, pos_ - start);
  }
  std::string_view rest() const { return bytes_.substr(pos_); }
  [[noreturn]] void damaged(int record, const std::string& what) const {
    std::string where = record == 0 ? label_ : label_ + ", record " + std::to_string(record) + ",";
    fail(error::kInputPastEnd, kLineRead, where + " " + what);
  }

 private:
  std::string_view bytes_;
  const std::string& label_;
  std::size_t pos_ = 0;
};

void expect(bool ok, const ByteReader& r, int record, const char* what) {
  if (!ok) r.damaged(record, what);
}

// Applies the escape characters of a length field to a block.
void unescape(std::string& block, std::string_view escapes, const ByteReader& r, int record) {
  for (char c : escapes) {
    // Positions count from 1: byte 60 means position 10, which is block[9]. The unsigned cast
    // keeps bytes above 127 from turning negative.
    int pos = static_cast<unsigned char>(c) - 50;
    expect(pos >= 1 && pos <= static_cast<int>(block.size()), r, record, "has an escape outside its block");
    block[pos - 1] = kSub;
  }
}

// The block may hold at most 204 bytes, so that its length and last position, 204 + 50 = 254,
// still fit in one byte. Callers must ensure this, since nothing is checked here.
void append_block_line(std::string& out, std::string_view block) {
  std::string field(1, static_cast<char>(block.size() + 50));
  std::string stored(block);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == kSub) {
      stored[i] = kEscaped;
      field += static_cast<char>(i + 1 + 50);
    }
  }
  out += kQuote;
  out += field;
  out += kQuote;
  out += kComma;
  out += kQuote;
  out += stored;
  out += kQuote;
  out += kCr;
  out += kLf;
}

// Fixed-width text keeps the lines at the lengths the reader takes blindly: 7 bytes for a code
// line, 16 for a name line, each counted with its LF.
std::string fit(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

}  // namespace

float AnalysisRecord::value(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) * 4 + 4 > values.size()) return 0.0f;
  return mbf_to_float(std::string_view(values).substr(static_cast<std::size_t>(i) * 4, 4));
}

std::vector<AnalysisRecord> read_analyses(std::string_view bytes, const std::function<void(int)>& progress,
                                          const std::string& file_label) {
  std::vector<AnalysisRecord> records;
  if (bytes.empty()) return records;
  ByteReader r(bytes, file_label);
  // Only 4 of the count line's 5 bytes are taken; its LF opens the first record, or is left over
  // when the count is 0.
  std::string_view count_line = r.take(4, 0);
  expect(count_line[0] == kQuote && count_line[2] == kQuote && count_line[3] == kCr, r, 0,
         "does not start with a count line");
  int n = static_cast<unsigned char>(count_line[1]) - 50;
  expect(n >= 0, r, 0, "has a count below 0");
  if (n > kMaxAnalyses)
    fail(error::kSubscriptOutOfRange, kLineRead,
         file_label + " holds " + std::to_string(n) + " analyses; at most " + std::to_string(kMaxAnalyses) +
             " can be used");
  records.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    AnalysisRecord rec;
    std::string_view code = r.take(7, i);
    expect(code[0] == kLf && code[1] == kQuote && code[5] == kQuote && code[6] == kCr, r, i, "has a damaged code line");
    rec.code = std::string(code.substr(2, 3));
    std::string_view name = r.take(16, i);
    expect(name[0] == kLf && name[1] == kQuote && name[14] == kQuote && name[15] == kCr, r, i,
           "has a damaged name line");
    rec.name = std::string(name.substr(2, 12));
    if (progress) progress(i);

    std::string_view f = r.take_field(i);
    expect(f[0] == kLf && f[1] == kQuote && f[f.size() - 2] == kQuote, r, i, "has a damaged value line");
    // Drops LF and quote in front and quote and comma behind. With at least 5 bytes in f, field
    // has at least the length byte, so field[0] exists.
    std::string_view field = f.substr(2, f.size() - 4);
    int b = static_cast<unsigned char>(field[0]) - 50;
    expect(b >= 0 && b % 4 == 0 && b <= kMaxBlockBytes, r, i, "has a value length that is not a whole number of values");
    // The 3 extra bytes are the two quotes and the CR. The block is taken by count because its
    // data may itself contain quotes, commas or line ends.
    std::string_view block = r.take(static_cast<std::size_t>(b) + 3, i);
    expect(block[0] == kQuote && block[b + 1] == kQuote && block[b + 2] == kCr, r, i, "has a damaged value block");
    rec.values = std::string(block.substr(1, b));
    unescape(rec.values, field.substr(1), r, i);

    std::string_view g = r.take_field(i);
    expect(g[0] == kLf && g[1] == kQuote && g[g.size() - 2] == kQuote, r, i, "has a damaged attribute line");
    std::string_view attr_field = g.substr(2, g.size() - 4);
    // The marker byte is 40, below the 50 of a zero length, so it cannot be confused with a length
    // field. Zero bytes stand in for the block, and has_attributes stays false so that
    // write_analyses puts the marker back.
    if (attr_field == "(") {
      expect(r.take(1, i)[0] == kCr, r, i, "has a damaged attribute line");
      rec.attributes.assign(static_cast<std::size_t>(b / 4) * 2, '\0');
    } else {
      // The stored block always spans 2 bytes per value, but its length field may claim fewer. All
      // stored bytes are consumed to keep the cursor in step, and only the first m are kept;
      // escapes must then lie within those m.
      int m = static_cast<unsigned char>(attr_field[0]) - 50;
      int stored = b / 4 * 2;
      expect(m >= 0 && m <= stored, r, i, "has an attribute length longer than its block");
      std::string_view ablock = r.take(static_cast<std::size_t>(stored) + 3, i);
      expect(ablock[0] == kQuote && ablock[stored + 1] == kQuote && ablock[stored + 2] == kCr, r, i,
             "has a damaged attribute block");
      rec.attributes = std::string(ablock.substr(1, m));
      rec.has_attributes = true;
      unescape(rec.attributes, attr_field.substr(1), r, i);
    }
    records.push_back(std::move(rec));
  }
  // What may follow the last counted record: its final line feed, which is
  // never read, and one DOS end-of-file byte.  Anything more means the count
  // disagrees with the bytes, and the records beyond it would be lost unseen.
  std::string_view rest = r.rest();
  // Both bytes are optional, but only in this order and once each.
  if (!rest.empty() && rest.front() == kLf) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == kSub) rest.remove_prefix(1);
  if (!rest.empty()) {
    // Taken afresh so that the reported size includes the LF and end-of-file byte removed above.
    // LF followed by a quote looks like another code line and gets the more specific message.
    const std::string_view after = r.rest();
    if (after.size() > 2 && after[0] == kLf && after[1] == kQuote)
      r.damaged(0, "holds more records than the " + std::to_string(n) + " its count line gives");
    r.damaged(0, "has " + std::to_string(after.size()) + " bytes after the last of the " + std::to_string(n) +
                     " records its count line gives");
  }
  return records;
}

std::string write_analyses(const std::vector<AnalysisRecord>& records) {
  // 205 + 50 = 255 is the largest count one byte holds. The reader's own limit is lower,
  // kMaxAnalyses.
  if (records.size() > 205) fail(error::kSubscriptOutOfRange, 1300, "more than 205 records for one data file");
  std::string out;
  out.reserve(5 + records.size() * 80);
  out += kQuote;
  out += static_cast<char>(records.size() + 50);
  out += kQuote;
  out += kCr;
  out += kLf;
  for (const AnalysisRecord& rec : records) {
    if (rec.values.size() > static_cast<std::size_t>(kMaxBlockBytes) || rec.values.size() % 4 != 0)
      fail(error::kSubscriptOutOfRange, 1300, "a record with more than 51 values");
    out += kQuote;
    out += fit(rec.code, 3);
    out += kQuote;
    out += kCr;
    out += kLf;
    out += kQuote;
    out += fit(rec.name, 12);
    out += kQuote;
    out += kCr;
    out += kLf;
    append_block_line(out, rec.values);
    if (!rec.has_attributes) {
      out += "\"(\",\r\n";
    } else {
      std::string attrs = rec.attributes;
      // Pads with zeros or cuts to 2 bytes per value, because the reader derives the stored size
      // from the value block and not from the attribute length.
      attrs.resize(rec.values.size() / 2, '\0');
      append_block_line(out, attrs);
    }
  }
  return out;
}

AnalysisRecord make_record(std::string_view code, std::string_view name, const std::vector<float>& values, int line) {
  AnalysisRecord rec;
  rec.code = fit(code, 3);
  rec.name = fit(name, 12);
  // The line number is handed on for the error raised when a value does not fit.
  for (float v : values) append_mbf(rec.values, v, line);
  rec.attributes.assign(values.size() * 2, '\0');
  return rec;
}

}  // namespace tessera
