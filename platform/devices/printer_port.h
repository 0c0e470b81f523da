#pragma once
// The parallel printer port LPT1 (base 0x378 in the BIOS data area): the bytes the DOS printer
// device hands it go to the printer the host puts behind it (a file, a device, a command, the
// print spooler; see platform/host/printer/printer_sink.h). Without one they vanish, as on a port with
// no printer cabled, but are still counted.
#include <cstddef>
#include <cstdint>

namespace pc {

// What stands behind the port, implemented on the host. Print must not block for long: the
// program goes on at once, as with a printer that has a buffer.
class PrinterSink {
public:
  virtual ~PrinterSink() = default;
  virtual void Print(const std::uint8_t* bytes, std::size_t n) = 0;
};

class PrinterPort {
public:
  void SetSink(PrinterSink* sink) { sink_ = sink; }
  void Write(const std::uint8_t* bytes, std::size_t n) {
    printed_ += n;
    if (sink_ && n) sink_->Print(bytes, n);
  }
  std::uint64_t printed() const { return printed_; }  // bytes written to the port so far

private:
  PrinterSink* sink_ = nullptr;
  std::uint64_t printed_ = 0;
};

}  // namespace pc
