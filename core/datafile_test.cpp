/*
 * Checks the MBF number conversion and the data file reader and writer against exact bytes. Most
 * file tests start from an image, either the handwritten kSmallest or one made by write_analyses,
 * then change a byte, cut it or extend it and look at what read_analyses returns or throws. The
 * offsets used for damage depend on the layout of kSmallest, so a change to that image must be
 * carried into them.
 */
#include "core/datafile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/mbf.h"
#include "core/failure.h"

namespace tessera {
namespace {

// Builds the string byte by byte, so zero bytes are kept, where a plain C string literal would end
// at the first one.
std::string hex_bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s += static_cast<char>(x);
  return s;
}

TEST(Mbf, KnownEncodingsBothWays) {
  // Bytes run from the lowest mantissa byte to the exponent. For example 49.5 = 0.7734375 * 2^6:
  // the exponent is 128 + 6 = 0x86, and the top mantissa byte 0xC6 becomes 0x46 because its
  // always-set high bit gives way to the sign. kBelowDetection and kNotAnalysed differ by 1 in the
  // lowest byte, so every mantissa bit must survive.
  const std::pair<float, MbfBytes> cases[] = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},    {0.5f, {0x00, 0x00, 0x00, 0x80}},
      {-1.0f, {0x00, 0x00, 0x80, 0x81}},   {49.5f, {0x00, 0x00, 0x46, 0x86}},
      {100.0f, {0x00, 0x00, 0x48, 0x87}},  {1.25f, {0x00, 0x00, 0x20, 0x81}},
      {kBelowDetection, {0x60, 0x42, 0x22, 0x1D}}, {kNotAnalysed, {0x5F, 0x42, 0x22, 0x1D}},
      {0.0f, {0, 0, 0, 0}},
  };
  for (const auto& [v, b] : cases) {
    EXPECT_EQ(float_to_mbf(v), b) << v;
    EXPECT_EQ(mbf_to_float(b), v) << v;
  }
  // Exponent 0 is 0 whatever the other bytes hold.
  EXPECT_EQ(mbf_to_float(MbfBytes{0x12, 0x34, 0xD6, 0x00}), 0.0f);
}

TEST(Mbf, RangeEdges) {
  // 2^-127 is a subnormal single but an ordinary MBF value (exponent 2).
  float tiny = std::ldexp(1.0f, -127);
  ASSERT_TRUE(float_to_mbf(tiny));
  EXPECT_EQ((*float_to_mbf(tiny))[3], 2);
  EXPECT_EQ(mbf_to_float(*float_to_mbf(tiny)), tiny);
  EXPECT_EQ(float_to_mbf(std::ldexp(1.0f, -140)), (MbfBytes{0, 0, 0, 0}));  // below 2^-128: 0
  EXPECT_TRUE(float_to_mbf(std::ldexp(1.5f, 126)));                       // exponent 255
  // 2^127 is 0.5 * 2^128, which would need exponent 256, one more than a byte holds. The
  // conversion then gives no value, and append_mbf turns that into a ProgramError.
  EXPECT_FALSE(float_to_mbf(std::ldexp(1.0f, 127)));
  EXPECT_FALSE(float_to_mbf(INFINITY));
  EXPECT_FALSE(float_to_mbf(NAN));
  std::string block;
  EXPECT_THROW(append_mbf(block, std::ldexp(1.0f, 127)), ProgramError);
}

// One record with two values. Offset 1 is the count (0x33 = 50 + 1) and offset 29 the value length
// (0x3A = 50 + 8); the tests below patch these places.
const std::string kSmallest = hex_bytes({0x22, 0x33, 0x22, 0x0D, 0x0A, 0x22, 0x41, 0x42, 0x43, 0x22, 0x0D, 0x0A,
                                         0x22, 0x53, 0x41, 0x4D, 0x50, 0x4C, 0x45, 0x20, 0x31, 0x20, 0x20, 0x20,
                                         0x20, 0x22, 0x0D, 0x0A, 0x22, 0x3A, 0x22, 0x2C, 0x22, 0x00, 0x00, 0x46,
                                         0x86, 0x00, 0x00, 0x20, 0x81, 0x22, 0x0D, 0x0A, 0x22, 0x28, 0x22, 0x2C,
                                         0x0D, 0x0A});

TEST(DataFile, SmallestCompleteFileByteForByte) {
  ASSERT_EQ(kSmallest.size(), 50u);
  EXPECT_EQ(write_analyses({make_record("ABC", "SAMPLE 1", {49.5f, 1.25f})}), kSmallest);
  std::vector<AnalysisRecord> r = read_analyses(kSmallest);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].code, "ABC");
  EXPECT_EQ(r[0].name, "SAMPLE 1    ");
  EXPECT_EQ(r[0].value(0), 49.5f);
  EXPECT_EQ(r[0].value(1), 1.25f);
  EXPECT_EQ(r[0].attributes, std::string(4, '\0'));
  EXPECT_FALSE(r[0].has_attributes);
  EXPECT_EQ(write_analyses(r), kSmallest);  // the empty marker is written again
}

TEST(DataFile, EmptyAndZeroCountFiles) {
  EXPECT_TRUE(read_analyses("").empty());
  // A count of 0 is still written, as byte 50, so the image is 5 bytes long and not empty.
  EXPECT_EQ(write_analyses({}), hex_bytes({0x22, 0x32, 0x22, 0x0D, 0x0A}));
  EXPECT_TRUE(read_analyses(write_analyses({})).empty());
}

TEST(DataFile, RawBytesInBlocksRoundTrip) {
  // A value whose first byte is 1A, one with CR LF, quote and comma bytes, and
  // an attribute block with a 1A in it.
  AnalysisRecord a;
  a.code = "XYZ";
  a.name = "ESCAPES     ";
  a.values = hex_bytes({0x1A, 0x00, 0x00, 0x81, 0x0D, 0x0A, 0x22, 0x82, 0x2C, 0x1A, 0x1A, 0x83});
  a.attributes = hex_bytes({0x1A, 0x01, 0x0D, 0x0A, 0x22, 0x2C});
  a.has_attributes = true;
  std::string bytes = write_analyses({a});
  // No 26 may remain anywhere in the image: data bytes are stored as 2, and the length fields
  // start at 50.
  EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
  // The value length field: 12 + 50, then the escapes of positions 1, 10, 11.
  EXPECT_NE(bytes.find(hex_bytes({0x22, 62, 51, 60, 61, 0x22, 0x2C, 0x22, 0x02, 0x00})), std::string::npos);
  std::vector<AnalysisRecord> back = read_analyses(bytes);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].values, a.values);
  EXPECT_EQ(back[0].attributes, a.attributes);
  EXPECT_EQ(write_analyses(back), bytes);
}

TEST(DataFile, EveryTruncationIsRefusedNeverOverread) {
  std::vector<AnalysisRecord> recs = {make_record("ABC", "ONE", {1.0f, 2.0f, 3.0f}),
                                      make_record("DEF", "TWO", {4.0f})};
  // Attributes with an escaped byte make the cuts fall inside an attribute block and its length
  // field too, not only in the short marker form.
  recs[1].has_attributes = true;
  recs[1].attributes = "\x1a\x05";
  std::string bytes = write_analyses(recs);
  // The final line feed is never read, so only shorter images must fail.
  for (std::size_t n = 1; n + 1 < bytes.size(); ++n) {
    try {
      read_analyses(std::string_view(bytes).substr(0, n));
      ADD_FAILURE() << "accepted a file cut to " << n << " bytes";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, 62) << n;
    }
  }
  EXPECT_EQ(read_analyses(bytes.substr(0, bytes.size() - 1)).size(), 2u);
}

TEST(DataFile, DamagedFilesAreRefusedPlainly) {
  // The image ends after its count line, so error 9 instead of 62 also shows that the limit is
  // checked before any record is read.
  std::string too_many = hex_bytes({0x22, 50 + 101, 0x22, 0x0D, 0x0A});
  try {
    read_analyses(too_many, {}, "B:BIG.DAT");
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 9);
    EXPECT_NE(e.detail.find("B:BIG.DAT holds 101 analyses"), std::string::npos);
  }
  std::string bad_length = kSmallest;
  bad_length[29] = 0x3B;  // 9 bytes: not a whole number of values
  EXPECT_THROW(read_analyses(bad_length), ProgramError);
  std::string bad_escape = kSmallest;
  // Inserted right after the length byte, where the escapes are listed.
  bad_escape.insert(30, 1, static_cast<char>(50 + 9));  // escape past the 8-byte block
  EXPECT_THROW(read_analyses(bad_escape), ProgramError);
  std::string count_more = kSmallest;
  // The first record reads normally; the second finds only the final LF where 7 bytes are needed.
  count_more[1] = 0x34;  // says 2 records, holds 1
  EXPECT_THROW(read_analyses(count_more), ProgramError);
}

TEST(DataFile, BytesAfterTheLastCountedRecordAreRefused) {
  // Ends in CR, so each tail below supplies everything that follows the last byte the reader
  // needs.
  const std::string body = kSmallest.substr(0, kSmallest.size() - 1);  // up to the final line feed
  for (const char* tail : {"", "\n", "\x1a", "\n\x1a"})
    EXPECT_EQ(read_analyses(body + tail).size(), 1u) << testing::PrintToString(tail);

  const std::string two = write_analyses({make_record("ABC", "ONE", {1.0f}), make_record("ABC", "TWO", {2.0f})});
  std::string count_less = two;
  count_less[1] = 0x33;  // says 1 record, holds 2
  struct Case {
    std::string bytes;
    const char* says;
  };
  // The byte counts in the messages include the LF and end-of-file byte that would be allowed
  // alone: LF, 1A, 1A is reported as 3 bytes although only the last is too many. A tail that
  // starts with CR has nothing allowed in front.
  const Case cases[] = {
      {count_less, "B:ROCKS.DAT holds more records than the 1 its count line gives"},
      {body + "\n\x1a\x1a", "B:ROCKS.DAT has 3 bytes after the last of the 1 records its count line gives"},
      {body + "\r\n", "B:ROCKS.DAT has 2 bytes after the last of the 1 records its count line gives"},
      {kSmallest + "X", "B:ROCKS.DAT has 2 bytes after the last of the 1 records its count line gives"},
  };
  for (const Case& c : cases) {
    try {
      read_analyses(c.bytes, {}, "B:ROCKS.DAT");
      ADD_FAILURE() << c.says;
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kInputPastEnd) << c.says;
      EXPECT_EQ(e.detail, c.says);
    }
  }
}

TEST(DataFile, ProgressCountsRecords) {
  std::vector<AnalysisRecord> recs(3, make_record("ABC", "X", {1.0f}));
  std::vector<int> seen;
  // Record numbers are reported from 1, once each and in file order.
  read_analyses(write_analyses(recs), [&](int i) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tessera
