// The printer port: a byte sink standing in for the parallel printer.  Bytes are
// appended to the file $TESSERA_PRINTER (default LPT1.PRN in the current
// directory), or, when the setting starts with "|", sent to that command's
// standard input.  A setting that names a PDF (NAME.PDF, any case) appends
// the bytes to NAME.PDF.PRN and adds the pages printed since to NAME.PDF at
// every form feed and when the port closes (printed_pages.h: the earlier
// pages are neither read nor written again), so a later run adds its pages
// and a run that fails keeps the pages printed before.
// A port that cannot be written throws PortFailure: error 25 (device fault)
// when it cannot be opened, 57 (device I/O error) when a write fails, with how
// many of the bytes reached the printer before the failure.  A command is a
// printer that fails as well: error 25 when it cannot be started (the shell
// finds no such command), 57 when it stops reading before the bytes end or
// exits with a status other than 0, which finish() learns.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/failure.h"
#include "platform/process.h"

namespace tessera {

// A failing port: the classic number, and how many of the bytes handed to
// send() the printer took before it failed.
struct PortFailure : ProgramError {
  std::size_t sent = 0;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void send(std::string_view bytes) = 0;
  // Ends a print job: what was sent since the last finish() is all of it.  A
  // port that feeds a command closes the command's input and waits for it;
  // a command that failed throws PortFailure, none of the job counted as
  // sent.  The next send() starts a new job.  By default nothing happens.
  virtual void finish() {}
};

class HostPrinterPort : public PrinterPort {
 public:
  // `target` empty takes $TESSERA_PRINTER, else "LPT1.PRN".
  explicit HostPrinterPort(std::string target = {});
  ~HostPrinterPort() override;
  HostPrinterPort(const HostPrinterPort&) = delete;
  HostPrinterPort& operator=(const HostPrinterPort&) = delete;
  // Writes the bytes straight through (one system call for a page), so the
  // count of bytes taken is exact.
  void send(std::string_view bytes) override;
  void finish() override;

 private:
  void open();
  // Waits for the command and throws when it failed; `stopped_reading` when
  // a write found its input closed, `sent` the bytes it took of that send.
  void end_command(bool stopped_reading, std::size_t sent);
  std::string target_;
  std::string pdf_;  // the PDF made of the pages, when the setting names one
  std::optional<Command> command_;  // a "|command" printer while a job runs
  int fd_ = -1;
};

// Records the bytes, for tests.
class MemoryPrinterPort : public PrinterPort {
 public:
  void send(std::string_view b) override { bytes.append(b); }
  std::string bytes;
};

}  // namespace tessera
