/*
 * Sends printer bytes to a host file, or to a command when the target starts with '|'. The target
 * is settled in the constructor, opened by the first send and closed by the destructor, so a port
 * that never sends opens nothing. For a PDF target the bytes go to a companion .PRN file, from
 * which the page functions work.
 */
#include "framework/platform/printer_port.h"

#include <csignal>
#include <cstdlib>

#include "framework/platform/failure.h"
#include "framework/platform/printed_pages.h"

namespace tessera {

HostPrinterPort::HostPrinterPort(std::string target) : target_(std::move(target)) {
  if (target_.empty()) {
    const char* t = std::getenv("TESSERA_PRINTER");
    target_ = (t != nullptr && *t != '\0') ? t : "LPT1.PRN";
  }
  if (names_pdf(target_)) {
    pdf_ = target_;
    target_ += ".PRN";
  }
}

HostPrinterPort::~HostPrinterPort() {
  if (out_ == nullptr) return;
  if (pipe_)
    pclose(out_);
  else
    std::fclose(out_);
  if (!pdf_.empty()) pages_at_close(target_, pdf_);
}

void HostPrinterPort::open() {
  if (!target_.empty() && target_[0] == '|') {
    // A broken pipe must come back as a write error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    out_ = popen(target_.c_str() + 1, "w");
    pipe_ = true;
  } else {
    out_ = std::fopen(target_.c_str(), "ab");
  }
  if (out_ == nullptr) fail(error::kDeviceFault, 0, "printer " + target_ + " cannot be opened");
}

void HostPrinterPort::send(std::string_view bytes) {
  if (out_ == nullptr) open();
  // The flush brings a full device to light in this send, not at close.
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0)
    fail(error::kDeviceIo, 0, "printer " + target_ + " cannot be written");
  if (!pdf_.empty() && bytes.find('\f') != std::string_view::npos) write_pages_pdf(target_, pdf_);
}

}  // namespace tessera
