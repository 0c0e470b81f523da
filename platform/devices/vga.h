#pragma once
// The VGA as colour text mode uses it, on the port bus.
//
// - CRT controller: index at 0x3D4, data at 0x3D5; a 16-bit write to 0x3D4 puts the index in the
//   low byte and the value in the high byte, as the bus splits it. Registers 00h-18h are kept and
//   read back; an index past 18h reads 0xFF and ignores writes. Bit 7 of register 11h protects
//   00h-07h from writes, except the line compare bit 8 (bit 4 of 07h), as on the real part.
// - Attribute controller at 0x3C0: one port for address and data, a flip-flop telling which the
//   next write is. Reading Input Status 1 puts it in its address state. The address byte holds
//   the register (bits 0-4) and the palette-enable bit 5: with it clear the screen is black.
//   0x3C1 reads the addressed register back. Registers 00h-14h are kept.
// - Input Status 1 at 0x3DA: bit 3 (and bit 0) during the vertical retrace. Frames run at 70.08 a
//   second on the program's clock, 14.269 ms apart to the nanosecond; the retrace is the last
//   two of each frame's 449 scan lines (64 us), as mode 3 times it. The first read that would wait for the retrace to begin finds it
//   beginning (the phase of a free running display is anyone's guess; this one costs a starting
//   program no frame). A read that
//   finds the same bit as the read just before it first waits, through the machine's wait and so
//   without CPU, until the bit changes: "read until set, then until clear" returns at the end of
//   the next retrace in two or three reads, on the real clock as on the virtual one. A read that
//   waits for the retrace to begin returns in the retrace's last nanosecond, so the read after it
//   finds the retrace over without waiting again: one wake a frame.
// - What the display shows is taken at the start of each retrace: registers written after that
//   moment show from the frame after the next (start address, offset, row scan, panning, split,
//   cursor alike), as a program that writes after the end of the retrace expects.
#include <array>
#include <cstdint>

#include "platform/devices/frame_timer.h"
#include "platform/machine/display_registers.h"
#include "platform/machine/port_bus.h"
#include "platform/types/units.h"

namespace pc {

class Machine;

class Vga final : public IoDevice {
public:
  static constexpr std::uint16_t kAttributePort = 0x3C0;
  static constexpr std::uint16_t kAttributeReadPort = 0x3C1;
  static constexpr std::uint16_t kCrtcIndexPort = 0x3D4;
  static constexpr std::uint16_t kCrtcDataPort = 0x3D5;
  static constexpr std::uint16_t kInputStatus1Port = 0x3DA;
  static constexpr std::uint8_t kRetraceBits = 0x09;
  static constexpr int kCrtcCount = 0x19;
  static constexpr int kAttributeCount = 0x15;
  // The vertical retrace of mode 3: scan lines 412 to 414 of 449 (CRTC 10h, 11h and 06h as the
  // mode set leaves them), two lines of 31.8 us.
  static constexpr std::int64_t kFrameScanLines = 449, kRetraceScanLines = 2;
  static constexpr Ns kRetrace{FramePeriod::Vga().numerator * kRetraceScanLines /
                               (FramePeriod::Vga().denominator * kFrameScanLines)};

  explicit Vga(Machine& machine);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // Every register as the BIOS mode set 3 leaves it.
  void SetMode3();
  // The cursor location registers (0Eh/0Fh), set by the console when it moves the cursor. Without
  // the port's bookkeeping of frames, as the console moves it with every character: the move shows
  // with the next frame taken.
  void SetCursorLocation(std::uint16_t cell) {
    crtc_[0x0E] = static_cast<std::uint8_t>(cell >> 8);
    crtc_[0x0F] = static_cast<std::uint8_t>(cell);
  }

  // Register state, for tests and the BIOS services.
  std::uint8_t crtc(int index) const { return crtc_[static_cast<std::size_t>(index)]; }
  std::uint8_t attribute(int index) const { return attribute_[static_cast<std::size_t>(index)]; }
  bool attributeExpectsData() const { return attributeData_; }
  bool paletteEnabled() const { return (attributeAddress_ & 0x20) != 0; }

  // The registers as they stand now, and as the frame on the screen now was taken.
  DisplayRegisters Current() const;
  const DisplayRegisters& Displayed();
  // Number of the frame on the screen now (counting from 0 at the machine's start).
  std::int64_t FrameShown();
  // The moment the next frame is taken (the start of the next retrace).
  Ns NextFrameAt() const;

  // Frame timing on the program's clock: frame k ends at FrameEnd(k) (k x 1/70.08 s to the
  // nanosecond, unless re-anchored); the retrace is [FrameEnd(k) - kRetrace, FrameEnd(k)).
  Ns FrameEnd(std::int64_t k) const { return frames_.End(k); }
  // The moment frame k (k >= 1) is taken: the start of the retrace before it.
  Ns FrameTakenAt(std::int64_t k) const { return FrameEnd(k) - kRetrace; }
  bool InRetrace(Ns t) const;
  // The first moment after t at which the retrace bit differs from its value at t.
  Ns NextRetraceChange(Ns t) const;
  // A display whose refresh the retrace follows: from the next frame not yet in its retrace on,
  // frames end at the first of `refresh` + j x period that leaves that frame's retrace ahead.
  // The display's phase then holds (the first wait no longer moves it).
  void FollowRefresh(Ns refresh, FramePeriod period);

private:
  std::uint8_t ReadInputStatus();
  void WriteCrtc(std::uint8_t value);
  void WriteAttribute(std::uint8_t value);
  // Takes the registers for every frame whose retrace has begun since the last look.
  void CatchUp();
  // The next retrace begins now: the display's phase is free, and the first wait for a retrace
  // finds it due at once rather than most of a frame away.
  void RetraceDueNow(Ns now);

  Machine& machine_;
  std::array<std::uint8_t, kCrtcCount> crtc_{};
  std::array<std::uint8_t, kAttributeCount> attribute_{};
  std::uint8_t crtcIndex_ = 0;
  std::uint8_t attributeAddress_ = 0x20;
  bool attributeData_ = false;
  bool lastRetraceBit_ = false;
  bool haveLastRead_ = false;
  DisplayRegisters displayed_{};
  std::int64_t displayedFrame_ = 0;
  FrameTimer frames_;
  bool phaseSet_ = false;  // the frames' phase is fixed: a program waited for a retrace, or a display
};

}  // namespace pc
