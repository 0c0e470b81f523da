#pragma once
// The register map of an 8250/16450 UART as a program sees it at its base address: the register
// offsets and the bits the suite uses.
#include <cstdint>

namespace pc::uart {

// Offsets from the base. kData and kIer are the divisor latch (low, high byte) while LCR has DLAB.
enum Register : std::uint16_t {
  kData = 0,  // read: RBR, write: THR
  kIer = 1,
  kIir = 2,
  kLcr = 3,
  kMcr = 4,
  kLsr = 5,
  kMsr = 6,
  kScr = 7,
};

inline constexpr std::uint8_t kIerReceive = 0x01, kIerTransmit = 0x02;
inline constexpr std::uint8_t kIirNone = 0x01, kIirTransmit = 0x02, kIirReceive = 0x04;
inline constexpr std::uint8_t kLcrFrameBits = 0x1F, kLcrDlab = 0x80;
inline constexpr std::uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;
inline constexpr std::uint8_t kLsrDataReady = 0x01, kLsrErrors = 0x1E, kLsrThrEmpty = 0x20,
                              kLsrIdle = 0x40;
inline constexpr std::uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrRi = 0x40, kMsrDcd = 0x80;

}  // namespace pc::uart
