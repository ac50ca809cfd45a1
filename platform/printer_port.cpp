/*
 * Writes print bytes to a file or to a command's pipe, opened by the first send() and not at
 * construction, so a port that prints nothing creates no file and starts no command. While
 * command_ is set, fd_ is only a copy of its input and finish_command does the closing; otherwise
 * the port closes fd_ itself.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/printed_pages.h"

namespace tessera {

namespace {

[[noreturn]] void port_failure(int code, std::string detail, std::size_t sent) {
  PortFailure f;
  f.code = code;
  f.detail = std::move(detail);
  f.sent = sent;
  throw f;
}

}  // namespace

HostPrinterPort::HostPrinterPort(std::string target) : target_(std::move(target)) {
  if (target_.empty()) {
    const char* t = std::getenv("TESSERA_PRINTER");
    target_ = (t != nullptr && *t != '\0') ? t : "LPT1.PRN";
  }
  // A name from the environment passes this test too. "OUT.pdf" gives pdf_ "OUT.pdf" and target_
  // "OUT.pdf.PRN".
  if (names_pdf(target_)) {
    pdf_ = target_;
    target_ += ".PRN";
  }
}

HostPrinterPort::~HostPrinterPort() {
  // The exit status is dropped here, as a destructor must not throw; only finish() or a failing
  // send() reports it.
  if (command_)
    finish_command(*command_);
  else if (fd_ >= 0)
    ::close(fd_);
  else
    return;
  if (!pdf_.empty()) pages_at_close(target_, pdf_);
}

void HostPrinterPort::open() {
  if (!target_.empty() && target_[0] == '|') {
    // A broken pipe must come back as a write error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    command_ = start_command(target_.substr(1));
    if (!command_) port_failure(error::kDeviceFault, "printer " + target_ + " cannot be started", 0);
    fd_ = command_->input;
  } else {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) port_failure(error::kDeviceFault, "printer " + target_ + " cannot be opened", 0);
}

void HostPrinterPort::send(std::string_view bytes) {
  if (fd_ < 0) open();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A write may take only part: of 100 bytes perhaps 60, then the other 40 from offset sent.
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // With true this call always throws, so the next line serves plain files only.
      if (command_) end_command(true, sent);
      port_failure(error::kDeviceIo, "printer " + target_ + " cannot be written", sent);
    }
    sent += static_cast<std::size_t>(n);
  }
  // The pages so far, as a PDF, once a page is complete.
  if (!pdf_.empty() && bytes.find('\f') != std::string_view::npos) write_pages_pdf(target_, pdf_);
}

void HostPrinterPort::finish() {
  if (command_) end_command(false, 0);
}

void HostPrinterPort::end_command(bool stopped_reading, std::size_t sent) {
  const int status = finish_command(*command_);
  command_.reset();
  // Reset before any throw, so that the next send() starts a new job and the destructor leaves the
  // closed descriptor alone.
  fd_ = -1;
  // The shell's statuses for a command it cannot find or cannot run.
  if (status == 126 || status == 127)
    port_failure(error::kDeviceFault, "printer " + target_ + " cannot be started", sent);
  if (status != 0)
    port_failure(error::kDeviceIo, "printer " + target_ + " failed (status " + std::to_string(status) + ")", sent);
  if (stopped_reading) port_failure(error::kDeviceIo, "printer " + target_ + " stopped reading", sent);
}

}  // namespace tessera
