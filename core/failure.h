// The one failure type of the suite.  Every failure a program does not handle
// in place (a missing file, a disk or printer fault, a division by zero, a
// logarithm of a value not above 0, a malformed data file) is thrown as a
// ProgramError carrying the classic error number and the statement location
// where it arose; the shell's common error handler catches it and shows
// "Error ####" / " in line #####!" (or a not-found message for number 53).
#pragma once

#include <string>

namespace tessera {

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;  // a fixed-size table is full
inline constexpr int kDivisionByZero = 11;
inline constexpr int kDeviceFault = 25;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
// Not a failure of the program's own kind (out of memory, a library fault).
inline constexpr int kUnexpected = 51;
}  // namespace error

struct ProgramError {
  int code = 0;
  int line = 0;         // statement location shown by the error handler
  std::string detail;   // what went wrong, in words, for logs and refusals
};

[[noreturn]] inline void fail(int code, int line, std::string detail = {}) {
  throw ProgramError{code, line, std::move(detail)};
}

}  // namespace tessera
